// Tests of the catalogue: ids, refusal, removal, the snapshot of GetItems, the conversion manager,
// the lock order with items, and the accessor after Release.
#include "AudioFileBytes.h"
#include "TestDoubles.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoTimeSpan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

namespace Velmora {
namespace {

using namespace AssetItemTest;

// The tests drive the process-wide catalogue through registration, lookup, removal, walking and
// release, with small scratch files and ForeignItem objects as its content. Tests in one process
// share that catalogue, so ids and sizes are measured against a value read at the start, not
// against fixed numbers. Where a test needs an untouched catalogue or releases it for good, its
// body runs in ExpectInFreshProcess and returns its verdict as a bool, printing the details to
// stderr.
ILAssetItemManager& Catalogue() {
    return *GetAssetItemManager();
}

// Text under a picture's name is enough, since registering a picture does not check the content.
LFile PictureFile(const std::string& hint) {
    return LFile(WriteScratchFile(hint, "p.png", "not looked at"), 0);
}

LFile WavFile(const std::string& hint) {
    return LFile(WriteScratchFile(hint, "a.wav", Wav(2, 44100, 16, 176400)), 0);
}

// Compares the pointers, so another item for the same file does not count as a match.
bool Contains(const std::vector<std::shared_ptr<ILAssetItem>>& items,
              const std::shared_ptr<ILAssetItem>& item) {
    for (const auto& entry : items) {
        if (entry == item) {
            return true;
        }
    }
    return false;
}

TEST(CatalogueIds, RegistrationsCountOnAndSkipIdsThatItemsAlreadyCarry) {
    const LFile file = PictureFile("ids");
    auto first = Catalogue().RegisterPicture(file);
    auto second = Catalogue().RegisterPicture(file);
    ASSERT_TRUE(first && second);
    // Earlier tests may have used up ids, so everything below counts from this one.
    const unsigned long base = first->GetID();
    EXPECT_EQ(second->GetID(), base + 1);

    // The foreign item takes the very id that is due next, so the following registration has to go
    // on to base + 3.
    Catalogue().AddItem(std::make_shared<ForeignItem>(base + 2));
    auto third = Catalogue().RegisterPicture(file);
    auto fourth = Catalogue().RegisterPicture(file);
    EXPECT_EQ(third->GetID(), base + 3);
    EXPECT_EQ(fourth->GetID(), base + 4);

    // An id the counter has not reached yet is skipped when the counter gets there.
    Catalogue().AddItem(std::make_shared<ForeignItem>(base + 5));
    // The counter stands at base + 5, which the foreign item holds, so the registration ends up
    // with base + 6.
    EXPECT_EQ(Catalogue().RegisterPicture(file)->GetID(), base + 6);

    // The same file registered twice: two items, each found by its own id.
    EXPECT_EQ(Catalogue().FindItem(first->GetID()), first);
    EXPECT_EQ(Catalogue().FindItem(second->GetID()), second);
}

TEST(CatalogueIds, AFreshProcessStartsAtOne) {
    ExpectInFreshProcess([] {
        const LFile file = PictureFile("fresh");
        const unsigned long first = Catalogue().RegisterPicture(file)->GetID();
        // Added while 2 is the next id due. The second registration still gets 2, and only the
        // third meets the occupied 3 and gets 4.
        Catalogue().AddItem(std::make_shared<ForeignItem>(3));
        const unsigned long second = Catalogue().RegisterPicture(file)->GetID();
        const unsigned long third = Catalogue().RegisterPicture(file)->GetID();
        std::fprintf(stderr, "ids %lu %lu %lu\n", first, second, third);
        return first == 1 && second == 2 && third == 4;
    });
}

TEST(CatalogueRegistration, RefusesTextAsMediaButTakesItAsAPicture) {
    // Named like a movie, so a refusal must come from the content and not from the extension.
    const LFile text(WriteScratchFile("text", "notes.mpg", std::string(2000, 'x') + "\nplain text\n"), 0);
    EXPECT_FALSE(Catalogue().RegisterVideo(text));
    EXPECT_FALSE(Catalogue().RegisterAudio(text));
    auto picture = Catalogue().RegisterPicture(text);
    ASSERT_TRUE(picture);
    const auto items = Catalogue().GetItems();
    EXPECT_TRUE(Contains(items, picture));
    for (const auto& item : items) {
        // For this path the catalogue may hold nothing but the picture: the two refused
        // registrations must not have left an item behind.
        EXPECT_FALSE(item->GetPathName() == text.GetPathName() && item != picture);
    }
}

TEST(CatalogueRegistration, AFileRefusedAndThenWrittenAsSoundIsTaken) {
    const std::string sound = Wav(2, 44100, 16, 1000);
    // Filled to the exact size of the later sound file, so a refusal remembered by path and size
    // alone would wrongly stand.
    const LString path = WriteScratchFile("rewritten", "a.wav", std::string(sound.size(), 'x'));
    EXPECT_FALSE(Catalogue().RegisterAudio(LFile(path, 0)));
    TestSupport::WriteFileBytes(std::string(path.Text().begin(), path.Text().end()), sound); // the same size
    auto item = Catalogue().RegisterAudio(LFile(path, 0));
    ASSERT_TRUE(item);
    Catalogue().RemoveItem(item->GetID());
}

TEST(CatalogueRegistration, PcmFilesAreTakenWithoutBeingRead) {
    // The content is text, which RegisterAudio refuses under another extension; here the
    // upper-case extension ".PCM" is what lets it in.
    const LFile pcm(WriteScratchFile("pcm", "RAW.PCM", "just some text, no audio at all"), 0);
    auto item = Catalogue().RegisterAudio(pcm);
    ASSERT_TRUE(item);
    EXPECT_NE(dynamic_cast<ILAssetItemAudio*>(item.get()), nullptr);
}

TEST(CatalogueRegistration, KindsAreToldByDynamicCast) {
    const LFile wav = WavFile("kinds");
    // The same WAV file is registered both ways: the method called decides the kind of the item,
    // not the file.
    auto video = Catalogue().RegisterVideo(wav);
    auto audio = Catalogue().RegisterAudio(wav);
    ASSERT_TRUE(video && audio);
    EXPECT_NE(dynamic_cast<ILAssetItemVideo*>(video.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ILAssetItemAudio*>(video.get()), nullptr);
    EXPECT_NE(dynamic_cast<ILAssetItemAudio*>(audio.get()), nullptr);
}

TEST(CatalogueRemoval, RemoveUnusedItemsKeepsHeldItemsAndTakesAdjacentUnusedOnes) {
    const LFile file = PictureFile("unused");
    auto held = Catalogue().RegisterPicture(file);
    // Only the id is kept. The returned pointer dies at the end of the statement, which leaves the
    // catalogue as the sole holder.
    const unsigned long unusedA = Catalogue().RegisterPicture(file)->GetID();
    // Two unused items in a row, with held ones on both sides: a walk that steps on after erasing
    // an entry would skip the second.
    const unsigned long unusedB = Catalogue().RegisterPicture(file)->GetID();
    auto heldToo = Catalogue().RegisterPicture(file);

    Catalogue().RemoveUnusedItems();
    EXPECT_FALSE(Catalogue().FindItem(unusedA));
    EXPECT_FALSE(Catalogue().FindItem(unusedB));
    EXPECT_EQ(Catalogue().FindItem(held->GetID()), held);
    EXPECT_EQ(Catalogue().FindItem(heldToo->GetID()), heldToo);
}

TEST(CatalogueRemoval, RemoveItemTakesOnlyTheNamedItem) {
    const LFile file = PictureFile("remove");
    auto a = Catalogue().RegisterPicture(file);
    auto b = Catalogue().RegisterPicture(file);
    const size_t before = Catalogue().GetItems().size();
    // An id that no item here carries: removing it must change nothing.
    Catalogue().RemoveItem(0xFFFFFFF0ul);
    EXPECT_EQ(Catalogue().GetItems().size(), before);

    Catalogue().RemoveItem(a->GetID());
    EXPECT_FALSE(Catalogue().FindItem(a->GetID()));
    EXPECT_EQ(Catalogue().FindItem(b->GetID()), b);
    // The test holds the last reference, so the catalogue has really let go of the item.
    EXPECT_EQ(a.use_count(), 1); // the item lives on with its other holders

    // RemoveItems takes a list, which itself holds `b`; the entry must leave the catalogue all the
    // same.
    ILAssetItemList list;
    list.items.push_back(b);
    Catalogue().RemoveItems(list);
    EXPECT_FALSE(Catalogue().FindItem(b->GetID()));
}

TEST(CatalogueItems, GetItemsIsASnapshotThatLaterChangesLeaveAlone) {
    const LFile file = PictureFile("snapshot");
    auto first = Catalogue().RegisterPicture(file);
    const auto snapshot = Catalogue().GetItems();
    Catalogue().RemoveItem(first->GetID());
    // One item out and one in: the catalogue is back at the size of the snapshot with different
    // content, and the snapshot still holds the removed item.
    Catalogue().RegisterPicture(file);
    EXPECT_TRUE(Contains(snapshot, first));
    EXPECT_EQ(Catalogue().GetItems().size(), snapshot.size());
}

TEST(CatalogueItems, WalkingTheItemsWhileAnotherThreadRegistersIsSafe) {
    const LFile file = PictureFile("walk");
    // Stays registered throughout, so each walk finds at least this item whatever the writer is
    // doing.
    auto kept = Catalogue().RegisterPicture(file);
    // The writer goes on until the walks below have overlapped it a few times, however the two
    // threads are scheduled.
    std::atomic<int> walks{0};
    auto writer = std::async(std::launch::async, [&file, &walks] {
        // Runs at least 300 rounds, and longer until three walks are done. The writer therefore
        // cannot finish before the main thread has walked at all.
        for (int i = 0; i < 300 || walks.load() < 3; ++i) {
            auto item = Catalogue().RegisterPicture(file);
            Catalogue().RemoveItem(item->GetID());
        }
    });
    size_t walked = 0;
    // A wait of zero seconds only polls, so the walks go on without a pause until the writer is
    // done.
    while (writer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        for (const auto& item : Catalogue().GetItems()) {
            walked += item->GetID() != 0 ? 1 : 0;
        }
        ++walks;
    }
    // Rethrows an exception from the writer thread, which would otherwise go unnoticed.
    writer.get();
    EXPECT_GT(walked, 0u);
    Catalogue().RemoveItem(kept->GetID());
}

TEST(CatalogueLocks, CatalogueWalksAndItemAnalysesRunTogetherWithoutDeadlock) {
    // All eight items share one path, so analysing one may involve the records of the others.
    const LString path = WriteScratchFile("locks", "a.wav", Wav(2, 44100, 16, 176400));
    std::vector<std::shared_ptr<ILAssetItem>> items;
    for (int i = 0; i < 8; ++i) {
        items.push_back(Catalogue().RegisterAudio(LFile(path, 0)));
    }
    // This thread goes from the catalogue into the items, the other starts inside the items. Were
    // their locks taken in opposite orders, the two could block each other.
    auto walker = std::async(std::launch::async, [] {
        for (int i = 0; i < 200; ++i) {
            Catalogue().RecomputeTimes();
        }
    });
    auto analyser = std::async(std::launch::async, [&items] {
        for (int round = 0; round < 25; ++round) {
            for (const auto& item : items) {
                // 10 + round differs from the span of the round before; an equal span would keep
                // the records and nothing would be analysed.
                item->SetSpan(LVideoTimeSpan(0, 10 + round)); // drops the records: the next ask analyses
                item->GetSourceInfo();
                item->GetSpan();
            }
        }
    });
    // The time limit lets blocked threads show up as a failed check with a message.
    ASSERT_EQ(walker.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "deadlock";
    ASSERT_EQ(analyser.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "deadlock";
}

TEST(CatalogueConversions, TheManagerIsMadeOnFirstUseAndCancelDoesNotMakeIt) {
    ExpectInFreshProcess([] {
        // Cancelling comes first, while no manager exists: it must neither create one nor reach
        // the fake.
        Catalogue().CancelConversions();
        const bool notMade = ManagerFactoryCalls() == 0 && FakeManager().cancelAllCalls == 0;
        ILFormatShifterManager* manager = Catalogue().GetFormatShifterManager();
        // Two asks return the same manager and the factory has run once.
        const bool madeOnce = manager == &FakeManager() && Catalogue().GetFormatShifterManager() == manager &&
                              ManagerFactoryCalls() == 1;
        Catalogue().CancelConversions();
        const bool cancelled = FakeManager().cancelAllCalls == 1;
        // The catalogue passes its release on to the manager it made. Nothing may use the
        // catalogue after this, which is one reason for the separate process.
        Catalogue().Release();
        const bool released = FakeManager().releaseCalls == 1;
        std::fprintf(stderr, "notMade %d madeOnce %d cancelled %d released %d\n", notMade, madeOnce,
                     cancelled, released);
        return notMade && madeOnce && cancelled && released;
    });
}

TEST(CatalogueLifetime, AfterReleaseTheAccessorThrowsAndItemsLiveOn) {
    ExpectInFreshProcess([] {
        // Held here across the release, so the object survives the catalogue that registered it.
        // It has not been analysed yet.
        auto item = Catalogue().RegisterAudio(WavFile("release"));
        Catalogue().Release();
        bool threw = false;
        try {
            GetAssetItemManager();
        } catch (const SingletonHasDestroyedException& error) {
            // The message names the accessor that was called.
            threw = std::string(error.what()) == "ILAssetItemManager::GetAssetItemManager";
        }
        // Asked twice, because the refusal has to last and not just answer the first call.
        bool threwAgain = false;
        try {
            GetAssetItemManager();
        } catch (const SingletonHasDestroyedException&) {
            threwAgain = true;
        }
        // The item outlives the catalogue and still analyses its own file.
        const bool analysed = item->GetSourceInfo() != nullptr;
        std::fprintf(stderr, "threw %d again %d analysed %d\n", threw, threwAgain, analysed);
        return threw && threwAgain && analysed;
    });
}

} // namespace
} // namespace Velmora
