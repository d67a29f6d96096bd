// StructBase: the node base of the DVD structure: parent link, marks, identity and index questions.
#pragma once

#include "DiscLayoutInterface/ILStructBase.h"

#include <memory>

namespace Velmora {

// Every node class derives from StructBase first and from its interface (virtually). The base owns
// nothing; node classes own their children. The marks and the parent are plain fields: callers
// serialise edits (walks hold the model locks, see StructLocks.h).
class StructBase : public virtual ILStructBase {
public:
    explicit StructBase(StructBase* parent);
    // Takes modified, spare mark and parent; the copy is not selected and has its own id.
    StructBase(const StructBase& other);
    // Copies selected, modified, spare mark and parent; the id stays.
    StructBase& operator=(const StructBase& other);
    ~StructBase() override;

    void Accept(ILStructVisitor& visitor) override;
    ILStructBase* GetParent() override;
    void SetSelected() override;
    void ClearSelected() override;
    bool IsSelected() override;
    void SetModified() override;
    void ClearModified() override;
    bool IsModified() override;
    bool IsSpareFlagSet() override;
    bool IsSameNode(const ILStructBase* other) override;
    uintptr_t GetNodeId() const override;

    virtual void SetParent(StructBase* parent);
    StructBase* GetParentNode() const { return m_parent; }
    // A token that lives exactly as long as this node (a copy gets its own): holders of a plain
    // pointer to a node they do not own (links) keep the token weakly and treat an expired one as
    // "the node is gone".
    std::weak_ptr<void> GetLivenessToken() const { return m_liveness; }

    // Questions answered by the nearest ancestor that knows. A node without parent throws
    // NoSuchElementException "StructBase::getThemeMenuType" respectively "StructBase::getListIndex".
    // The disc's theme menu type.
    virtual int* getThemeMenuType();
    // The index of the title or album `node` belongs to.
    virtual unsigned getListIndex(StructBase* node);
    // The position of `node` (a cut or still) in its list.
    virtual unsigned getContentIndex(StructBase* node);
    virtual unsigned getMenuGroupIndex(StructBase* node);
    virtual unsigned getMenuIndex(StructBase* node);

protected:
    // The parent, or NoSuchElementException with `method` as its message for a node without one.
    StructBase* RequireParent(const char* method) const;

private:
    bool m_selected = false;
    bool m_modified = false;
    bool m_spareFlag = false;
    StructBase* m_parent;
    uintptr_t m_nodeId;
    std::shared_ptr<void> m_liveness = std::make_shared<char>(0);
};

} // namespace Velmora
