// The receivers of the capture library's events over the simulated camcorder's scripted events: the
// device error values, the lost-frame and repair limits of a direct MPEG capture, the signal and
// state events, and the plug-in events of a camcorder attached and removed.
#include "CamcorderFixture.h"

#include "CoreKit/Exceptions.h"
#include "OsDoubles/TestClock.h"

namespace Velmora::CamcorderTest {
namespace {

using EventsTest = CamcorderFixture;

// Scripted events come this long after the bind, once the manager has opened the unit.
constexpr int kAfterOpen = 600;

TEST_F(EventsTest, DeviceErrorValuesBecomeCaptureErrors) {
    SimCamUnit unit(Persona::Dv);
    unit.Recording(60);
    const uint32_t values[] = {0x20000008, 0x20000004, 0x20000001, 0x20000002, 0x20000003,
                               0x20000005, 0x20000006, 0x20000007, 0x12345678};
    int at = kAfterOpen;
    for (uint32_t value : values) {
        // The three error events (5, 22, 26) in turn.
        unit.Event(at, at % 3 == 0 ? 5 : at % 3 == 1 ? 22 : 26, value);
        at += 20;
    }
    Use(unit);
    ASSERT_TRUE(Manager().InitializeDevice());
    ASSERT_TRUE(m_recorder.WaitFor(12, 8));
    // 0x20000008, a stop at the user's request, publishes nothing: it came first.
    EXPECT_EQ(m_recorder.Errors(),
              (std::vector<int32_t>{411002, 411003, 411011, 411004, 411005, 411009, 411001, 411000}));
}

struct LossCase {
    int format;
    bool stops;
};

// Three lost-frame events 100 ms apart stop a direct MPEG capture (format 5) with 411010; a raw DV
// capture goes on. A later unknown error marks the end of the events.
TEST_F(EventsTest, LostFramesStopOnlyADirectMpegCapture) {
    for (const LossCase& c : {LossCase{5, true}, LossCase{1, false}}) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        Use(SimCamUnit(Persona::Dv)
                .Recording(60)
                .Event(kAfterOpen, 6, 1)
                .Event(kAfterOpen + 100, 6, 1)
                .Event(kAfterOpen + 200, 6, 1)
                .Event(kAfterOpen + 500, 5, 7));
        Recorder recorder;
        Manager().AddObserver(&recorder);
        ASSERT_TRUE(Manager().InitializeDevice());
        ASSERT_TRUE(Manager().SetCaptureFormat(c.format, 8000000));
        ASSERT_TRUE(recorder.WaitFor(12, c.stops ? 2 : 1));
        const std::vector<int32_t> expected =
            c.stops ? std::vector<int32_t>{411010, 411000} : std::vector<int32_t>{411000};
        EXPECT_EQ(recorder.Errors(), expected);
        if (c.stops) {
            EXPECT_TRUE(CallsReach("CaptureStop", 1));
        } else {
            EXPECT_TRUE(Calls("CaptureStop").empty());
        }
        Manager().RemoveObserver(&recorder);
        Manager().TerminateDevice();
        std::filesystem::remove(LogPath());
    }
}

struct WrapCase {
    uint64_t step; // ms on the process clock between the lost frames
    bool stops;
};

// The lost-frame interval counts on the 64-bit process clock: three lost frames 150 ms apart stop a
// direct MPEG capture although a 32-bit tick count would wrap between them, 400 ms apart they do not.
// Each lost frame is followed by an input-signal event, whose result (kind 7) tells the test that the
// frame was taken before it moves the clock on.
TEST_F(EventsTest, LostFrameIntervalsHoldWhereAThirtyTwoBitTickCountWraps) {
    for (const WrapCase& c : {WrapCase{150, true}, WrapCase{400, false}}) {
        SCOPED_TRACE(testing::Message() << c.step << " ms apart");
        SimCamUnit unit(Persona::Dv);
        unit.Recording(60);
        for (int frame = 0; frame < 3; ++frame) {
            const int at = kAfterOpen + 450 * frame;
            unit.Event(at, 6, 1).Event(at + 50, 10, 0);
        }
        unit.Event(kAfterOpen + 1400, 5, 7); // an unknown error marks the end
        Use(unit);
        Recorder recorder;
        Manager().AddObserver(&recorder);
        Os::SteppedTestClock clock;
        clock.Advance((uint64_t{1} << 32) - 250 - clock.NowMilliseconds());
        {
            ClockInstalled installed(clock);
            ASSERT_TRUE(Manager().InitializeDevice());
            ASSERT_TRUE(Manager().SetCaptureFormat(5, 8000000));
            for (size_t frame = 1; frame <= 3; ++frame) {
                ASSERT_TRUE(recorder.WaitFor(7, frame));
                clock.Advance(c.step);
            }
            ASSERT_TRUE(recorder.WaitFor(12, c.stops ? 2 : 1));
        }
        const std::vector<int32_t> expected =
            c.stops ? std::vector<int32_t>{411010, 411000} : std::vector<int32_t>{411000};
        EXPECT_EQ(recorder.Errors(), expected);
        Manager().RemoveObserver(&recorder);
        Manager().TerminateDevice();
        std::filesystem::remove(LogPath());
    }
}

// With the default settings the fifth repair that starts within 10 s of the previous one's end, in
// format 5, makes the next repair end publish 411010.
TEST_F(EventsTest, TooManyRepairsInARowStopADirectMpegCapture) {
    SimCamUnit unit(Persona::Dv);
    unit.Recording(60);
    int at = kAfterOpen;
    for (int repair = 0; repair < 5; ++repair, at += 40) {
        unit.Event(at, 35).Event(at + 20, 36);
    }
    Use(unit);
    ASSERT_TRUE(Manager().InitializeDevice());
    ASSERT_TRUE(Manager().SetCaptureFormat(5, 6000000));
    ASSERT_TRUE(m_recorder.WaitFor(22, 5));
    ASSERT_TRUE(m_recorder.WaitFor(12));
    EXPECT_EQ(m_recorder.Errors(), std::vector<int32_t>{411010});
    EXPECT_TRUE(CallsReach("CaptureStop", 1)) << "the stream is stopped after the error is told";
    // The repair results came in pairs.
    std::vector<int32_t> repairs;
    for (int32_t kind : m_recorder.Kinds()) {
        if (kind == 21 || kind == 22) {
            repairs.push_back(kind);
        }
    }
    EXPECT_EQ(repairs, (std::vector<int32_t>{21, 22, 21, 22, 21, 22, 21, 22, 21, 22}));
}

// Signal, aspect and stream events; a state event reads media, video system and transport again.
TEST_F(EventsTest, SignalAndStateEventsPublishTheirKinds) {
    Use(SimCamUnit(Persona::Dv)
            .Recording(60)
            .Event(kAfterOpen, 10, 0)
            .Event(kAfterOpen + 20, 10, 1)
            .Event(kAfterOpen + 40, 11, 0)
            .Event(kAfterOpen + 60, 11, 1)
            .Event(kAfterOpen + 80, 11, 2)
            .Event(kAfterOpen + 100, 32, 1)
            .Event(kAfterOpen + 120, 32, 0)
            .Event(kAfterOpen + 140, 2, 5)
            .Event(kAfterOpen + 160, 23, 0));
    ASSERT_TRUE(Manager().InitializeDevice());
    ASSERT_TRUE(m_recorder.WaitFor(16));
    EXPECT_EQ(m_recorder.Kinds(), (std::vector<int32_t>{4, 3, 2, 7, 8, 9, 10, 5, 6, 4, 3, 2, 16}));
}

// Plug-in events: an arrival publishes kind 0; a removal kind 1 and clears the initialised flag while
// the device object stays until it is terminated.
TEST_F(EventsTest, PluginEventsTellArrivalAndRemoval) {
    Use(SimCamUnit(Persona::Dv)
            .Recording(60)
            .Event(kAfterOpen, 9, 0, true)
            .Event(kAfterOpen + 100, 12, 0, true));
    ASSERT_TRUE(Manager().InitializeDevice());
    ASSERT_TRUE(m_recorder.WaitFor(1));
    EXPECT_EQ(m_recorder.Kinds(), (std::vector<int32_t>{4, 3, 2, 0, 1}));
    EXPECT_FALSE(Manager().IsDeviceInitialized());
    EXPECT_EQ(Manager().GetTransportState(), 3) << "the device object remains";
    Manager().TerminateDevice();
    EXPECT_THROW(Manager().GetTransportState(), IllegalStateException);
}

} // namespace
} // namespace Velmora::CamcorderTest
