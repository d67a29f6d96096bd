// OrbelObject and OrbelContainer: the reference-counted objects of what the client finds, with their
// title, flags and parent link.
#pragma once

#include "HomeNetSource/ILOrbelContainer.h"
#include "HomeNetSource/ILOrbelObject.h"

#include "CoreKit/LString.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CVcContentBaseObject;

namespace Velmora {

class OrbelClientManager;

// Starts with one reference, changed and not marked, its own flag holder. Built and attached on the
// device library's threads under the keeper's lock; read by the client's thread.
class OrbelObject : public virtual ILOrbelObject {
public:
    explicit OrbelObject(OrbelClientManager* manager);

    int32_t AddRef() override;
    int32_t Release() override;
    void Accept(ILOrbelVisitor* visitor) override;
    ILOrbelObject* GetParent() override;
    bool IsChanged() override;
    void SetChanged() override;
    void ClearChanged() override;
    bool IsMarked() override;
    void SetMarked() override;
    void ClearMarked() override;
    const LString& GetTitle() override;
    ILOrbelObject* GetOriginalObject() override;

    // The parent's root, or the flag holder when there is no parent.
    OrbelObject* GetRoot();
    // The flag holder; throws NoSuchElementException ("OrbelObject::getOriginalObject") when there is none.
    OrbelObject* getOriginalObject();
    OrbelObject* GetParentObject() const { return parent_; }
    void SetParent(OrbelObject* parent) { parent_ = parent; }

protected:
    ~OrbelObject() override;

    OrbelClientManager* GetManager() const { return manager_; }
    void SetTitle(const LString& title) { title_ = title; }

private:
    OrbelClientManager* manager_;
    OrbelObject* parent_ = nullptr;
    LString title_;
    OrbelObject* flagHolder_;
    bool changed_ = true;
    bool marked_ = false;
    std::atomic<int32_t> references_{1};
};

// A container of the server's content: its children hold one reference each.
class OrbelContainer : public OrbelObject, public virtual ILOrbelContainer {
public:
    // Takes the title from the content's "dc:title" (left empty when that cannot be read).
    OrbelContainer(OrbelClientManager* manager, CVcContentBaseObject* content, bool topLevel);

    void Accept(ILOrbelVisitor* visitor) override;
    void SetMarked() override;
    uint32_t GetChildCount() override;
    ILOrbelObject* GetChild(uint32_t index) override;
    bool IsTopLevel() override;
    bool HasContentType24() override;

protected:
    // Releases each child after clearing its parent link.
    ~OrbelContainer() override;

private:
    CVcContentBaseObject* content_;
    bool topLevel_;
    std::vector<OrbelObject*> children_;
};

} // namespace Velmora
