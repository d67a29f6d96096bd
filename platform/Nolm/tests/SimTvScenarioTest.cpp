// The simulated tuner's scenario file: what it reads and what it refuses.
#include "SimTv/SimTvScenario.h"

#include <gtest/gtest.h>

namespace Velmora::SimTv {
namespace {

// Feeds one long scenario text through ParseScenario and checks the fields it fills, then tries
// short texts that must each give no scenario at all. The long text has two tuners and two events,
// and mixes in settings of the whole scenario, so it also shows which keys belong to a section and
// which do not. Small extra texts check the defaults of settings left out.
TEST(SimTvScenarioTest, ReadsTunersEventsFailuresAndTheLog) {
    const auto scenario =
        ParseScenario("# two tuners\nlog = /tmp/calls\n[tuner]\nname = Tuner A\n"
                      "bitrates = 8000000, 6000000\n"
                      "stream = /tmp/a.mpg\nnative = 704x576\n"
                      "bands = 0 1 2, 3 0 0x120\nsupported = 1, 5\n"
                      "[event]\nat = 1.5\ncode = 38\nflag = 1\nfail = Play|SetChannel\n[tuner]\nname = B\n"
                      "key = pci-7\nusb = yes\nclock = 12.3456 after 1.5\nsampling = 44100, 48000\nstreamtypes = 1\n"
                      "framerate = 5\nerror = 0x8007F001 at 0.25\npace = off\n[event]\nsource = device\ncode = 4\n");
    ASSERT_TRUE(scenario.has_value());
    ASSERT_EQ(scenario->tuners.size(), 2u);
    const Tuner& first = scenario->tuners[0];
    EXPECT_EQ(first.name, u"Tuner A");
    EXPECT_EQ(first.bitRates, (std::vector<uint32_t>{8000000, 6000000}));
    EXPECT_EQ(first.width, 704);
    EXPECT_EQ(first.height, 576);
    ASSERT_EQ(first.bands.size(), 2u);
    // A band is three numbers split by spaces, and commas part the bands: "3 0 0x120" gives region
    // 3, standard 0 and band 0x120, so hexadecimal is read too.
    EXPECT_EQ(first.bands[1].region, 3);
    EXPECT_EQ(first.bands[1].standard, 0);
    EXPECT_EQ(first.bands[1].band, 0x120);
    EXPECT_EQ(first.supported, (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(first.HardwareKey(), u"Tuner A") << "the key is the name when none is given";
    EXPECT_FALSE(first.usb);
    EXPECT_EQ(scenario->tuners[1].HardwareKey(), u"pci-7");
    EXPECT_TRUE(scenario->tuners[1].usb);
    ASSERT_EQ(scenario->events.size(), 2u);
    // Times are written in seconds and kept in milliseconds: 1.5 becomes 1500.
    EXPECT_EQ(scenario->events[0].atMs, 1500u);
    EXPECT_EQ(scenario->events[0].code, 38);
    EXPECT_EQ(scenario->events[1].code, 4) << "source = device may be given";
    // The fail line stands inside an [event] section, yet its names, split at the bar, land on the
    // scenario.
    EXPECT_EQ(scenario->failing, (std::set<std::string>{"Play", "SetChannel"}));
    EXPECT_EQ(scenario->log, "/tmp/calls");
    ASSERT_TRUE(scenario->clock.has_value());
    // Clock is also written under a tuner but kept on the scenario. The value stays in seconds;
    // only the delay is turned into milliseconds.
    EXPECT_DOUBLE_EQ(scenario->clock->seconds, 12.3456);
    EXPECT_EQ(scenario->clock->afterMs, 1500u);
    EXPECT_FALSE(ParseScenario("log = x\n")->clock.has_value());
    const Tuner& second = scenario->tuners[1];
    EXPECT_EQ(second.sampling, (std::vector<int32_t>{44100, 48000}));
    EXPECT_EQ(second.streamTypes, (std::vector<int32_t>{1}));
    EXPECT_EQ(second.frameRate, 5);
    EXPECT_EQ(first.frameRate, 4) << "the default";
    ASSERT_TRUE(scenario->error.has_value());
    // Compared as unsigned, since the code has its top bit set and would be negative as a signed
    // number.
    EXPECT_EQ(static_cast<uint32_t>(scenario->error->status), 0x8007F001u);
    EXPECT_EQ(scenario->error->afterMs, 250u);
    EXPECT_FALSE(ParseScenario("log = x\n")->error.has_value());
    EXPECT_FALSE(scenario->paced);
    EXPECT_TRUE(ParseScenario("pace = on\n")->paced);
    EXPECT_TRUE(ParseScenario("log = x\n")->paced) << "paced when not given";

    // Each text breaks one rule: a key outside its section or unknown there, a value of the wrong
    // type, a list where one number is due, or too few parts, as in "0 1" for a band. Clock takes
    // "after" and error takes "at"; swapping the words, leaving the time out, making it negative
    // or adding a trailing word is refused.
    for (const char* refused :
         {"name = outside a section\n", "[tuner]\ninput = TV 1, 0x21\n", "[tuner]\nbookmarks = a.nlbm\n", "[tuner]\nbitrates = 1, x\n",
          "[tuner]\nnative = 720\n", "[event]\nat = soon\n", "[tuner]\ncolour = blue\n",
          "[event]\nname = x\n", "just text\n", "[tuner]\nusb = maybe\n",
          "[tuner]\nbands = 0 1\n", "[tuner]\nsupported = one\n",
          "clock = 5\n", "clock = 5 before 1\n", "clock = 5 after -1\n", "clock = 5 after 1 x\n",
          "error = 0x80004005\n", "error = bad at 1\n", "error = 1 after 1\n", "error = 1 at -1\n",
          "[tuner]\nsampling = fast\n", "pace = fast\n", "[event]\nsource = tuner\n", "[event]\nsource = recorder\n", "[tuner]\nframerate = 1, 2\n", "[tuner]\nstreamtypes = x\n"}) {
        EXPECT_FALSE(ParseScenario(refused).has_value()) << refused;
    }
}

} // namespace
} // namespace Velmora::SimTv
