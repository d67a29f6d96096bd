// The batch-capture cut: real conversions of the DV fixtures, the order of the reports, appending
// and menu groups, aborts during either conversion, and refused clips.
#include "BatchCaptureCommand.h"
#include "ClipKeeperDoubles.h"

#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFolder.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "QelThread/QelObservable.h"
#include "Utility/LSuperChapterTimeIntervalSetting.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSource.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::Testing {
namespace {

constexpr int32_t kVideoBitRate = 6000000;
// Generous: a run converts a second and a half of DV twice.
constexpr std::chrono::seconds kRunTimeout(120);

using Report = std::pair<int, unsigned>; // kind, progress

// Collects the reports of the batch command (on its thread) and wakes the test at the final one.
// `onReport` runs on the command's thread for each report, with the reports so far.
class BatchRecorder final : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<const LClipKeeperCommandResult*>(record);
        std::lock_guard<std::mutex> lock(m_mutex);
        reports.emplace_back(result.GetResult(), result.GetProgress());
        last = result;
        if (onReport) {
            onReport(reports);
        }
        const bool final = result.GetResult() >= COMMAND_RESULT_COMPLETED;
        if (final) {
            ++finals;
            m_changed.notify_all();
        }
    }
    // True once a final report arrived within the time-out.
    bool waitFinal() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kRunTimeout, [this] { return finals > 0; });
    }

    std::function<void(const std::vector<Report>&)> onReport;
    std::vector<Report> reports;
    LClipKeeperCommandResult last{static_cast<LCommandId>(0)};
    int finals = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// The files of the folders conversions write into.
std::set<std::string> ConversionOutputs() {
    std::set<std::string> names;
    LUnique* unique = LUnique::GetInstance();
    for (const LFolder* folder : {&unique->GetTempFolder(), &unique->GetWorkAndCaptureFolder()}) {
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(Os::Utf16ToUtf8(folder->GetPath().GetString()), error)) {
            names.insert(entry.path().string());
        }
    }
    return names;
}

LDateTime At(int hour, int minute) {
    return LDateTime(2024, 5, 1, hour, minute, 0);
}

class BatchCaptureTest : public RealMediaTest {
protected:
    void SetUp() override {
        RealMediaTest::SetUp();
        keeper->RemoveObserver(&recorder);
        keeper->AddObserver(&batch);
    }
    // The NTSC DV clip, recorded at `recorded`.
    static LVideoSource clip(const LDateTime& recorded) {
        LVideoSource movie = Fixture("dv_ntsc.dv");
        movie.SetRecordingDate(recorded);
        return movie;
    }
    // Runs one batch cut to its end (with a fresh recorder) and returns the final report.
    LClipKeeperCommandResult capture(const LVideoSource& movie, bool append) {
        batch.reports.clear();
        batch.finals = 0;
        EXPECT_GT(keeper->MakeCutsFromBatchCapture(movie, append, kVideoBitRate), 0);
        EXPECT_TRUE(batch.waitFinal()) << "no final report";
        EXPECT_EQ(batch.finals, 1);
        return batch.last;
    }
    ILStructCutList& folder() { return *structure->GetCutList(0); }

    BatchRecorder batch;
};

TEST_F(BatchCaptureTest, AClipIsConvertedAndBecomesOneCutOnTheMenuReportedInOrder) {
    const LClipKeeperCommandResult result = capture(clip(At(10, 0)), false);
    EXPECT_EQ(result.GetCommandId(), CLIPKEEPER_MAKE_CUTS_FROM_BATCH_CAPTURE);
    ASSERT_EQ(result.GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(batch.reports, (std::vector<Report>{{COMMAND_RESULT_STARTED, 0},
                                                  {COMMAND_RESULT_PROGRESS, 0},
                                                  {COMMAND_RESULT_PROGRESS, 100},
                                                  {COMMAND_RESULT_PROGRESS, 0},
                                                  {COMMAND_RESULT_PROGRESS, 100},
                                                  {COMMAND_RESULT_COMPLETED, 100}}));
    ASSERT_EQ(structure->GetCutListCount(), 1u);
    EXPECT_EQ(structure->GetSelectedCutList(), &folder());
    ASSERT_EQ(folder().GetCutCount(), 1u);
    ILStructCut& cut = *folder().GetStructCut(0);
    EXPECT_TRUE(cut.GetDisplayOnMenu());
    EXPECT_EQ(cut.GetRecordingDateTime(), At(10, 0));
    EXPECT_NEAR(static_cast<double>(cut.GetDuration().GetFrameIndex()), 45.0, 1.0);

    // The cut plays the converted files, not the captured clip.
    ILStructMediaUnit& unit = *cut.GetMediaUnit(0);
    const LString video = unit.GetMediaItem()->GetPathName();
    const LString audio = unit.GetAudioItem()->GetPathName();
    const std::string fixture = Os::Utf16ToUtf8(Fixture("dv_ntsc.dv").GetSourceFile().GetPathName().GetString());
    EXPECT_NE(Os::Utf16ToUtf8(video.GetString()), fixture);
    EXPECT_NE(Os::Utf16ToUtf8(audio.GetString()), fixture);
    const auto* format = dynamic_cast<const LVideoFormat*>(unit.GetMediaItem()->GetSourceInfo()->GetFormat());
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->codec, LVideoFormat::VC_MPEG2_PS);
    const auto* sound = dynamic_cast<const LAudioFormat*>(unit.GetAudioItem()->GetSourceInfo()->GetFormat());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->samplingRate, 48000u);
    ASSERT_TRUE(std::filesystem::exists(Os::Utf16ToUtf8(video.GetString())));
    ASSERT_TRUE(std::filesystem::exists(Os::Utf16ToUtf8(audio.GetString())));

    // The converted files go with the last holder of them: the cut, then the registry.
    folder().DeleteAllStructCuts();
    registry->RemoveUnusedItems();
    EXPECT_FALSE(std::filesystem::exists(Os::Utf16ToUtf8(video.GetString())));
    EXPECT_FALSE(std::filesystem::exists(Os::Utf16ToUtf8(audio.GetString())));
}

TEST_F(BatchCaptureTest, AppendMergesIntoThePreviousCutAndGroupsFollowTheRecordingTime) {
    LSuperChapterTimeIntervalSetting::SetValue(60);
    // Appended to an empty folder: the only cut, nothing merged.
    ASSERT_EQ(capture(clip(At(10, 0)), true).GetResult(), COMMAND_RESULT_COMPLETED);
    ASSERT_EQ(folder().GetCutCount(), 1u);
    // Appended again: one cut of two media units.
    ASSERT_EQ(capture(clip(At(10, 5)), true).GetResult(), COMMAND_RESULT_COMPLETED);
    ASSERT_EQ(folder().GetCutCount(), 1u);
    EXPECT_EQ(folder().GetStructCut(0)->GetMediaUnitCount(), 2u);
    folder().GetStructCut(0)->SetDisplayOnMenu(true);

    // Not appended: a new chapter, on the menu only when it starts a new recording-time group
    // against the last cut on the menu (10:00).
    const std::pair<LDateTime, bool> chapters[] = {
        {At(10, 30), false}, // within the hour
        {At(11, 0), true},   // an hour later
        {At(10, 59), true},  // earlier than the last on the menu, 11:00 now
        {At(11, 20), false}, // within the hour of 10:59
    };
    for (const auto& [recorded, onMenu] : chapters) {
        ASSERT_EQ(capture(clip(recorded), false).GetResult(), COMMAND_RESULT_COMPLETED);
        ILStructCut* last = folder().GetStructCut(folder().GetCutCount() - 1);
        EXPECT_EQ(last->GetDisplayOnMenu(), onMenu) << recorded.GetHour() << ":" << recorded.GetMinute();
    }
    EXPECT_EQ(folder().GetCutCount(), 5u);
}

// Aborts asked for as the sound's (first) or the picture's (second) conversion starts.
class BatchAbortTest : public BatchCaptureTest, public ::testing::WithParamInterface<int> {};

TEST_P(BatchAbortTest, AnAbortDuringAConversionEndsAbortedWithoutACutOrAConvertedFile) {
    const int conversion = GetParam();
    const std::set<std::string> before = ConversionOutputs();
    batch.onReport = [this, conversion](const std::vector<Report>& reports) {
        int starts = 0;
        for (const Report& r : reports) {
            starts += r == Report{COMMAND_RESULT_PROGRESS, 0} ? 1 : 0;
        }
        if (reports.back() == Report{COMMAND_RESULT_PROGRESS, 0} && starts == conversion) {
            keeper->AbortBatchCapture();
        }
    };
    const LClipKeeperCommandResult result = capture(clip(At(10, 0)), false);
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_ABORTED);
    EXPECT_EQ(batch.reports.size(), conversion == 1 ? 3u : 5u);
    for (unsigned i = 0; i < structure->GetCutListCount(); ++i) {
        EXPECT_EQ(structure->GetCutList(i)->GetCutCount(), 0u);
    }
    EXPECT_EQ(ConversionOutputs(), before);

    // The next capture is not aborted by the last one's request.
    batch.onReport = nullptr;
    EXPECT_EQ(capture(clip(At(10, 0)), false).GetResult(), COMMAND_RESULT_COMPLETED);
}

INSTANTIATE_TEST_SUITE_P(Conversions, BatchAbortTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("Sound") : std::string("Picture");
                         });

TEST_F(BatchCaptureTest, AClipThatFindsNoRoomFailsWith420002AndLeavesNoConvertedFile) {
    while (structure->GetCutListCount() < 16) {
        keeper->MakeMovieFolder();
    }
    ILStructCutList& full = *structure->GetSelectedCutList();
    const LVideoSource movie = clip(At(10, 0));
    while (full.GetCutCount() < full.GetMaxCutCount()) {
        full.MakeStructCutNoLimit();
    }
    const std::set<std::string> before = ConversionOutputs();
    const LClipKeeperCommandResult result = capture(movie, false);
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(result.GetError(), CLIPKEEPER_ERROR_FOLDER_FULL);
    // Both conversions ran; then the cut found no folder.
    EXPECT_EQ(batch.reports.size(), 6u);
    EXPECT_EQ(structure->GetCutListCount(), 16u);
    EXPECT_EQ(full.GetCutCount(), full.GetMaxCutCount());
    EXPECT_EQ(ConversionOutputs(), before);
}

TEST(BatchCaptureGroups, ALaterClipStartsAGroupOnlyAfterTheWholeInterval) {
    LSuperChapterTimeIntervalSetting::SetValue(30);
    struct Case {
        LDateTime later;
        LDateTime earlier;
        bool starts;
    };
    const Case cases[] = {
        {At(10, 0), At(10, 0), false},                               // the same time
        {At(9, 59), At(10, 0), true},                                // earlier
        {At(10, 29), At(10, 0), false},                              // within the interval
        {At(10, 30), At(10, 0), true},                               // the whole interval
        {LDateTime(2024, 5, 1, 10, 0, 40), At(10, 0), false},        // under one minute
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeCutFromBatchCapture::DateStartsGroup(c.later, c.earlier), c.starts)
            << c.later.GetHour() << ":" << c.later.GetMinute() << ":" << c.later.GetSecond();
    }
    LSuperChapterTimeIntervalSetting::SetValue(0);
    // A zero interval: any whole minute later starts a group, less than one never does.
    EXPECT_TRUE(MakeCutFromBatchCapture::DateStartsGroup(At(10, 1), At(10, 0)));
    EXPECT_FALSE(MakeCutFromBatchCapture::DateStartsGroup(LDateTime(2024, 5, 1, 10, 0, 59), At(10, 0)));
}

// A clip the check refuses (no longer than a second) ends failed, with its file, and converts
// nothing: over the registry double, whose items never convert.
class BatchRefusalTest : public ClipKeeperTest {};

TEST_F(BatchRefusalTest, AClipOfOneSecondIsRefusedWithoutConverting) {
    BatchRecorder refused;
    keeper->RemoveObserver(&recorder);
    keeper->AddObserver(&refused);
    keeper->MakeCutsFromBatchCapture(AddPalMovie("short.dv", 1000), false, kVideoBitRate);
    ASSERT_TRUE(refused.waitFinal());
    runners->Release();
    runners = nullptr;
    EXPECT_EQ(refused.reports, (std::vector<Report>{{COMMAND_RESULT_STARTED, 0}, {COMMAND_RESULT_FAILED, 0}}));
    ASSERT_EQ(refused.last.GetErrorFileList().GetCount(), 1u);
    EXPECT_EQ(refused.last.GetErrorFileList().GetErrorCode(0), FAILED_FILE_TOO_SHORT);
    // Both items the check registered are unregistered again.
    EXPECT_EQ(registry.removed.size(), 2u);
    EXPECT_EQ(structure->GetCutListCount(), 0u);
    keeper->RemoveObserver(&refused);
}

} // namespace
} // namespace Velmora::Testing
