// The node framework of the dotXSI reader: the common node base, leaf and container nodes and the
// tree's root. A file becomes one tree of nodes, one node per template; the tree belongs to the reader
// that made it.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Velmora {

class SIParent;
class XSINodeListener;

class SI {
public:
    SI() = default;
    SI(const SI&) = delete;
    SI& operator=(const SI&) = delete;
    virtual ~SI() = default;

    // True for container kinds, false for leaf kinds.
    virtual bool IsParent() const = 0;
    virtual bool IsLeaf() const { return !IsParent(); }
    // The class's short-name rule. By default: the whole name when it holds no "-", the text after a
    // single "-", else the text between the first and the last "-".
    virtual void DeriveShortName(const std::string& name, std::string& shortName) const;
    // Calls the listener's operation for this node's class (nothing for the root).
    virtual void Deliver(XSINodeListener& listener) = 0;

    // Stores the name, then derives the short name from it.
    void SetName(const std::string& name);
    const std::string& GetName() const { return name_; }
    const std::string& GetShortName() const { return shortName_; }
    SIParent* GetParent() const { return parent_; }

private:
    friend class SIParent;
    std::string name_;
    std::string shortName_;
    SIParent* parent_ = nullptr;
};

// A leaf node: holds no nodes.
class SIChild : public SI {
public:
    bool IsParent() const override { return false; }
};

// A container node: owns its children, in the order they were attached.
class SIParent : public SI {
public:
    // Destroys the children and everything below them without recursion, so that a tree of any depth
    // is destroyed on a bounded stack.
    ~SIParent() override;

    bool IsParent() const override { return true; }

    // Appends `child` to the children and makes this node its parent.
    SI& Attach(std::unique_ptr<SI> child);
    const std::vector<std::unique_ptr<SI>>& GetChildren() const { return children_; }

    // The first child whose class is exactly T (not a class derived from T); null when none.
    template <class T>
    T* FindChildOfType() const {
        for (const auto& child : children_) {
            const SI& node = *child;
            if (typeid(node) == typeid(T)) {
                return static_cast<T*>(child.get());
            }
        }
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<SI>> children_;
};

// The tree's root, named "ROOT".
class SIRoot : public SIParent {
public:
    SIRoot();
    void Deliver(XSINodeListener& listener) override;

    // The dotXSI version of the file's header line: 2 or 3 (2 until a header says otherwise).
    int GetVersion() const { return version_; }
    void SetVersion(int version) { version_ = version; }

private:
    int version_ = 2;
};

} // namespace Velmora
