// The tree's nodes, the node finder, the builders and their registry.
#include "sources/PKRSourceTree.h"

#include "sources/PKRUrl.h"

#include <set>
#include <vector>

namespace Velmora {

namespace {

bool EndsWithSlash(const std::u16string& url) {
    return !url.empty() && url.back() == u'/';
}

// The match may lie anywhere in the text, not just at its start, so a true answer alone does not
// prove that `part` is a prefix.
bool Contains(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}

// A text without "://" yields an empty scheme, so two such texts compare as having the same one.
std::u16string SchemeOf(const std::u16string& url) {
    const size_t at = url.find(u"://");
    return at == std::u16string::npos ? std::u16string() : url.substr(0, at);
}

} // namespace

// The search starts at `root` itself, so its own URL can match too. A plain node as root finds
// nothing, because the finder ignores plain nodes. The returned pointer is borrowed: the tree goes
// on owning the node.
PKRTreeNode* PKRFindNodeFrom(PKRTreeNode* root, const std::u16string& url) {
    if (root == nullptr) {
        return nullptr;
    }
    PKRNodeFinder finder(url);
    root->Accept(finder);
    return finder.GetResult();
}

PKRTreeNode::PKRTreeNode(std::u16string url, PKRTreeNode* parent, PKRContentsSource* source,
                         PKRTreeBuilder* builder)
    : parent_(parent), url_(std::move(url)), source_(source), builder_(builder) {}

PKRTreeNode::~PKRTreeNode() = default;

void PKRTreeNode::Accept(PKRNodeVisitor&) {}

PKRTreeNode* PKRTreeNode::FindChild(const std::u16string&) const {
    return nullptr;
}

HRESULT PKRTreeNode::GetProperties(PKRPropertySet* set) const {
    if (set == nullptr || source_ == nullptr) {
        return E_FAIL;
    }
    return source_->GetProperties(set, url_.c_str());
}

HRESULT PKRTreeNode::GetPropertyStrings(std::list<std::u16string>* texts, int32_t id) const {
    if (texts == nullptr || source_ == nullptr) {
        return E_FAIL;
    }
    return source_->GetPropertyStrings(texts, id, url_.c_str());
}

HRESULT PKRTreeNode::GetPropertyText(std::u16string* text, int32_t id) const {
    if (text == nullptr || source_ == nullptr) {
        return E_FAIL;
    }
    return source_->GetPropertyText(text, id, url_.c_str());
}

bool PKRTreeNode::AddChild(std::unique_ptr<PKRTreeNode>&) {
    return false;
}

bool PKRTreeNode::RemoveChild(const std::u16string&) {
    return false;
}

bool PKRTreeNode::RemoveChildNode(PKRTreeNode*) {
    return false;
}

bool PKRTreeNode::RemoveAllChildren() {
    return false;
}

void PKRTreeItemNode::Accept(PKRNodeVisitor& visitor) {
    visitor.VisitItem(*this);
}

PKRTreeFolderNode::~PKRTreeFolderNode() = default;

void PKRTreeFolderNode::Accept(PKRNodeVisitor& visitor) {
    visitor.VisitFolder(*this);
}

PKRTreeNode* PKRTreeFolderNode::FindChild(const std::u16string& url) const {
    auto found = children_.find(url);
    return found == children_.end() ? nullptr : found->second.get();
}

// A URL stands in at most one of the two sets, because a set-aside node moves back before anything
// new is stored. When that happens the result is false and the new node stays with the caller,
// just as for a duplicate. False therefore means that the folder already has a child for this URL,
// which FindChild returns.
bool PKRTreeFolderNode::AddChild(std::unique_ptr<PKRTreeNode>& node) {
    if (!node) {
        return false;
    }
    auto old = previousChildren_.find(node->GetUrl());
    if (old != previousChildren_.end()) {
        // A child found again keeps its node (and the sub-tree below it).
        children_.emplace(old->first, std::move(old->second));
        previousChildren_.erase(old);
    }
    if (children_.count(node->GetUrl()) != 0) {
        return false;
    }
    node->SetParent(this);
    const std::u16string url = node->GetUrl();
    children_.emplace(url, std::move(node));
    return true;
}

bool PKRTreeFolderNode::RemoveChild(const std::u16string& url) {
    children_.erase(url);
    previousChildren_.erase(url);
    return false;
}

bool PKRTreeFolderNode::RemoveChildNode(PKRTreeNode* node) {
    if (node != nullptr) {
        // The URL is copied first because RemoveChild destroys the node that owns the string and
        // then uses the URL again for the second set. Removal goes by URL, not by pointer.
        RemoveChild(std::u16string(node->GetUrl()));
    }
    return true;
}

bool PKRTreeFolderNode::RemoveAllChildren() {
    // Only the URLs in the current set are dropped from the set-aside one; nodes set aside under
    // other URLs stay there until the state is set to 0 or 2.
    for (const auto& child : children_) {
        previousChildren_.erase(child.first);
    }
    children_.clear();
    return true;
}

// Reading again, with children A and B: state 0 sets both aside, AddChild for A takes the old A
// back, and state 2 destroys B with everything below it. Pointers to B or its sub-tree are dead
// from then on. States 1 and 3 leave both sets as they are.
void PKRTreeFolderNode::SetState(uint32_t state) {
    state_ = state;
    if (state == 0) {
        // Clearing before the swap leaves `children_` empty afterwards. It also destroys what an
        // earlier reading set aside and never took back.
        previousChildren_.clear();
        previousChildren_.swap(children_);
    } else if (state == 2) {
        previousChildren_.clear();
    }
}

void PKRTreePlainNode::Accept(PKRNodeVisitor& visitor) {
    visitor.VisitPlain(*this);
}

PKRTreeNode* PKRTreePlainNode::FindChild(const std::u16string& url) const {
    auto found = children_.find(url);
    return found == children_.end() ? nullptr : found->second.get();
}

// There is no set-aside step here: the first node of a URL stays, and a second one is refused and
// left with the caller.
bool PKRTreePlainNode::AddChild(std::unique_ptr<PKRTreeNode>& node) {
    if (!node || children_.count(node->GetUrl()) != 0) {
        return false;
    }
    node->SetParent(this);
    const std::u16string url = node->GetUrl();
    children_.emplace(url, std::move(node));
    return true;
}

PKRNodeVisitor::~PKRNodeVisitor() = default;

void PKRNodeFinder::VisitItem(PKRTreeItemNode& node) {
    if (result_ == nullptr && node.GetUrl() == target_) {
        result_ = &node;
    }
}

void PKRNodeFinder::VisitFolder(PKRTreeFolderNode& node) {
    if (result_ != nullptr) {
        return;
    }
    if (node.GetUrl() == target_) {
        result_ = &node;
        return;
    }
    const PKRTreeNode::ChildSet& children = *node.GetChildSet();
    // In state 0 the known children are set aside, so there is nothing to descend into, and the
    // URL counts as not found even if its old node still exists.
    if (node.GetState() == 0 || children.empty()) {
        return;
    }
    auto at = children.lower_bound(target_);
    if (at != children.end() && at->first == target_) {
        result_ = at->second.get();
        return;
    }
    // Every child sorts after the target here, so none can be a prefix of it, and stepping back
    // would leave the map.
    if (at == children.begin()) {
        return;
    }
    --at;
    const std::u16string& url = at->first;
    const bool last = std::next(at) == children.end();
    // Within one scheme a node lies below the child whose URL it starts with; a container of another
    // scheme (the shell's roots hold file folders) may hold it whatever its URL.
    if (last && !Contains(target_, url) && SchemeOf(url) == SchemeOf(target_)) {
        return;
    }
    // A child URL that contains the target is longer than it, so it cannot be one of its
    // ancestors.
    if (Contains(url, target_)) {
        return;
    }
    at->second->Accept(*this);
}

PKRTreeHost::~PKRTreeHost() = default;

PKRTreeBuilder::~PKRTreeBuilder() = default;

// The source is read before the tree lock is taken, so a slow source does not block other users of
// the tree. The node is looked up only afterwards, under the lock, because the tree may have
// changed during the read. Any result other than S_OK counts as a refusal, other success codes
// included.
bool PKRTreeBuilder::Refresh(PKRTreeHost& host, const std::u16string& url) {
    PKRContentsSource* source = host.SourceOfUrl(url.c_str());
    if (source == nullptr) {
        return false;
    }
    std::list<std::u16string> children;
    if (source->GetChildren(&children, url.c_str()) != S_OK) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(host.TreeLock());
    PKRTreeNode* node = host.FindNode(url.c_str());
    if (node == nullptr) {
        return false;
    }
    AddChildren(node, children);
    return true;
}

PKRTreeNode* PKRTreeBuilder::ResolvePath(PKRTreeNode* root, const std::u16string& url) {
    if (root == nullptr) {
        return nullptr;
    }
    std::vector<std::u16string> chain{url};
    for (std::u16string parent; PKRMakeContentsUrl(chain.back().c_str(), parent) && parent != chain.back();) {
        chain.push_back(parent);
        // Bounds the climb, so that an extremely deep URL gives null instead of an ever longer
        // chain.
        if (chain.size() > 4096) {
            return nullptr;
        }
    }
    // The topmost ancestor must already be a direct child of `root`; it is not created here, and
    // without it the result is null.
    PKRTreeNode* current = root->FindChild(chain.back());
    // The index is lowered before the body runs, so the body starts just below the top entry and
    // ends with entry 0, the URL itself. A chain of one entry skips the loop and returns the top
    // node.
    for (size_t i = chain.size() - 1; current != nullptr && i-- > 0;) {
        PKRTreeNode* next = current->FindChild(chain[i]);
        if (next == nullptr) {
            std::unique_ptr<PKRTreeNode> made = CreateNode(chain[i], current);
            // The plain pointer is taken now because AddChild empties `made` when it accepts the
            // node.
            PKRTreeNode* made_at = made.get();
            if (made && current->AddChild(made)) {
                next = made_at;
            } else {
                // A folder also refuses when it has just taken back a set-aside node of this URL,
                // so the existing child is looked up again. An item holds no children and gives
                // null, which ends the walk.
                next = current->FindChild(chain[i]);
            }
        }
        current = next;
    }
    return current;
}

// The new node points to its parent, but the parent does not know it yet: it can be found only
// once AddChild has stored it, and until then the caller owns it.
std::unique_ptr<PKRTreeNode> PKRTreeBuilder::CreateNode(const std::u16string& url, PKRTreeNode* parent) {
    if (parent == nullptr) {
        return nullptr;
    }
    std::unique_ptr<PKRTreeNode> node;
    if (EndsWithSlash(url)) {
        node = std::make_unique<PKRTreeFolderNode>(url, parent, parent->GetSource(), parent->GetBuilder());
    } else {
        node = std::make_unique<PKRTreeItemNode>(url, parent, parent->GetSource(), parent->GetBuilder());
    }
    node->SetParent(parent);
    return node;
}

bool PKRTreeBuilder::AddChildrenAt(PKRTreeNode* root, const std::u16string& url,
                                   const std::list<std::u16string>& urls) {
    PKRTreeNode* node = PKRFindNodeFrom(root, url);
    return node != nullptr && AddChildren(node, urls);
}

// Single refusals are ignored, since a child that is already there is normal when a folder is read
// again. Nodes change here without a lock, so the caller holds the tree lock, as Refresh does.
bool PKRTreeBuilder::AddChildren(PKRTreeNode* node, const std::list<std::u16string>& urls) {
    for (const std::u16string& url : urls) {
        AddChild(node, url);
    }
    return true;
}

bool PKRTreeBuilder::RemoveChildrenAt(PKRTreeNode* root, const std::u16string& url,
                                      const std::list<std::u16string>& urls) {
    PKRTreeNode* node = PKRFindNodeFrom(root, url);
    return node != nullptr && RemoveChildren(node, urls);
}

bool PKRTreeBuilder::RemoveChildren(PKRTreeNode* node, const std::list<std::u16string>& urls) {
    bool all = true;
    for (const std::u16string& url : urls) {
        // The removal stands before `&& all` so that it runs for every URL, even after an earlier
        // false. A folder's RemoveChild returns false even when it erased the child, so false here
        // does not mean that nothing was removed.
        all = RemoveChild(node, url) && all;
    }
    return all;
}

bool PKRTreeBuilder::AddChild(PKRTreeNode* node, const std::u16string& url) {
    std::unique_ptr<PKRTreeNode> made = CreateNode(url, node);
    if (!made) {
        // A null parent ends up here as well, so `node` is not null when it is used below.
        return true;
    }
    return node->AddChild(made);
}

bool PKRTreeBuilder::RemoveChild(PKRTreeNode* node, const std::u16string& url) {
    return node != nullptr && node->RemoveChild(url);
}

bool PKRRecordingTreeBuilder::Refresh(PKRTreeHost& host, const std::u16string& url) {
    static const std::u16string root = u"mcertv:///";
    PKRContentsSource* source = host.SourceOfUrl(url.c_str());
    if (source == nullptr) {
        return false;
    }
    if (url == root) {
        source->Notify(PKRNotification(PKRNotifyListingStarted, url, 0));
    }
    std::list<std::u16string> children;
    source->GetChildren(&children, url.c_str());
    for (const std::u16string& child : children) {
        if (EndsWithSlash(child)) {
            // A listing that names its own folder would otherwise recurse without end.
            if (child != url) {
                Refresh(host, child);
            }
            continue;
        }
        // The lock is held for one recording at a time and never while the source lists a folder.
        // The root node is therefore looked up anew each time, as it may have gone in between.
        std::lock_guard<std::recursive_mutex> guard(host.TreeLock());
        PKRTreeNode* top = host.FindNode(root.c_str());
        if (top == nullptr) {
            return false;
        }
        std::unique_ptr<PKRTreeNode> made = CreateNode(child, top);
        top->AddChild(made);
    }
    if (url == root) {
        source->Notify(PKRNotification(PKRNotifyListingEnded, url, 0));
    }
    return true;
}

// The two reports enclose the whole reading, because both helpers return only after their nodes
// are added. Their results are not used, so true means only that a source was found.
bool PKRCameraTreeBuilder::Refresh(PKRTreeHost& host, const std::u16string& url) {
    PKRContentsSource* source = host.SourceOfUrl(url.c_str());
    if (source == nullptr) {
        return false;
    }
    source->Notify(PKRNotification(PKRNotifyListingStarted, url, 0));
    if (url == u"dcf:///") {
        RefreshCameraRoot(host, url, source);
    } else {
        RefreshCard(host, url, source);
    }
    source->Notify(PKRNotification(PKRNotifyListingEnded, url, 0));
    return true;
}

bool PKRCameraTreeBuilder::RefreshCameraRoot(PKRTreeHost& host, const std::u16string& url,
                                             PKRContentsSource* source) {
    std::list<std::u16string> cards;
    source->GetChildren(&cards, url.c_str());
    for (const std::u16string& card : cards) {
        {
            // Each card root becomes a node below the camera root, as the camera's arrival reports
            // make them.
            std::lock_guard<std::recursive_mutex> guard(host.TreeLock());
            PKRTreeNode* top = host.FindNode(url.c_str());
            // A card that already has a node is passed over together with its pictures; Refresh
            // with the card's own URL reads it again.
            if (top == nullptr || top->FindChild(card) != nullptr) {
                continue;
            }
            std::unique_ptr<PKRTreeNode> made = CreateNode(card, top);
            if (!made || !top->AddChild(made)) {
                continue;
            }
        }
        RefreshCard(host, card, source);
    }
    return true;
}

bool PKRCameraTreeBuilder::RefreshCard(PKRTreeHost& host, const std::u16string& url,
                                       PKRContentsSource* source) {
    std::list<std::u16string> folders;
    source->GetChildren(&folders, url.c_str());
    for (const std::u16string& folder : folders) {
        std::list<std::u16string> files;
        source->GetChildren(&files, folder.c_str());
        for (const std::u16string& file : files) {
            std::lock_guard<std::recursive_mutex> guard(host.TreeLock());
            PKRTreeNode* card = host.FindNode(url.c_str());
            if (card == nullptr) {
                continue;
            }
            std::unique_ptr<PKRTreeNode> made = CreateNode(file, card);
            // Only items have no child set, so an entry ending in '/' is dropped here and deeper
            // folders are not read.
            if (made && made->GetChildSet() == nullptr) {
                card->AddChild(made);
            }
        }
    }
    return true;
}

// The set reduces the entries to distinct builders first; deleting entry by entry would destroy a
// builder registered under two prefixes twice.
PKRTreeBuilderRegistry::~PKRTreeBuilderRegistry() {
    std::set<PKRTreeBuilder*> distinct;
    for (auto& entry : builders_) {
        distinct.insert(entry.second);
    }
    builders_.clear();
    for (PKRTreeBuilder* builder : distinct) {
        delete builder;
    }
}

bool PKRTreeBuilderRegistry::Register(const std::u16string& prefix, PKRTreeBuilder* builder) {
    return builder != nullptr && builders_.emplace(prefix, builder).second;
}

bool PKRTreeBuilderRegistry::Unregister(const std::u16string& prefix) {
    auto found = builders_.find(prefix);
    if (found == builders_.end()) {
        return false;
    }
    PKRTreeBuilder* builder = found->second;
    // The entry must go before Holds is asked, or Holds would find this very entry and the builder
    // would never be deleted.
    builders_.erase(found);
    // A builder shared by other prefixes stays until its last one goes.
    if (!Holds(builder)) {
        delete builder;
    }
    return true;
}

PKRTreeBuilder* PKRTreeBuilderRegistry::FindForUrl(const std::u16string& url) const {
    auto at = builders_.upper_bound(url);
    if (at == builders_.begin()) {
        return nullptr;
    }
    --at;
    return Contains(url, at->first) ? at->second : nullptr;
}

bool PKRTreeBuilderRegistry::Holds(const PKRTreeBuilder* builder) const {
    for (const auto& entry : builders_) {
        if (entry.second == builder) {
            return true;
        }
    }
    return false;
}

} // namespace Velmora
