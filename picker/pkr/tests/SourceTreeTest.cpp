// The source tree's nodes, the node finder and the builders, over a host and a source of the test's own.
#include "RecordingSource.h"

#include "sources/PKRSourceTree.h"

#include <gtest/gtest.h>

#include <map>

namespace Velmora {
namespace {

// A source whose children are a table of the test's.
class TableSource : public RecordingSource {
public:
    // A URL missing from the table fails with E_FAIL, while one mapped to an empty list succeeds
    // with no children. The caller's list is overwritten, not appended to, and a null list still
    // gets the status.
    HRESULT GetChildren(std::list<std::u16string>* urls, const char16_t* url) override {
        auto found = children.find(url);
        if (found == children.end()) {
            return E_FAIL;
        }
        if (urls != nullptr) {
            *urls = found->second;
        }
        return S_OK;
    }
    std::map<std::u16string, std::list<std::u16string>> children;
};

// The host owns the whole tree through root and looks nodes up with a PKRNodeFinder, so a lookup
// depends on the states of the folders on the way as well as on the URL. The source is held by raw
// pointer, which is why the tests declare it before the host.
class TreeHost : public PKRTreeHost {
public:
    explicit TreeHost(PKRContentsSource* source) : source_(source) {
        root = std::make_unique<PKRTreeFolderNode>(u"", nullptr, nullptr, nullptr);
        // In state 2 the root lets the finder go below it; without this the lookups in these tests
        // would stop at the root.
        root->SetState(2);
    }
    PKRContentsSource* SourceOfUrl(const char16_t*) override { return source_; }
    PKRTreeNode* FindNode(const char16_t* url) override {
        PKRNodeFinder finder(url);
        root->Accept(finder);
        return finder.GetResult();
    }
    std::recursive_mutex& TreeLock() override { return lock_; }
    // Hangs a new folder directly below the root and returns a borrowed pointer. The raw address
    // is taken first because AddChild receives the owning pointer by reference and may leave it
    // empty.
    PKRTreeNode* Attach(const std::u16string& url, PKRTreeBuilder* builder) {
        std::unique_ptr<PKRTreeNode> node =
            std::make_unique<PKRTreeFolderNode>(url, root.get(), source_, builder);
        PKRTreeNode* at = node.get();
        EXPECT_TRUE(root->AddChild(node));
        return at;
    }
    // Gives the child URLs in the child set's own order. A URL that the finder does not reach, be
    // it absent or below an unread folder, gives an empty list. Ask for folders only: an item's
    // child set is null, and it is dereferenced here.
    std::list<std::u16string> ChildrenOf(const std::u16string& url) {
        std::list<std::u16string> urls;
        if (PKRTreeNode* node = FindNode(url.c_str())) {
            for (const auto& child : *node->GetChildSet()) {
                urls.push_back(child.first);
            }
        }
        return urls;
    }
    std::unique_ptr<PKRTreeNode> root;

private:
    PKRContentsSource* source_;
    std::recursive_mutex lock_;
};

TEST(PKRSourceTreeTest, AFolderReadAgainKeepsTheNodesFoundAgain) {
    TableSource source;
    TreeHost host(&source);
    PKRTreeBuilder builder;
    PKRTreeNode* top = host.Attach(u"file:///C:/", &builder);
    top->SetState(3);
    ASSERT_TRUE(builder.AddChildren(top, {u"file:///C:/a/", u"file:///C:/b.jpg"}));
    PKRTreeNode* a = top->FindChild(u"file:///C:/a/");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetParent(), top);
    // AddChildren names neither a builder nor a source: the child takes the builder that added it
    // and the source its parent was attached with.
    EXPECT_EQ(a->GetBuilder(), &builder);
    EXPECT_EQ(a->GetSource(), &source);
    EXPECT_EQ(a->GetState(), 0u);
    EXPECT_EQ(top->FindChild(u"file:///C:/b.jpg")->GetState(), 2u); // an item is complete
    EXPECT_EQ(top->FindChild(u"file:///C:/b.jpg")->GetChildSet(), nullptr);
    // A duplicate is refused and the old node stays.
    EXPECT_FALSE(builder.AddChild(top, u"file:///C:/a/"));
    EXPECT_EQ(top->FindChild(u"file:///C:/a/"), a);

    // Read again: a is found again, b.jpg is not, c.jpg is new.
    top->SetState(0);
    // State 0 puts the old children out of FindChild's reach without destroying them yet. Adding
    // a/ again brings back the very same node, so pointers held to it, and whatever hangs below
    // it, survive the second reading.
    EXPECT_EQ(top->FindChild(u"file:///C:/a/"), nullptr);
    builder.AddChildren(top, {u"file:///C:/a/", u"file:///C:/c.jpg"});
    EXPECT_EQ(top->FindChild(u"file:///C:/a/"), a);
    // Once the folder is in state 2 its child set holds just the URLs of the second reading;
    // b.jpg, which was not added again, is gone.
    top->SetState(2);
    EXPECT_EQ(host.ChildrenOf(u"file:///C:/"),
              (std::list<std::u16string>{u"file:///C:/a/", u"file:///C:/c.jpg"}));
    // A folder reports its removals by URL as false, though the node goes.
    EXPECT_FALSE(builder.RemoveChildren(top, {u"file:///C:/c.jpg"}));
    EXPECT_EQ(top->FindChild(u"file:///C:/c.jpg"), nullptr);
    // With no URLs there is no removal to report, so even a folder answers true here.
    EXPECT_TRUE(builder.RemoveChildren(top, {}));
}

TEST(PKRSourceTreeTest, TheFinderSearchesOnlyFoldersThatHaveBeenRead) {
    TableSource source;
    TreeHost host(&source);
    PKRTreeBuilder builder;
    PKRTreeNode* top = host.Attach(u"file:///C:/", &builder);
    host.Attach(u"vob:///", &builder);
    // State 1 is already enough for the finder to go below top, while a, left in state 0, stays
    // closed to it.
    top->SetState(1);
    // The two names share their text up to the letter a, and in code unit order a-b/ comes before
    // a/, since '-' is 0x2D and '/' is 0x2F. A finder that compared bare prefixes could take the
    // wrong sibling.
    builder.AddChildren(top, {u"file:///C:/a/", u"file:///C:/a-b/"});
    PKRTreeNode* a = top->FindChild(u"file:///C:/a/");
    builder.AddChildren(a, {u"file:///C:/a/x.jpg"});
    // a's state is 0: nothing below it is found, though the node exists.
    EXPECT_EQ(host.FindNode(u"file:///C:/a/x.jpg"), nullptr);
    EXPECT_EQ(host.FindNode(u"file:///C:/a/"), a);
    a->SetState(2);
    ASSERT_NE(host.FindNode(u"file:///C:/a/x.jpg"), nullptr);
    EXPECT_EQ(host.FindNode(u"file:///C:/a/x.jpg")->GetParent(), a);
    EXPECT_EQ(host.FindNode(u"file:///C:/a/y.jpg"), nullptr);
    // A plain node is never searched below.
    std::unique_ptr<PKRTreeNode> plain =
        std::make_unique<PKRTreePlainNode>(u"dcf:///", host.root.get(), nullptr, nullptr);
    PKRTreeNode* plainAt = plain.get();
    ASSERT_TRUE(host.root->AddChild(plain));
    std::unique_ptr<PKRTreeNode> card =
        std::make_unique<PKRTreeItemNode>(u"dcf:///card/", plainAt, nullptr, nullptr);
    // The assertion proves that the card hangs below the plain node, so the null lookup further
    // down comes from the finder not descending and not from an absent node.
    ASSERT_TRUE(plainAt->AddChild(card));
    EXPECT_EQ(host.FindNode(u"dcf:///"), plainAt);
    EXPECT_EQ(host.FindNode(u"dcf:///card/"), nullptr);
}

TEST(PKRSourceTreeTest, FileFoldersBelowTheExplorerRootAreFoundWhenItIsTheLastTopNode) {
    TableSource source;
    TreeHost host(&source);
    PKRTreeBuilder builder;
    host.Attach(u"dcf:///", &builder);
    PKRTreeNode* explorer = host.Attach(u"expl:///", &builder);
    explorer->SetState(2);
    builder.AddChildren(explorer, {u"file:///C:/", u"file:///D:/"});
    PKRTreeNode* d = host.FindNode(u"file:///D:/");
    ASSERT_NE(d, nullptr);
    // Each level needs its own state: without this, D:/Trips/ would exist below d and still not be
    // found.
    d->SetState(2);
    builder.AddChildren(d, {u"file:///D:/Trips/"});
    ASSERT_NE(host.FindNode(u"file:///D:/Trips/"), nullptr);
    EXPECT_EQ(host.FindNode(u"file:///D:/Trips/")->GetParent(), d);
}

TEST(PKRSourceTreeTest, ResolvePathMakesTheMissingAncestors) {
    TableSource source;
    TreeHost host(&source);
    PKRTreeBuilder builder;
    host.Attach(u"vob:///", &builder);
    PKRTreeNode* node = builder.ResolvePath(host.root.get(), u"vob:///D:/VIDEO_TS/title1");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetUrl(), u"vob:///D:/VIDEO_TS/title1");
    ASSERT_NE(node->GetParent(), nullptr);
    EXPECT_EQ(node->GetParent()->GetUrl(), u"vob:///D:/VIDEO_TS/");
    EXPECT_EQ(node->GetParent()->GetParent()->GetUrl(), u"vob:///D:/");
    // Resolving again has to return the existing node, not build a second chain beside it.
    EXPECT_EQ(builder.ResolvePath(host.root.get(), u"vob:///D:/VIDEO_TS/title1"), node);
    // Without its top node a URL has none.
    EXPECT_EQ(builder.ResolvePath(host.root.get(), u"hb:///a/b"), nullptr);
}

TEST(PKRSourceTreeTest, RecordingsOfEverySubFolderHangBelowTheRoot) {
    TableSource source;
    source.children = {{u"mcertv:///", {u"mcertv:///Shows/", u"mcertv:///a.dvr-ms"}},
                       {u"mcertv:///Shows/", {u"mcertv:///Shows/Old/", u"mcertv:///Shows/b.dvr-ms"}},
                       {u"mcertv:///Shows/Old/", {u"mcertv:///Shows/Old/c.dvr-ms"}}};
    TreeHost host(&source);
    PKRRecordingTreeBuilder builder;
    host.Attach(u"mcertv:///", &builder)->SetState(3);
    // The refresh follows Shows/ and then Shows/Old/, and hangs the three recordings directly
    // below the root. Their URLs keep the folder path, but neither folder gets a place among the
    // root's children.
    ASSERT_TRUE(builder.Refresh(host, u"mcertv:///"));
    EXPECT_EQ(host.ChildrenOf(u"mcertv:///"),
              (std::list<std::u16string>{u"mcertv:///Shows/Old/c.dvr-ms", u"mcertv:///Shows/b.dvr-ms",
                                         u"mcertv:///a.dvr-ms"}));
    const std::vector<PKRNotification> told = source.Received();
    // Three folders are listed, yet the source is told of one start and one end: the pair frames
    // the whole refresh, not each folder's listing.
    ASSERT_EQ(told.size(), 2u) << source.Describe();
    EXPECT_EQ(told.front().code, PKRNotifyListingStarted);
    EXPECT_EQ(told.back().code, PKRNotifyListingEnded);
}

TEST(PKRSourceTreeTest, ACardShowsItsPicturesWithoutItsFolders) {
    TableSource source;
    // SUB/ has no entry of its own, so an attempt to list it would fail; the refresh must succeed
    // either way and keep it off the card.
    source.children = {{u"dcf:///", {u"dcf:///E:/"}},
                       {u"dcf:///E:/", {u"dcf:///E:/DCIM/100CANON/"}},
                       {u"dcf:///E:/DCIM/100CANON/",
                        {u"dcf:///E:/DCIM/100CANON/IMG_1.JPG", u"dcf:///E:/DCIM/100CANON/SUB/"}}};
    TreeHost host(&source);
    PKRCameraTreeBuilder builder;
    host.Attach(u"dcf:///", &builder)->SetState(2);
    ASSERT_TRUE(builder.Refresh(host, u"dcf:///"));
    // The card itself stays as a node; it is the 100CANON folder below it that is skipped, which
    // puts IMG_1.JPG directly under the card.
    EXPECT_EQ(host.ChildrenOf(u"dcf:///"), std::list<std::u16string>{u"dcf:///E:/"});
    host.FindNode(u"dcf:///E:/")->SetState(2);
    EXPECT_EQ(host.ChildrenOf(u"dcf:///E:/"),
              std::list<std::u16string>{u"dcf:///E:/DCIM/100CANON/IMG_1.JPG"});
}

TEST(PKRSourceTreeTest, TheRegistryFindsBuildersByPrefix) {
    PKRTreeBuilderRegistry registry;
    auto* shared = new PKRTreeBuilder();
    auto* recordings = new PKRRecordingTreeBuilder();
    auto* camera = new PKRCameraTreeBuilder();
    ASSERT_TRUE(registry.Register(u"expl:///", shared));
    ASSERT_TRUE(registry.Register(u"vob:///", shared));
    ASSERT_TRUE(registry.Register(u"mcertv:///", recordings));
    ASSERT_TRUE(registry.Register(u"dcf:///", camera));
    // This one lives on the stack, which works only if a refused Register leaves ownership with
    // the caller.
    PKRTreeBuilder refused;
    EXPECT_FALSE(registry.Register(u"dcf:///", &refused));
    EXPECT_FALSE(registry.Register(u"hb:///", nullptr));
    EXPECT_EQ(registry.FindForUrl(u"mcertv:///"), recordings);
    // The registered prefix also answers for longer URLs that begin with it, so one entry serves a
    // whole branch.
    EXPECT_EQ(registry.FindForUrl(u"mcertv:///Shows/a.dvr-ms"), recordings);
    EXPECT_EQ(registry.FindForUrl(u"dcf:///E:/"), camera);
    EXPECT_EQ(registry.FindForUrl(u"expl:///x/"), shared);
    EXPECT_EQ(registry.FindForUrl(u"file:///C:/"), nullptr);
    EXPECT_EQ(registry.FindForUrl(u"abc"), nullptr);
    // The shared builder stays while another prefix holds it.
    EXPECT_TRUE(registry.Unregister(u"expl:///"));
    EXPECT_EQ(registry.FindForUrl(u"vob:///D:/"), shared);
    EXPECT_FALSE(registry.Unregister(u"expl:///"));
}

} // namespace
} // namespace Velmora
