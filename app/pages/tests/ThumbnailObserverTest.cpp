// Thumbnail requests: the reference counts of the request protocol, results from a producing thread
// posted to the owner's window as 1525 (or not, once the owner let go), second results, the pending
// set's single reference, items that leave the catalogue with their observer, and a chapter's request.
#include "ReelcraftPages/AssetItemObserver.h"

#include "PagesTesting.h"
#include "PageStubs.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "FormatShifter/LExtractCommandResult.h"
#include "Mfc/AfxWin.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "QelThread/QelObservable.h"
#include "TBaseU/TImage.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

// Tells when it is destroyed and whether it still held its picture then.
class WatchedObserver : public AssetItemObserver {
public:
    WatchedObserver(HWND target, LPARAM cookie, bool& destroyed, bool& hadImage)
        : AssetItemObserver(target, cookie), m_destroyed(destroyed), m_hadImage(hadImage) {}

protected:
    ~WatchedObserver() override {
        m_destroyed = true;
        m_hadImage = GetImage() != nullptr;
    }

private:
    bool& m_destroyed;
    bool& m_hadImage;
};

// The owner's window: takes 1525 as the pages do (remove from the set, then drop the message's
// reference), writing down what came.
class OwnerWindow : public CWnd {
public:
    PendingObserverSet pending;
    std::vector<LPARAM> cookies;
    std::vector<long> countsOnArrival;
    int withImage = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == Reelcraft::WM_THUMBNAIL_READY) {
            auto* observer = reinterpret_cast<AssetItemObserver*>(wParam);
            cookies.push_back(lParam);
            countsOnArrival.push_back(observer->GetRefCount());
            if (TImage* image = observer->TakeImage()) {
                ++withImage;
                delete image;
            }
            pending.Remove(observer);
            observer->Release();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Reports as the conversion worker does: from a thread of its own.
class Producer : public QelObservable {
public:
    // Without `extraction`, a report of another kind: a converter's, aborted with `aborted`.
    void Deliver(QelObserver* observer, bool image, bool extraction = true, bool aborted = false) {
        std::thread worker([&] {
            if (!extraction) {
                LCommandResult other{LCommandId(7)};
                if (aborted) {
                    other.SetResult(COMMAND_RESULT_ABORTED);
                }
                observer->update(*this, &other);
                return;
            }
            LExtractCommandResult result{LCommandId(10000)};
            result.SetResult(image ? COMMAND_RESULT_COMPLETED : COMMAND_RESULT_FAILED);
            if (image) {
                auto picture = std::make_shared<TImage>();
                picture->Create(80, 60, 24);
                result.SetExtractImage(picture);
            }
            observer->update(*this, &result);
        });
        worker.join();
    }
};

LMediaFormat PictureFormat() {
    return LMediaFormat(LMediaFormat::MK_PICTURE);
}

class ThumbnailObserverTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, u"owner", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU()));
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        m_item = std::make_shared<Testing::FakeAssetItem>(u"/media/a.jpg", 0, 0);
    }
    void TearDown() override {
        m_owner.pending.ReleaseAll();
        m_owner.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // The observer the item was last asked with.
    QelObserver* AskedObserver() {
        std::lock_guard lock(m_item->Requests().mutex);
        return m_item->Requests().asyncObservers.empty() ? nullptr : m_item->Requests().asyncObservers.back();
    }

    UiTestSession m_session;
    OwnerWindow m_owner;
    std::shared_ptr<Testing::FakeAssetItem> m_item;
    Producer m_producer;
};

TEST_F(ThumbnailObserverTest, RequestCountsAndTheMessageThatCarriesThePicture) {
    bool destroyed = false;
    bool hadImage = false;
    auto* observer = new WatchedObserver(m_owner.m_hWnd, 0x1234, destroyed, hadImage);
    EXPECT_EQ(observer->GetRefCount(), 0);
    observer->SetAssetItem(m_item);
    m_owner.pending.Add(observer);
    EXPECT_EQ(observer->GetRefCount(), 1);
    observer->RequestExtract(PictureFormat(), LVideoTime(0));
    EXPECT_EQ(observer->GetRefCount(), 2);
    ASSERT_EQ(AskedObserver(), observer);

    // On the producing thread: the message's reference is added, the request's dropped.
    m_producer.Deliver(observer, true);
    EXPECT_EQ(observer->GetRefCount(), 2);
    EXPECT_TRUE(observer->IsDelivered());
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !m_owner.cookies.empty(); }));
    EXPECT_EQ(m_owner.cookies, std::vector<LPARAM>{0x1234});
    EXPECT_EQ(m_owner.countsOnArrival, std::vector<long>{2});
    EXPECT_EQ(m_owner.withImage, 1);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(hadImage); // taken by the owner
    EXPECT_EQ(m_owner.pending.Size(), 0u);
}

TEST_F(ThumbnailObserverTest, ResultsAfterReleaseAllOrASecondTimePostNothing) {
    // After ReleaseAll: nothing posted, the observer goes with its picture.
    bool destroyed = false;
    bool hadImage = false;
    auto* late = new WatchedObserver(m_owner.m_hWnd, 1, destroyed, hadImage);
    late->SetAssetItem(m_item);
    m_owner.pending.Add(late);
    late->RequestExtract(PictureFormat(), LVideoTime(0));
    m_owner.pending.ReleaseAll();
    EXPECT_FALSE(destroyed); // the request's reference keeps it
    EXPECT_FALSE(late->GetTargetWindow());
    m_producer.Deliver(late, true);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(hadImage);

    // A report that is no extraction is ignored; of two extraction reports only the first counts.
    bool twiceDestroyed = false;
    bool twiceHadImage = false;
    auto* twice = new WatchedObserver(m_owner.m_hWnd, 2, twiceDestroyed, twiceHadImage);
    twice->SetAssetItem(m_item);
    m_owner.pending.Add(twice);
    twice->RequestExtract(PictureFormat(), LVideoTime(0));
    m_producer.Deliver(twice, true, false);
    EXPECT_FALSE(twice->IsDelivered());
    EXPECT_EQ(twice->GetRefCount(), 2);
    twice->AddRef(); // the test's own hold, so the second report finds it alive
    m_producer.Deliver(twice, false);
    EXPECT_EQ(twice->GetRefCount(), 3); // message added, request dropped
    m_producer.Deliver(twice, true);
    EXPECT_EQ(twice->GetRefCount(), 3);
    EXPECT_EQ(twice->GetImage(), nullptr); // the first report had none
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !m_owner.cookies.empty(); }));
    UiTestSession::Pump();
    EXPECT_EQ(m_owner.cookies, std::vector<LPARAM>{2});
    EXPECT_FALSE(twiceDestroyed);
    twice->Release();
    EXPECT_TRUE(twiceDestroyed);

    // A running extraction cancelled: its converter's abort report ends the request, without a
    // picture, and the observer goes once its message is handled.
    bool abortedDestroyed = false;
    bool abortedHadImage = false;
    auto* cancelled = new WatchedObserver(m_owner.m_hWnd, 3, abortedDestroyed, abortedHadImage);
    cancelled->SetAssetItem(m_item);
    m_owner.pending.Add(cancelled);
    cancelled->RequestExtract(PictureFormat(), LVideoTime(0));
    m_producer.Deliver(cancelled, false, false, true);
    EXPECT_TRUE(cancelled->IsDelivered());
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_owner.cookies.size() == 2; }));
    EXPECT_EQ(m_owner.cookies.back(), 3);
    EXPECT_TRUE(abortedDestroyed);
    EXPECT_FALSE(abortedHadImage);
}

TEST_F(ThumbnailObserverTest, PendingSetTakesOneReferencePerObserver) {
    bool destroyed = false;
    bool hadImage = false;
    auto* observer = new WatchedObserver(m_owner.m_hWnd, 3, destroyed, hadImage);
    PendingObserverSet set;
    set.Add(observer);
    set.Add(observer);
    EXPECT_EQ(observer->GetRefCount(), 1);
    EXPECT_EQ(set.Size(), 1u);
    set.Remove(observer);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(set.Size(), 0u);
}

TEST_F(ThumbnailObserverTest, AnItemMarkedToUnregisterLeavesTheCatalogueWithTheLastReference) {
    const std::string folder = TestSupport::MakeScratchFolder("thumbnails");
    ILAssetItemManager* catalogue = GetAssetItemManager();
    ASSERT_NE(catalogue, nullptr);
    std::shared_ptr<ILAssetItem> kept =
        catalogue->RegisterPicture(LFile(Os::Utf8ToUtf16(folder + "/kept.jpg").c_str(), 0));
    std::shared_ptr<ILAssetItem> dropped =
        catalogue->RegisterPicture(LFile(Os::Utf8ToUtf16(folder + "/dropped.jpg").c_str(), 0));
    ASSERT_TRUE(kept && dropped);
    const unsigned long keptId = kept->GetID();
    const unsigned long droppedId = dropped->GetID();

    PendingObserverSet set;
    auto* plain = new AssetItemObserver(m_owner.m_hWnd, 0);
    plain->SetAssetItem(kept, false);
    auto* marked = new AssetItemObserver(m_owner.m_hWnd, 0);
    marked->SetAssetItem(dropped, true);
    set.Add(plain);
    set.Add(marked);
    marked->AddRef();
    kept.reset();
    dropped.reset();
    set.ReleaseAll();
    EXPECT_TRUE(catalogue->FindItem(droppedId)) << "one reference is left";
    marked->Release();
    EXPECT_FALSE(catalogue->FindItem(droppedId));
    EXPECT_TRUE(catalogue->FindItem(keptId));
    catalogue->RemoveItem(keptId);
}

// A chapter that hands its thumbnail requests to the test.
class FakeCut : public Stubs::StubILStructCut {
public:
    void GetIndexThumbnailAsync(QelObserver* observer) override { asked.push_back(observer); }
    void CancelIndexThumbnail(QelObserver* observer) override { cancelled.push_back(observer); }
    void Accept(ILStructVisitor&) override {}
    ILStructBase* GetParent() override { return nullptr; }
    void SetSelected() override {}
    void ClearSelected() override {}
    bool IsSelected() override { return false; }
    void SetModified() override {}
    void ClearModified() override {}
    bool IsModified() override { return false; }
    bool IsSpareFlagSet() override { return false; }
    bool IsSameNode(const ILStructBase* other) override { return other == this; }
    uintptr_t GetNodeId() const override { return reinterpret_cast<uintptr_t>(this); }

    std::vector<QelObserver*> asked;
    std::vector<QelObserver*> cancelled;
};

TEST_F(ThumbnailObserverTest, AChaptersPictureDetachesTheObserverFromTheCut) {
    FakeCut cut;
    auto* observer = new AssetItemObserverForCut(m_owner.m_hWnd, 9);
    m_owner.pending.Add(observer);
    observer->RequestCutExtract(&cut);
    EXPECT_EQ(observer->GetRefCount(), 2);
    ASSERT_EQ(cut.asked, std::vector<QelObserver*>{observer});
    EXPECT_EQ(observer->GetCut(), &cut);
    m_producer.Deliver(observer, true);
    EXPECT_EQ(cut.cancelled, std::vector<QelObserver*>{observer});
    EXPECT_EQ(observer->GetCut(), nullptr);
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !m_owner.cookies.empty(); }));
    EXPECT_EQ(m_owner.withImage, 1);

    // An observer let go before its picture came detaches itself from the cut when it goes.
    FakeCut other;
    auto* early = new AssetItemObserverForCut(m_owner.m_hWnd, 10);
    early->AddRef();
    early->RequestCutExtract(&other);
    early->Release();
    EXPECT_TRUE(other.cancelled.empty());
    early->Release();
    EXPECT_EQ(other.cancelled, std::vector<QelObserver*>{early});
}

} // namespace
} // namespace Velmora
