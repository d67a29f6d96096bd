// The simulated tuner's looped stream as a player reads it: one stream whose time runs on.
#include "LoopedStream.h"

#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SmallDvd.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Velmora::SimTv {
namespace {

// Checks looped playback in two cases: a program stream must repeat as passes that join into one
// stream with rising timestamps, while other bytes must repeat unchanged. The first test writes
// four passes end to end and has ffprobe read the result, so it needs that program on the machine.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(LoopedStreamTest, PassesOfAProgramStreamPlayAsOneStreamPaddedToTheBitRate) {
    const std::string fixture = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("dvd.vob"));
    LoopedStream looped(Bytes(fixture), 8000000);
    // 45 pictures at 29.97 a second; a pass holds what 1.5015 s carry at 8 Mbit/s, in whole packs.
    ASSERT_EQ(looped.PassTicks(), 45u * 3003);
    // At 8 Mbit/s, 1.5015 s carry 1,501,500 bytes, which is 733 whole packs of 2048 and a
    // remainder. Together the three checks accept only 733 * 2048 = 1,501,184.
    EXPECT_LE(looped.PassBytes(), 1501500u);
    EXPECT_GT(looped.PassBytes(), 1501500u - 2048);
    EXPECT_EQ(looped.PassBytes() % 2048, 0u);

    const std::string folder = TestSupport::MakeScratchFolder("looped");
    std::string written;
    constexpr int kPasses = 4;
    for (int n = 0; n < kPasses; ++n) {
        const std::vector<uint8_t>& pass = looped.Pass(n);
        written.append(pass.begin(), pass.end());
    }
    const std::vector<uint8_t>& first = looped.Pass(0);
    // Only the first fixture.size() bytes are compared, since padding may follow them up to the
    // pass length.
    EXPECT_EQ(std::string(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(fixture.size())), fixture)
        << "the first pass is the stream itself";
    TestSupport::WriteFileBytes(folder + "/looped.mpg", written);

    const std::string probe = folder + "/probe.txt";
    ASSERT_EQ(TestSupport::RunProgramForStatus({"ffprobe", "-v", "error", "-show_entries",
                                                "format=duration:packet=stream_index,dts", "-of", "csv=p=0",
                                                folder + "/looped.mpg"},
                                               probe),
              0);
    std::istringstream lines(TestSupport::ReadFileBytes(probe));
    std::map<int, long long> last;
    std::map<int, int> packets;
    double duration = 0;
    std::string line;
    while (std::getline(lines, line)) {
        const size_t comma = line.find(',');
        // With section names switched off, a packet prints as "stream,dts" and the format as a
        // bare duration, so the comma tells them apart.
        if (comma == std::string::npos) {
            duration = std::stod(line);
            continue;
        }
        const std::string dts = line.substr(comma + 1);
        if (dts.empty() || dts == "N/A") {
            continue;
        }
        const int stream = std::stoi(line.substr(0, comma));
        const long long value = std::stoll(dts);
        // Packets of different streams interleave, so order is checked per stream. A timestamp
        // that started over at a join between passes would fail here.
        if (last.count(stream) != 0) {
            ASSERT_GT(value, last[stream]) << "stream " << stream << " packet " << packets[stream];
        }
        last[stream] = value;
        ++packets[stream];
    }
    EXPECT_NEAR(duration, kPasses * 1.5015, 0.1);
    EXPECT_GE(packets.size(), 2u) << "video and sound";
}

TEST(LoopedStreamTest, AnythingElseLoopsByteForByte) {
    LoopedStream looped(Bytes("not a program stream"), 8000000);
    // Bytes without a program stream's timing have no ticks and get no padding: the pass is the 20
    // characters given.
    EXPECT_EQ(looped.PassTicks(), 0u);
    EXPECT_EQ(looped.PassBytes(), 20u);
    EXPECT_EQ(looped.Pass(3), Bytes("not a program stream"));
}

} // namespace
} // namespace Velmora::SimTv
