// The capsule analyzer over a core whose plug-in of recording files hands out damaged values - a text
// where a time or a mode is due, negative times - as no bookmark file carries them: each is logged
// and skipped on its own.
#include "CapsuleAnalyzer.h"
#include "FlowTestSupport.h"

#include "BookmarkFixture/BookmarkFile.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

using Times = std::vector<uint64_t>;

TEST(CapsuleAnalyzerDamageTest, DamagedValuesAreLoggedAndSkippedOneByOne) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    CapsuleAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Initialize()) << "the core library beside the test";
    const std::string folder = TestSupport::MakeScratchFolder("damaged-capsule");
    const std::string bookmarks = folder + "/capsule.nlbm";
    ASSERT_TRUE(BookmarkFixture::WriteBookmarkFile(bookmarks, 60000, {{0, 60000}}));

    const FlowTest::LogTail tail;
    ASSERT_TRUE(analyzer.Analyze(FlowTest::Path16(bookmarks)));
    EXPECT_EQ(analyzer.GetSectionTimes(), (Times{0, 60000}));
    EXPECT_TRUE(analyzer.GetAudioModes().size() == 1 && analyzer.GetAudioModeTimes().empty());
    EXPECT_EQ(tail.Lines("CapsuleAnalyzer"),
              (std::vector<std::string>{"CapsuleAnalyzer StopTime variant 8 ", "CapsuleAnalyzer StartTime minus ",
                                        "CapsuleAnalyzer AudioChannelMode variant 8 ",
                                        "CapsuleAnalyzer StartTime time minus "}));
    EXPECT_EQ(analyzer.GetAudioMode(0), LAudioFormat::AM_UNKNOWN) << "lists of different lengths";
    EXPECT_FALSE(analyzer.Analyze(FlowTest::Path16(folder + "/no-such.nlbm")));
    EXPECT_FALSE(CapsuleAnalyzer().Analyze(FlowTest::Path16(bookmarks))) << "not initialised";
}

} // namespace
