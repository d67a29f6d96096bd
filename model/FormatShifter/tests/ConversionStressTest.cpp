// Stress test of the conversion queue: many producers, cancellations from every side, one end each.
#include "FormatShifterManager.h"

#include "ModelDoubles/FakeAssetItem.h"
#include "ShifterDoubles.h"

#include "FormatShifter/IMediaConvertInfo.h"
#include "Utility/LPictureFormat.h"

#include <gtest/gtest.h>

#include <thread>

namespace Velmora::Testing {
namespace {

// Four producer threads each send 60 requests, 240 in all, to one manager, mixing extractions,
// synchronous and queued conversions, single cancels and cancel-alls. Each request has its own
// observer. The main thread joins the producers, waits for every observer to see an end, stops the
// manager and only then counts, so a late second end would be caught as well.
constexpr int kProducers = 4;
constexpr int kRequestsPerProducer = 60;
constexpr int kRequests = kProducers * kRequestsPerProducer;

TEST(ConversionStressTest, EveryRequestIsReportedEndedExactlyOnce) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    auto script = std::make_shared<Script>();
    // Non-exclusive, so several workers run converters at once while others cancel them.
    script->exclusiveMask = 0;
    // A little work, so that cancellations also meet running converters.
    script->onExecute = [](ILAssetItem&) {
        for (int turn = 0; turn < 200; ++turn) {
            std::this_thread::yield();
        }
    };
    // Declared outside the manager's block, so the observers outlive it and can still take reports
    // while it shuts down.
    std::vector<std::unique_ptr<RecordingObserver>> observers;
    for (int index = 0; index < kRequests; ++index) {
        observers.push_back(std::make_unique<RecordingObserver>(index));
    }
    {
        FormatShifterManager manager(4);
        manager.RegisterShifter(std::make_shared<ScriptedShifter>(script));
        manager.Start();
        std::vector<std::thread> producers;
        for (int producer = 0; producer < kProducers; ++producer) {
            producers.emplace_back([&, producer] {
                LPictureFormat target;
                for (int step = 0; step < kRequestsPerProducer; ++step) {
                    // Gives each producer its own range of observers: producer 2 at step 10 uses
                    // 130, within 120 to 179.
                    const int index = producer * kRequestsPerProducer + step;
                    auto item = std::make_shared<FakeAssetItem>(index, u"/media/item", LPictureFormat());
                    if (step % 5 == 4) {
                        std::unique_ptr<TImage>(
                            manager.Extract(false, item, target, LVideoTime(0), observers[index].get()));
                        continue;
                    }
                    // Step 3 is synchronous and has already ended when Cancel is called, which
                    // must not add a second end. Step 6 is cancelled while it may be queued or
                    // running.
                    auto handle = manager.Convert(step % 7 == 3, item, target, observers[index].get());
                    if (handle && step % 3 == 0) {
                        handle->Cancel();
                    }
                    // Steps 10, 30 and 50 also hit the requests of the other producers.
                    if (step % 20 == 10) {
                        manager.CancelAll();
                    }
                }
            });
        }
        for (std::thread& producer : producers) {
            producer.join();
        }
        for (size_t index = 0; index < observers.size(); ++index) {
            ASSERT_TRUE(observers[index]->WaitForEnd()) << "request " << index;
        }
        manager.Stop();
    }
    for (size_t index = 0; index < observers.size(); ++index) {
        EXPECT_EQ(1u, observers[index]->Ends().size()) << "request " << index;
    }
}

} // namespace
} // namespace Velmora::Testing
