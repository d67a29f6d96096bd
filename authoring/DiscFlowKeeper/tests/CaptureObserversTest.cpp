// The observers of capture: each camcorder and analog device status becomes the workflow event the tree
// expects, posted from the package's thread.
#include "CaptureObservers.h"
#include "EventQueue.h"
#include "Events.h"
#include "FlowTestSupport.h"

#include "CamcorderRecord.h"
#include "LineInIntake/LLineInIntakeResult.h"
#include "QelThread/QelObservable.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora;

namespace {

using FlowTest::Deliver;

} // namespace

TEST(CaptureObservers, CamcorderStatusesBecomeCaptureEvents) {
    // The video system is a static setting that outlives a test, so each test here sets it first
    // and doesn't depend on which one ran before.
    LVideoTime::SetVideoSystem(VS_PAL);
    EventHandler handler;
    CamcorderIntakeObserver observer(handler);
    // Indexed by status, 0 to 8, so status 2 must post 417. The ids follow no order of their own,
    // which is why they are listed and not computed.
    const int plain[] = {404, 406, 417, 412, 411, 409, 410, 407, 408};
    for (int status = 0; status < 9; ++status) {
        FlowTest::CamcorderRecord record(status);
        const auto posted = Deliver(observer, handler, record);
        ASSERT_EQ(posted.size(), 1u) << status;
        EXPECT_EQ(posted[0].id, plain[status]);
        EXPECT_EQ(posted[0].command, 3);
    }
    struct Case {
        int status;
        int error;
        int id;
        int postedError;
    };
    // The same status can post different events depending on the error. Status 17 gives 415
    // without an error but 109 with 411006, and that event carries error 0 rather than the code.
    // Status 18 gives 109 for 411006 too, while 411008 is kept and goes out with 414. An id of -1
    // marks a status that posts nothing.
    const Case cases[] = {
        {12, 411003, 424, 411003},
        {14, 411001, 107, 411001},
        {17, 411006, 109, 0},
        {17, 0, 415, 0},
        {18, 411006, 109, 0},
        {18, 411008, 414, 411008},
        {9, 0, -1, 0},
        {10, 0, -1, 0},
        {16, 0, -1, 0},
        {20, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + std::to_string(c.error));
        FlowTest::CamcorderRecord record(c.status);
        record.SetError(static_cast<ERROR_CODE>(c.error));
        const auto posted = Deliver(observer, handler, record);
        // Leaves the round early, as there is no first event to look at.
        if (c.id < 0) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].id, c.id);
        EXPECT_EQ(posted[0].error, c.postedError);
    }
    // With the stop flag (the DVD-VR recording) a stop by the user ends as 414 with its code.
    CamcorderIntakeObserver recording(handler, true);
    // The same status and error gave 109 with error 0 in the table above; the second constructor
    // argument is the whole difference.
    FlowTest::CamcorderRecord stopped(18);
    stopped.SetError(static_cast<ERROR_CODE>(411006));
    const auto posted = Deliver(recording, handler, stopped);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 414);
    EXPECT_EQ(posted[0].error, 411006);
}

TEST(CaptureObservers, TheScanResultCarriesTheTapeOrSaysWhyNot) {
    LVideoTime::SetVideoSystem(VS_PAL);
    EventHandler handler;
    CamcorderIntakeObserver observer(handler);
    FlowTest::CamcorderRecord scan(13);
    scan.SetTotalLength(3600000);
    scan.SetPoints({0, 1200000, 2400000});
    const auto posted = Deliver(observer, handler, scan);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 419);
    EXPECT_EQ(posted[0].progress, 100);
    EXPECT_EQ(posted[0].length, 3600000);

    // Both of these records have a length, so the error comes from the flag set on them: 120009
    // for a scan error, 120010 for nothing recorded. The blank record further down has neither a
    // length nor a flag; it shares 120010 but is posted as 107 and not as a scan result.
    FlowTest::CamcorderRecord failed(13);
    failed.SetTotalLength(3600000);
    failed.SetScanError(true);
    EXPECT_EQ(Deliver(observer, handler, failed)[0].error, 120009);
    FlowTest::CamcorderRecord empty(13);
    empty.SetTotalLength(3600000);
    empty.SetNothingRecorded(true);
    EXPECT_EQ(Deliver(observer, handler, empty)[0].error, 120010);
    FlowTest::CamcorderRecord blank(13);
    const auto none = Deliver(observer, handler, blank);
    EXPECT_EQ(none[0].id, 107);
    EXPECT_EQ(none[0].error, 120010);
}

TEST(CaptureObservers, CaptureProgressAddsTheEstimateToWhatIsLeftOfTheCapture) {
    LVideoTime::SetVideoSystem(VS_PAL);
    EventHandler handler;
    CamcorderIntakeObserver observer(handler);
    observer.SetCaptureEstimate(3600, 1000);
    FlowTest::CamcorderRecord progress(19);
    // One of four parts is done, which is 25 percent. Three quarters of the 3600 are left, 2700,
    // and the 1000 from the estimate is added on top, so 3700 remain.
    progress.SetCounters(1, 4);
    const auto posted = Deliver(observer, handler, progress);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 403);
    EXPECT_EQ(posted[0].progress, 25);
    EXPECT_EQ(posted[0].length, 3600);
    EXPECT_EQ(posted[0].remaining, 1000 + 2700);
    // No total: 0 percent rather than a division by zero.
    FlowTest::CamcorderRecord unknown(19);
    EXPECT_EQ(Deliver(observer, handler, unknown)[0].progress, 0);
}

TEST(CaptureObservers, LineInStatusesBecomeAnalogEvents) {
    LVideoTime::SetVideoSystem(VS_PAL);
    EventHandler handler;
    LineInIntakeObserver observer(handler);
    struct Case {
        int status;
        int error;
        int id;
    };
    // An error doesn't always change the event: status 0 posts 425 with or without 413002, and the
    // code travels along in the event. Statuses 2 and 3 both end as 107, so there the error is
    // what tells them apart.
    const Case cases[] = {{-1, 0, 431},     {0, 0, 425},      {0, 413002, 425}, {1, 0, 429}, {2, 0, 430},
                          {2, 413003, 107}, {3, 413004, 107}, {4, 0, 427},      {6, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + std::to_string(c.error));
        LLineInIntakeResult record(c.status, static_cast<ERROR_CODE>(c.error));
        const auto posted = Deliver(observer, handler, record);
        if (c.id < 0) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].id, c.id);
        EXPECT_EQ(posted[0].command, 4);
        EXPECT_EQ(posted[0].error, c.error);
    }
    // Here the record brings a percentage and not two counters. Half of 3600 is 1800, and with the
    // 2000 added 3800 remain.
    observer.SetCaptureEstimate(3600, 2000);
    LLineInIntakeResult progress(5, ERROR_CODE{});
    progress.SetProgress(50);
    const auto posted = Deliver(observer, handler, progress);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 426);
    EXPECT_EQ(posted[0].progress, 50);
    EXPECT_EQ(posted[0].remaining, 2000 + 1800);
}
