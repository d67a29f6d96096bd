// The model of the picker's folder tree: a root, one top node per source root and below them the
// folders and items read so far; the search for the node of a URL; and the tree builders, one per kind
// of source root, that turn a source's children into nodes and keep them when a folder is read again.
#pragma once

#include "sources/PKRContentsSource.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Velmora {

class PKRTreeBuilder;
class PKRNodeVisitor;

// A node of the tree. The base answers for items; folders and plain top nodes hold children.
class PKRTreeNode {
public:
    // Children by URL (ordinal order, each URL once), owned by the node that holds the set.
    using ChildSet = std::map<std::u16string, std::unique_ptr<PKRTreeNode>>;

    PKRTreeNode(std::u16string url, PKRTreeNode* parent, PKRContentsSource* source, PKRTreeBuilder* builder);
    PKRTreeNode(const PKRTreeNode&) = delete;
    PKRTreeNode& operator=(const PKRTreeNode&) = delete;
    virtual ~PKRTreeNode();

    virtual void Accept(PKRNodeVisitor& visitor);
    PKRTreeNode* GetParent() const { return parent_; }
    virtual const ChildSet* GetChildSet() const { return nullptr; }
    virtual PKRTreeNode* FindChild(const std::u16string& url) const;
    PKRContentsSource* GetSource() const { return source_; }
    PKRTreeBuilder* GetBuilder() const { return builder_; }
    // The node's source answers for its URL; E_FAIL for a null argument or a node without a source.
    HRESULT GetProperties(PKRPropertySet* set) const;
    HRESULT GetPropertyStrings(std::list<std::u16string>* texts, int32_t id) const;
    HRESULT GetPropertyText(std::u16string* text, int32_t id) const;
    const std::u16string& GetUrl() const { return url_; }
    void SetParent(PKRTreeNode* parent) { parent_ = parent; }

    // Takes the node when it is accepted (`node` becomes null); a refused node stays with the caller.
    virtual bool AddChild(std::unique_ptr<PKRTreeNode>& node);
    virtual bool RemoveChild(const std::u16string& url);
    virtual bool RemoveChildNode(PKRTreeNode* node);
    virtual bool RemoveAllChildren();
    // 0 to be read, 1 some children known, 2 complete, 3 being read; an item is always complete (2).
    virtual uint32_t GetState() const { return 2; }
    virtual void SetState(uint32_t) {}

private:
    PKRTreeNode* parent_;
    const std::u16string url_;
    PKRContentsSource* source_;
    PKRTreeBuilder* builder_;
};

class PKRTreeItemNode : public PKRTreeNode {
public:
    using PKRTreeNode::PKRTreeNode;
    void Accept(PKRNodeVisitor& visitor) override;
};

// A container. Reading it again keeps the children found again (with their own sub-trees): state 0
// sets the known children aside, AddChild takes an old node back, state 2 destroys the ones not found.
class PKRTreeFolderNode : public PKRTreeNode {
public:
    using PKRTreeNode::PKRTreeNode;
    ~PKRTreeFolderNode() override;
    void Accept(PKRNodeVisitor& visitor) override;
    const ChildSet* GetChildSet() const override { return &children_; }
    PKRTreeNode* FindChild(const std::u16string& url) const override;
    bool AddChild(std::unique_ptr<PKRTreeNode>& node) override;
    // Destroys the children of that URL; false, as a folder reports its removals by URL.
    bool RemoveChild(const std::u16string& url) override;
    bool RemoveChildNode(PKRTreeNode* node) override;
    bool RemoveAllChildren() override;
    uint32_t GetState() const override { return state_; }
    void SetState(uint32_t state) override;

private:
    ChildSet children_;
    ChildSet previousChildren_;
    uint32_t state_ = 0;
};

// A top node whose URL has no source. It is never searched below.
class PKRTreePlainNode : public PKRTreeNode {
public:
    using PKRTreeNode::PKRTreeNode;
    void Accept(PKRNodeVisitor& visitor) override;
    const ChildSet* GetChildSet() const override { return &children_; }
    PKRTreeNode* FindChild(const std::u16string& url) const override;
    bool AddChild(std::unique_ptr<PKRTreeNode>& node) override;
    bool RemoveChildNode(PKRTreeNode*) override { return true; }
    uint32_t GetState() const override { return state_; }
    void SetState(uint32_t state) override { state_ = state; }

private:
    ChildSet children_;
    uint32_t state_ = 0;
};

class PKRNodeVisitor {
public:
    virtual ~PKRNodeVisitor();
    virtual void VisitPlain(PKRTreePlainNode& node) = 0;
    virtual void VisitItem(PKRTreeItemNode& node) = 0;
    virtual void VisitFolder(PKRTreeFolderNode& node) = 0;
};

// Finds the node of a URL, descending only into folders whose state is not 0, along the child just
// before the URL in each folder's order.
class PKRNodeFinder : public PKRNodeVisitor {
public:
    explicit PKRNodeFinder(std::u16string target) : target_(std::move(target)) {}
    void VisitPlain(PKRTreePlainNode&) override {}
    void VisitItem(PKRTreeItemNode& node) override;
    void VisitFolder(PKRTreeFolderNode& node) override;
    PKRTreeNode* GetResult() const { return result_; }

private:
    const std::u16string target_;
    PKRTreeNode* result_ = nullptr;
};

// The node of the URL below `root` as a PKRNodeFinder finds it; null for a null root.
PKRTreeNode* PKRFindNodeFrom(PKRTreeNode* root, const std::u16string& url);

// What the builders need of the tree's owner (the contents manager).
class PKRTreeHost {
public:
    virtual ~PKRTreeHost();
    // The source registered for the URL's scheme, or null.
    virtual PKRContentsSource* SourceOfUrl(const char16_t* url) = 0;
    // The node of the URL (creating missing ancestors where the URL exists), or null.
    virtual PKRTreeNode* FindNode(const char16_t* url) = 0;
    // Guards every node; recursive, since the owner's lookups take it again.
    virtual std::recursive_mutex& TreeLock() = 0;
};

// The generic builder: a source's children become nodes below the URL's node.
class PKRTreeBuilder {
public:
    PKRTreeBuilder() = default;
    PKRTreeBuilder(const PKRTreeBuilder&) = delete;
    PKRTreeBuilder& operator=(const PKRTreeBuilder&) = delete;
    virtual ~PKRTreeBuilder();

    // Reads the URL's children from its source into the tree; false without a source or when the
    // source refuses. Sources that answer later deliver their children through notifications.
    virtual bool Refresh(PKRTreeHost& host, const std::u16string& url);
    // The node of the URL below `root`, creating the missing ancestors; null when the chain cannot be
    // resolved.
    virtual PKRTreeNode* ResolvePath(PKRTreeNode* root, const std::u16string& url);
    // A new node for the URL (a folder when it ends in '/', else an item) with the parent's source and
    // builder; null for a null parent.
    virtual std::unique_ptr<PKRTreeNode> CreateNode(const std::u16string& url, PKRTreeNode* parent);
    virtual bool AddChildrenAt(PKRTreeNode* root, const std::u16string& url,
                               const std::list<std::u16string>& urls);
    virtual bool AddChildren(PKRTreeNode* node, const std::list<std::u16string>& urls);
    virtual bool RemoveChildrenAt(PKRTreeNode* root, const std::u16string& url,
                                  const std::list<std::u16string>& urls);
    virtual bool RemoveChildren(PKRTreeNode* node, const std::list<std::u16string>& urls);
    virtual bool AddChild(PKRTreeNode* node, const std::u16string& url);
    virtual bool RemoveChild(PKRTreeNode* node, const std::u16string& url);
};

// Recorded TV: every recording of every folder and sub-folder becomes a child of "mcertv:///".
class PKRRecordingTreeBuilder : public PKRTreeBuilder {
public:
    bool Refresh(PKRTreeHost& host, const std::u16string& url) override;
};

// Camera cards: each card root with all its pictures directly below it; DCF folders make no nodes.
class PKRCameraTreeBuilder : public PKRTreeBuilder {
public:
    bool Refresh(PKRTreeHost& host, const std::u16string& url) override;
    virtual bool RefreshCameraRoot(PKRTreeHost& host, const std::u16string& url, PKRContentsSource* source);
    virtual bool RefreshCard(PKRTreeHost& host, const std::u16string& url, PKRContentsSource* source);
};

// URL prefixes to builders; one builder may stand under several prefixes and is destroyed once.
class PKRTreeBuilderRegistry {
public:
    PKRTreeBuilderRegistry() = default;
    PKRTreeBuilderRegistry(const PKRTreeBuilderRegistry&) = delete;
    PKRTreeBuilderRegistry& operator=(const PKRTreeBuilderRegistry&) = delete;
    ~PKRTreeBuilderRegistry();

    // True when inserted; a null builder or a prefix already present is refused and the caller keeps
    // the builder.
    bool Register(const std::u16string& prefix, PKRTreeBuilder* builder);
    // True when found: the entry goes, and the builder with it unless another prefix still holds it.
    bool Unregister(const std::u16string& prefix);
    // The builder of the last prefix not greater than the URL, when the URL contains that prefix.
    PKRTreeBuilder* FindForUrl(const std::u16string& url) const;
    // Whether any prefix holds the builder.
    bool Holds(const PKRTreeBuilder* builder) const;

private:
    std::map<std::u16string, PKRTreeBuilder*> builders_;
};

} // namespace Velmora
