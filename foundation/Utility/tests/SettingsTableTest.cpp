// The settings classes as one table: defaults with an empty store, stored values, which values are
// cached and which read again, writes read back, temporary overrides, masks and clamps. Every test
// runs in a process of its own, so each starts with unread caches.
#include "SettingsTestSupport.h"

#include "Utility/LAsSessionFolderRemoveSetting.h"
#include "Utility/LAudioModeSetting.h"
#include "Utility/LBuildHostSetting.h"
#include "Utility/LCamcorderIntakeSetting.h"
#include "Utility/LDirectMpegCaptureSetting.h"
#include "Utility/LDvdBuringSetting.h"
#include "Utility/LDvdPreviewSetting.h"
#include "Utility/LDvdSubTitlesSetting.h"
#include "Utility/LEasyrunImportSettings.h"
#include "Utility/LEditModeBitrateValueSetting.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LFolderMenuCaptionScrollSetting.h"
#include "Utility/LHdDiscSettings.h"
#include "Utility/LHdvSourceTranscodeSetting.h"
#include "Utility/LMpegRepairSetting.h"
#include "Utility/LProjectAdministrationChecker.h"
#include "Utility/LSuperChapterTimeIntervalSetting.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "Utility/LWritingSetting.h"

#include "CoreKit/LString.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Velmora;
using SettingsTesting::Hive;
using SettingsTesting::PutDword;
using SettingsTesting::PutText;
using SettingsTesting::StoredValue;

// The getters answer in several types, and turning each answer into a std::string lets one table
// and one comparison serve them all. The path conversion is used here for any text, font names
// included, to get from UTF-16 to a narrow string.
std::string Text(const LString& text) {
    return Os::ToNativePath(text.Text());
}

// Takes an unsigned long, so the answer for a missing drive letter or colour prints as 4294967295
// and not as -1.
std::string Number(unsigned long value) {
    return std::to_string(value);
}

// How a getter treats the registry after its first call.
enum class CacheRule {
    ReadEveryCall,   // no cache
    // The default counts as an answer: once DriveIndex has answered 0, a 3 stored later goes
    // unseen.
    CachedFirstCall, // the first answer (the value or the default) stays for the process
    // A default does not count as an answer: the font size reads 24, then 30 once that is stored,
    // and stays 30 when 40 follows.
    CachedWhenFound, // read again while missing; the first found value stays
};

// A value to store: a DWORD, or a string when `text` is set.
struct Stored {
    uint32_t number = 0;
    // Null selects the DWORD; an empty text that is not null is still stored as a text.
    const char16_t* text = nullptr;
};

// One row drives both tests of the table. It says where the value lives, how to ask for it, what
// an empty store answers, and two values to store in turn with the answers to expect from them.
// The rule then decides which of these answers each step must give, so a getter whose caching
// changes needs only another rule here.
struct SettingCase {
    const char* name;
    Hive hive;
    // Null for the one value that lies in no section, the project eraser's window.
    const char16_t* section;
    const char16_t* value;
    // Called anew at each step, since the point is whether a later call still gives the first
    // answer.
    std::function<std::string()> get;
    // The answer with nothing stored. For the paths of LHdDiscSettings it is a marker text that
    // shows the output argument was left alone.
    std::string missing;
    Stored first;
    // Often not the stored value itself: 7 stored as a flag answers 1, and a font style of 13
    // answers 5.
    std::string firstAnswer;
    Stored second;
    // Compared only under ReadEveryCall. The cached rows never reach it, whether it holds the
    // second value's answer or repeats the first.
    std::string secondAnswer;
    CacheRule rule;
};

// The text pointer alone decides the stored type, which matters because a value of the wrong type
// counts as missing for its getter; see TextStoredAsNumberCountsAsMissing.
void Put(const SettingCase& setting, const Stored& stored) {
    if (stored.text != nullptr) {
        PutText(setting.hive, setting.section, setting.value, stored.text);
    } else {
        PutDword(setting.hive, setting.section, setting.value, stored.number);
    }
}

Stored N(uint32_t number) {
    return Stored{number, nullptr};
}

Stored T(const char16_t* text) {
    return Stored{0, text};
}

// Digits rather than true and false, so that several answers can be joined into one short text, as
// in 1 followed by 480.
std::string Bool(bool value) {
    return value ? "1" : "0";
}

// Takes the getter as a member pointer so that both path rows share the marker. The bool result is
// dropped: a failed call shows itself by leaving the marker in place, and a getter that emptied
// the text on failure would be caught.
std::string HdDiscPath(bool (LHdDiscSettings::*get)(LString&) const) {
    LString path(u"<unchanged>");
    (LHdDiscSettings().*get)(path);
    return Text(path);
}

constexpr CacheRule NONE = CacheRule::ReadEveryCall;
constexpr CacheRule ONCE = CacheRule::CachedFirstCall;
constexpr CacheRule FOUND = CacheRule::CachedWhenFound;
constexpr Hive USER = Hive::User;
constexpr Hive MACHINE = Hive::Machine;

// Flags do not share one reading of numbers. 7 counts as on for BurningOneMoreDiskQuickly and 2
// for ForceBilingual, but 2 is off for CreateStill. Several values are stored in the negative:
// NonUsableDvdMRDL 1 answers that the media cannot be used, NoNeedSubtitlesForMovie 1 hides
// subtitles, and TopMenuStart 0 starts with the top menu. VideoMode is 0 for NTSC and 1 for PAL,
// and with nothing stored neither is true.
const std::vector<SettingCase>& Cases() {
    // Built on the first call and shared by later ones. A row's section and value name must be the
    // ones its getter reads; otherwise the getter goes on answering its default after a value is
    // stored.
    static const std::vector<SettingCase> cases = {
        {"VideoSystemNtsc", USER, u"General", u"VideoMode",
         [] { return Bool(LVideoSystemSetting::IsVideoSystemNtsc()); }, "0", N(0), "1", N(1), "0", FOUND},
        {"VideoSystemPal", USER, u"General", u"VideoMode",
         [] { return Bool(LVideoSystemSetting::IsVideoSystemPal()); }, "0", N(1), "1", N(0), "0", FOUND},
        {"DefaultVideoSystemNtsc", USER, u"General", u"DefaultVideoSetting",
         [] { return Bool(LVideoSystemSetting::IsDefaultVideoSystemNtsc()); }, "0", N(0), "1", N(1), "0",
         FOUND},
        {"DriveIndex", USER, u"General", u"DriveSetting",
         [] { return Number(LWritingSetting::GetDriveIndex()); }, "0", N(3), "3", N(4), "4", ONCE},
        {"DriveLetter", USER, u"General", u"DriveLetterSetting",
         [] { return Number(LWritingSetting::GetDriveLetter()); }, "4294967295", N(3), "3", N(5), "5", FOUND},
        {"BurningOneMoreDiskQuickly", USER, u"General", u"BurningOneMoreDiskQuickly",
         [] { return Bool(LDvdBuringSetting::IsBurningOneMoreDiskQuickly()); }, "0", N(7), "1", N(0), "0",
         ONCE},
        {"DvdMinusRDualLayer", USER, u"General", u"NonUsableDvdMRDL",
         [] { return Bool(LDvdBuringSetting::CanUseDvdMinusRDualLayerMedia()); }, "1", N(1), "0", N(0), "1",
         NONE},
        {"FirstPlayTopMenu", USER, u"DvdAttributes", u"TopMenuStart",
         [] { return Bool(LFirstPlaySetting::IsFirstPlayTopMenu()); }, "0", N(0), "1", N(1), "0", FOUND},
        {"SuperChapterInterval", USER, u"General", u"ChapterInterval",
         [] { return Number(LSuperChapterTimeIntervalSetting::GetValue()); }, "0", N(30), "30", N(60), "60",
         FOUND},
        {"ForceBilingual", USER, u"General", u"ForceBilingual",
         [] { return Bool(LAudioModeSetting::IsForceBilingual()); }, "0", N(2), "1", N(0), "0", ONCE},
        {"SubtitleFontSize", USER, u"DvdAttributes", u"SubTitlesFontSize",
         [] { return Number(LDvdSubTitlesSetting::GetFontSize()); }, "24", N(30), "30", N(40), "40", FOUND},
        {"SubtitleSingleByteFace", USER, u"DvdAttributes", u"SubTitlesSingleByteFontFace",
         [] { return Text(LDvdSubTitlesSetting::GetSingleByteFontFace()); }, "", T(u"Arial"), "Arial",
         T(u"Times"), "Times", FOUND},
        {"SubtitleMultiByteFace", USER, u"DvdAttributes", u"\\SubTitlesMultiByteFontFace",
         [] { return Text(LDvdSubTitlesSetting::GetMultiByteFontFace()); }, "", T(u"Gothic"), "Gothic",
         T(u"Mincho"), "Mincho", FOUND},
        {"SubtitleFontStyle", USER, u"DvdAttributes", u"\\SubtitlesFontStyle",
         [] { return Number(LDvdSubTitlesSetting::GetFontStyle()); }, "0", N(13), "5", N(2), "2", ONCE},
        {"SubtitleFontColor", USER, u"DvdAttributes", u"\\SubTitlesFontColor",
         [] { return Number(LDvdSubTitlesSetting::GetFontColor()); }, "4294967295", N(255), "255", N(7), "7",
         FOUND},
        {"SubtitleEdgeColor", USER, u"DvdAttributes", u"\\SubTitlesFontColor",
         [] { return Number(LDvdSubTitlesSetting::GetEdgeColor()); }, "4294967295", N(255), "255", N(7), "7",
         FOUND},
        {"SubtitleInterval", USER, u"DvdAttributes", u"\\SubTitlesIntervalTime",
         [] { return Number(LDvdSubTitlesSetting::GetIntervalTime()); }, "60000", N(5000), "5000", N(7000),
         "7000", FOUND},
        {"MovieSubtitle", USER, u"DvdAttributes", u"NoNeedSubtitlesForMovie",
         [] { return Bool(LDvdSubTitlesSetting::ShouldDisplayMovieSubtitle()); }, "1", N(1), "0", N(0), "1",
         NONE},
        {"BitrateExtraHigh", USER, u"General", u"DvdBitRateExtraHigh",
         [] { return Number(LEditModeBitrateValueSetting::GetExtraHighQualityBitrate()); }, "0", N(9000000),
         "9000000", N(1), "9000000", FOUND},
        {"BitrateHigh", USER, u"General", u"DvdBitRateHigh",
         [] {
             // Goes through the quality switch and not a getter of its own, so the mapping is
             // tested as well. Only DvdBitRateHigh is stored during this row; a quality mapped to
             // another value would answer 0 and fail.
             return Number(LEditModeBitrateValueSetting::GetBitrateByVideoQuality(
                 LEditModeBitrateValueSetting::HIGH_QUALITY));
         },
         "0", N(8000000), "8000000", N(1), "8000000", FOUND},
        {"BitrateNormal", USER, u"General", u"DvdBitRateNormal",
         [] { return Number(LEditModeBitrateValueSetting::GetNormalQualityBitrate()); }, "0", N(6000000),
         "6000000", N(1), "6000000", FOUND},
        {"BitrateLongTime", USER, u"General", u"DvdBitRateLongTime",
         [] {
             return Number(LEditModeBitrateValueSetting::GetBitrateByVideoQuality(
                 LEditModeBitrateValueSetting::LONG_TIME_QUALITY));
         },
         "0", N(4000000), "4000000", N(1), "4000000", FOUND},
        {"PreviewMenuLoopReduction", MACHINE, u"AuthoringEngine", u"ReductionTimeOfMenuLoopForPreviewing",
         [] { return Number(LDvdPreviewSetting::GetReductionMilliSecoOfMenuLoopForPreviewing()); }, "0",
         N(500), "500", N(700), "700", ONCE},
        {"FolderMenuCaptionProperty", USER, u"DvdTheme", u"EnableFolderMenuCaptionScroll",
         [] { return Bool(LFolderMenuCaptionScrollSetting::IsFolderMenuCaptionPropertyEnable()); }, "1", N(0),
         "0", N(1), "0", FOUND},
        {"HdvPreTranscode", USER, u"HDDisc", u"HDPreTranscode",
         [] { return Bool(LHdvSourceTranscodeSetting::IsPreTranscodeSetting()); }, "0", N(1), "1", N(0), "0",
         FOUND},
        {"HdFileCopier", USER, u"HDDisc", u"WithoutFileCopierProcess",
         [] { return Bool(LHdDiscSettings().IsProcPassFileCopierForDebug()); }, "1", N(1), "0", N(2), "1",
         NONE},
        {"HdVirtualCapacity", USER, u"HDDisc", u"DevidesInsertedMediaCapacityVirtually",
         [] {
             return Number(static_cast<unsigned long>(
                 LHdDiscSettings().GetVirtualInsertedMediaCapacityTimesForDebug()));
         },
         "0", N(3), "3", N(4), "4", NONE},
        {"HdSplitterInstaller", USER, u"HDDisc", u"HDDiscDataPath",
         [] { return HdDiscPath(&LHdDiscSettings::GetTSSplitterInstallerPath); }, "<unchanged>", T(u"/hd"),
         "/hd/KovoMpeg2tsSplitterInst", T(u"/x"), "/x/KovoMpeg2tsSplitterInst", NONE},
        {"HdReadMe", USER, u"HDDisc", u"HDDiscDataPath",
         [] { return HdDiscPath(&LHdDiscSettings::GetReadMe_txtPath); }, "<unchanged>", T(u"/hd"),
         "/hd/ReadMe.htm", T(u"/x"), "/x/ReadMe.htm", NONE},
        {"MpegCaptureEdit", USER, u"CamcorderIntake", u"UseMpegCaptureEdit",
         [] { return Bool(LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenEditMode()); }, "0", N(1), "1",
         N(0), "0", FOUND},
        {"MpegCaptureAuto", USER, u"CamcorderIntake", u"UseMpegCaptureAuto",
         [] { return Bool(LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenAutomaticMode()); }, "0", N(1),
         "1", N(0), "0", FOUND},
        {"MpegAlertEasyrun", USER, u"General", u"ShowMPEGCaptureAlertEasyrun",
         [] { return Bool(LDirectMpegCaptureSetting::ShouldShowAlertAboutMpegCapturingWhenEasyrun()); }, "1",
         N(0), "0", N(1), "1", ONCE},
        {"MpegAlertEdit", USER, u"General", u"ShowMPEGCaptureAlertEdit",
         [] { return Bool(LDirectMpegCaptureSetting::ShouldShowAlertAboutMpegCapturingWhenEdit()); }, "1",
         N(0), "0", N(1), "1", ONCE},
        {"RecDateStop", USER, u"CamcorderIntake", u"RecDateStop",
         [] { return Bool(LCamcorderIntakeSetting::IsRecDateStop()); }, "0", N(1), "1", N(0), "0", ONCE},
        {"RepairFrameInterval", USER, u"CamcorderIntake", u"ContinuingRepairFrameInterval",
         [] { return Number(LCamcorderIntakeSetting::GetContinuingRepairFrameInterval()); }, "10000", N(200),
         "200", N(300), "300", ONCE},
        {"RepairFrameCount", USER, u"CamcorderIntake", u"MaximumContinuingRepairFrameCount",
         [] { return Number(LCamcorderIntakeSetting::GetMaximumContinuingRepairFrameCount()); }, "5", N(7),
         "7", N(9), "9", ONCE},
        {"HdvDecodeQuality", USER, u"CamcorderIntake", u"HDVDecodeQuality",
         [] { return Number(LCamcorderIntakeSetting::GetHdvDecodeQuality()); }, "1", N(2), "2", N(7), "0",
         NONE},
        {"ForceRepair", USER, u"General", u"ForciblyRegulateMpegFiles",
         [] { return Bool(LMpegRepairSetting::IsForceRepairSetting()); }, "0", N(1), "1", N(0), "0", ONCE},
        {"StrongRepair", USER, u"General", u"MpegFileRegulationMode",
         [] { return Bool(LMpegRepairSetting::IsStrongRepairMode()); }, "0", N(1), "1", N(0), "0", ONCE},
        {"EasyrunVideo", USER, u"Easyrun", u"CreateVideo",
         [] { return Bool(LEasyrunImportSettings::GetCreatingVideoContentes()); }, "1", N(0), "0", N(1), "1",
         NONE},
        {"EasyrunStill", USER, u"Easyrun", u"CreateStill",
         [] { return Bool(LEasyrunImportSettings::GetCreatingStillContentes()); }, "0", N(1), "1", N(2), "0",
         NONE},
        {"EasyrunStillDrive", USER, u"Easyrun", u"StillDriveLetter",
         [] { return Text(LEasyrunImportSettings::GetStillDriveLetter()); }, "M", T(u"N"), "N", T(u"P"), "P",
         NONE},
        {"BuildHostExe", USER, u"General", u"AuthoringAppPath",
         [] { return Text(LBuildHostSetting::GetBuildHostExePath()); }, "", T(u"/opt/host"), "/opt/host",
         T(u"/opt/other"), "/opt/host", FOUND},
        {"BuildHostThemeIndex", USER, u"BuildHost", u"AuthoringThemeCategoryIndexFilePath",
         [] { return Text(LBuildHostSetting::GetAuthoringThemeCategoryIndexFilePath()); }, "", T(u"/i.xml"),
         "/i.xml", T(u"/j.xml"), "/i.xml", FOUND},
        {"SynchronousTimeOut", USER, u"BuildHost", u"SynchronousFunctionTimeOut",
         [] { return Number(LBuildHostSetting::GetSynchronousFunctionTimeOutMilliSec()); }, "2000", N(5), "5",
         N(6), "6", ONCE},
        {"UpdateMediaTimeOut", USER, u"BuildHost", u"UpdateMediaAsyncTimeOut",
         [] { return Number(LBuildHostSetting::GetUpdateMediaAsyncTimeOutMilliSec()); }, "20000", N(5), "5",
         N(6), "6", ONCE},
        {"CommunicationTimeOut", USER, u"BuildHost", u"CommunicationTimeOut",
         [] { return Number(LBuildHostSetting::GetBuildHostCommunicationTimeOutMilliSec()); }, "1000",
         N(5000), "5000", N(6), "6", ONCE},
        {"InitializeTimeOut", USER, u"BuildHost", u"InitializeTimeOut",
         [] { return Number(LBuildHostSetting::GetBuildHostInitializeTimeOutMilliSec()); }, "30000", N(5),
         "5", N(6), "6", ONCE},
        {"AliveCheck", USER, u"BuildHost", u"ApplicationAliveCheckInteralTime",
         [] { return Number(LBuildHostSetting::GetApplicationAliveCheckInteralTimeMilliSec()); }, "30000",
         N(5), "5", N(6), "6", ONCE},
        {"AliveCheckWriting", USER, u"BuildHost", u"ApplicationAliveCheckIntervalTimeInWriting",
         [] { return Number(LBuildHostSetting::GetApplicationAliveCheckIntervalTimeInWritingMilliSec()); },
         "70000", N(5), "5", N(6), "6", ONCE},
        {"SessionRemoveLevel", MACHINE, u"AuthoringEngine", u"SessionFolderRemoveLevel",
         [] { return Number(LAsSessionFolderRemoveSetting::GetAsSessionRemoveLevel()); }, "1", N(0), "0",
         N(2), "2", ONCE},
        {"ProjectEraserWindow", USER, nullptr, u"RlqPjEraserHwnd",
         [] { return Number(LProjectAdministrationChecker::GetHwndValue()); }, "0", N(1234), "1234", N(5678),
         "5678", NONE},
    };
    return cases;
}

// Test names in place of byte dumps.
template <class Case> void PrintCase(const Case& setting, std::ostream* out) {
    *out << setting.name;
}
// gtest finds PrintTo by argument-dependent lookup, so the overload has to stand in the namespace
// of the row type. Each row type needs an overload of its own; the shared text sits in PrintCase,
// which works for any type with a printable name member.
void PrintTo(const SettingCase& setting, std::ostream* out) {
    PrintCase(setting, out);
}

class SettingsTable : public testing::TestWithParam<SettingCase> {
protected:
    // LVideoTime holds the video system for the whole process, apart from the registry. It is set
    // back to unknown so that a row which touches it leaves nothing behind when tests share a
    // process.
    void TearDown() override { LVideoTime::SetVideoSystem(VS_UNKNOWN); }
};

// Empty store first, then two values stored behind the getter's back.
TEST_P(SettingsTable, DefaultWithAnEmptyStoreThenTheCacheRule) {
    const SettingCase& setting = GetParam();
    // This first call fills the cache of a CachedFirstCall getter with the default, which the
    // later expectations for that rule depend on.
    EXPECT_EQ(setting.get(), setting.missing);
    EXPECT_EQ(setting.get(), setting.missing) << "asking twice changes nothing";

    Put(setting, setting.first);
    // Only a getter that kept the default misses the value; the other two rules find it,
    // CachedWhenFound because a missing value was not kept.
    std::string afterFirst =
        setting.rule == CacheRule::CachedFirstCall ? setting.missing : setting.firstAnswer;
    EXPECT_EQ(setting.get(), afterFirst);

    Put(setting, setting.second);
    // The second value reaches uncached getters alone. Traced through the four steps, DriveIndex
    // answers 0, 0, 0, 0, the subtitle font size 24, 24, 30, 30, and the still drive letter M, M,
    // N, P.
    std::string afterSecond = setting.rule == CacheRule::ReadEveryCall ? setting.secondAnswer : afterFirst;
    EXPECT_EQ(setting.get(), afterSecond);
}

// A value stored before the first call is read; afterwards only uncached getters see a change.
TEST_P(SettingsTable, StoredValueIsReadThenKeptOrReadAgain) {
    const SettingCase& setting = GetParam();
    // Stored before the getter's first call, so both caching rules behave alike here: each keeps
    // firstAnswer. This is the test that shows a CachedFirstCall getter reads the store at all,
    // because the other one sees only its default.
    Put(setting, setting.first);
    EXPECT_EQ(setting.get(), setting.firstAnswer);

    Put(setting, setting.second);
    EXPECT_EQ(setting.get(),
              setting.rule == CacheRule::ReadEveryCall ? setting.secondAnswer : setting.firstAnswer);
}

// Uses the row's name as the test's name. gtest accepts only letters, digits and underscores there
// and refuses duplicates, so a new row needs a unique name in that form.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsTable, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SettingCase>& info) { return info.param.name; });

// A setter's effect: what the getter answers and what the user hive holds afterwards.
struct WriteCase {
    const char* name;
    std::function<void()> write;
    const char16_t* section;
    const char16_t* value;
    // Text form of the DWORD or string in the user hive, read past the getter and its cache.
    std::string stored;
    std::function<std::string()> get;
    // One text, even where get joins several answers; 12 is then the flag 1 followed by video
    // system 2.
    std::string answer;
};

// The stored text and the answer differ where a value is kept in the negative: choosing the
// contents stores TopMenuStart 1 and the top menu flag answers 0, and turning movie subtitles off
// stores NoNeedSubtitlesForMovie 1. Checking the store as well fixes the direction of such a flag;
// if setter and getter were both turned round, the answer alone would still look right.
const std::vector<WriteCase>& WriteCases() {
    static const std::vector<WriteCase> cases = {
        {"VideoSystemPal", [] { LVideoSystemSetting::SetVideoSystemToPal(); }, u"General", u"VideoMode", "1",
         [] { return Bool(LVideoSystemSetting::IsVideoSystemPal()) + Number(LVideoTime::GetVideoSystem()); },
         "12"},
        {"VideoSystemNtsc", [] { LVideoSystemSetting::SetVideoSystemToNtsc(); }, u"General", u"VideoMode",
         "0",
         [] {
             // Joined to 1 and 480: the flag and the NTSC line count. The resolution follows the
             // saved mode.
             return Bool(LVideoSystemSetting::IsVideoSystemNtsc()) +
                    Number(LVideoSystemSetting::GetResolution());
         },
         "1480"},
        {"DriveIndex", [] { EXPECT_TRUE(LWritingSetting::SetDriveIndex(2, 4)); }, u"General",
         u"DriveLetterSetting", "4",
         [] {
             // One call stores two values. The row's own columns check the letter 4; the 2 stored
             // for the index is checked here, last in 242, after the index and letter as the
             // getters give them.
             return Number(LWritingSetting::GetDriveIndex()) + Number(LWritingSetting::GetDriveLetter()) +
                    StoredValue(Hive::User, u"General", u"DriveSetting");
         },
         "242"},
        {"BurningQuickly", [] { LDvdBuringSetting::SetBurningOneMoreDiskQuickly(true); }, u"General",
         u"BurningOneMoreDiskQuickly", "1",
         [] { return Bool(LDvdBuringSetting::IsBurningOneMoreDiskQuickly()); }, "1"},
        {"FirstPlayContents", [] { LFirstPlaySetting::SetFirstPlayPriorityToContentsPlay(); },
         u"DvdAttributes", u"TopMenuStart", "1", [] { return Bool(LFirstPlaySetting::IsFirstPlayTopMenu()); },
         "0"},
        {"FirstPlayTopMenu", [] { LFirstPlaySetting::SetFirstPlayToTopMenu(); }, u"DvdAttributes",
         u"TopMenuStart", "0", [] { return Bool(LFirstPlaySetting::IsFirstPlayTopMenu()); }, "1"},
        {"SuperChapter", [] { LSuperChapterTimeIntervalSetting::SetValue(30); }, u"General",
         u"ChapterInterval", "30", [] { return Number(LSuperChapterTimeIntervalSetting::GetValue()); }, "30"},
        {"ForceBilingual", [] { LAudioModeSetting::SetForceBilingual(true); }, u"General", u"ForceBilingual",
         "1", [] { return Bool(LAudioModeSetting::IsForceBilingual()); }, "1"},
        {"HideMovieSubtitle", [] { LDvdSubTitlesSetting::SetDisplayMovieSubtitle(false); }, u"DvdAttributes",
         u"NoNeedSubtitlesForMovie", "1",
         [] { return Bool(LDvdSubTitlesSetting::ShouldDisplayMovieSubtitle()); }, "0"},
        {"CaptionNoChange", [] { LFolderMenuCaptionScrollSetting::SetFolderMenuCaptionPropertyNoChange(); },
         u"DvdTheme", u"EnableFolderMenuCaptionScroll", "0",
         [] { return Bool(LFolderMenuCaptionScrollSetting::IsFolderMenuCaptionPropertyEnable()); }, "0"},
        {"CaptionScroll", [] { LFolderMenuCaptionScrollSetting::SetFolderMenuCaptionScrollEnable(); },
         u"DvdTheme", u"EnableFolderMenuCaptionScroll", "1",
         [] { return Bool(LFolderMenuCaptionScrollSetting::IsFolderMenuCaptionPropertyEnable()); }, "0"},
        {"PreTranscode", [] { LHdvSourceTranscodeSetting::SetPreTrancodeSetting(); }, u"HDDisc",
         u"HDPreTranscode", "1", [] { return Bool(LHdvSourceTranscodeSetting::IsPreTranscodeSetting()); },
         "1"},
        {"PostTranscode", [] { LHdvSourceTranscodeSetting::SetPostTranscodeSetting(); }, u"HDDisc",
         u"HDPreTranscode", "0", [] { return Bool(LHdvSourceTranscodeSetting::IsPreTranscodeSetting()); },
         "0"},
        {"WriteVideoTs", [] { EXPECT_TRUE(LHdDiscSettings().SetWrittingVIDEO_TS(true)); }, u"HDDisc",
         u"CreateVideoTS", "1", [] { return Bool(LHdDiscSettings().IsWrittingVIDEO_TS()); }, "0"},
        {"MpegCaptureEdit", [] { LDirectMpegCaptureSetting::UseMpegCaptureWhenEditMode(); },
         u"CamcorderIntake", u"UseMpegCaptureEdit", "1",
         [] { return Bool(LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenEditMode()); }, "1"},
        {"DvCaptureAuto", [] { LDirectMpegCaptureSetting::UseDvCaptureWhenAutomaticMode(); },
         u"CamcorderIntake", u"UseMpegCaptureAuto", "0",
         [] { return Bool(LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenAutomaticMode()); }, "0"},
        {"AlertEditOffThenOn",
         [] {
             // The alert is on by default, so it is turned off first; the second call then has to
             // change both the stored 0 and the answer.
             LDirectMpegCaptureSetting::SetShowAlertAboutMpegCapturingWhenEdit(false);
             LDirectMpegCaptureSetting::SetShowAlertAboutMpegCapturingWhenEdit(true);
         },
         u"General", u"ShowMPEGCaptureAlertEdit", "1",
         [] { return Bool(LDirectMpegCaptureSetting::ShouldShowAlertAboutMpegCapturingWhenEdit()); }, "1"},
        {"AlertEasyrunOff",
         [] { LDirectMpegCaptureSetting::SetShowAlertAboutMpegCapturingWhenEasyrun(false); }, u"General",
         u"ShowMPEGCaptureAlertEasyrun", "0",
         [] { return Bool(LDirectMpegCaptureSetting::ShouldShowAlertAboutMpegCapturingWhenEasyrun()); }, "0"},
        {"RecDateStop", [] { LCamcorderIntakeSetting::SetRecDateStop(true); }, u"CamcorderIntake",
         u"RecDateStop", "1", [] { return Bool(LCamcorderIntakeSetting::IsRecDateStop()); }, "1"},
        {"RepairInterval", [] { LCamcorderIntakeSetting::SetContinuingRepairFrameInterval(123); },
         u"CamcorderIntake", u"ContinuingRepairFrameInterval", "123",
         [] { return Number(LCamcorderIntakeSetting::GetContinuingRepairFrameInterval()); }, "123"},
        {"RepairCount", [] { LCamcorderIntakeSetting::SetMaximumContinuingRepairFrameCount(8); },
         u"CamcorderIntake", u"MaximumContinuingRepairFrameCount", "8",
         [] { return Number(LCamcorderIntakeSetting::GetMaximumContinuingRepairFrameCount()); }, "8"},
        {"HdvDecodeQuality",
         [] { LCamcorderIntakeSetting::SetHdvDecodeQuality(LCamcorderIntakeSetting::HDV_DECODE_QUALITY_2); },
         u"CamcorderIntake", u"HDVDecodeQuality", "2",
         [] { return Number(LCamcorderIntakeSetting::GetHdvDecodeQuality()); }, "2"},
        {"ForceRepair", [] { LMpegRepairSetting::SetForceRepairOption(true); }, u"General",
         u"ForciblyRegulateMpegFiles", "1", [] { return Bool(LMpegRepairSetting::IsForceRepairSetting()); },
         "1"},
        {"StrongRepair", [] { LMpegRepairSetting::SetStrongRepairMode(true); }, u"General",
         u"MpegFileRegulationMode", "1", [] { return Bool(LMpegRepairSetting::IsStrongRepairMode()); }, "1"},
        {"EasyrunVideoOff", [] { LEasyrunImportSettings::SetCreatingVideoContents(false); }, u"Easyrun",
         u"CreateVideo", "0", [] { return Bool(LEasyrunImportSettings::GetCreatingVideoContentes()); }, "0"},
        {"EasyrunStillOn", [] { LEasyrunImportSettings::SetCreatingStillContents(true); }, u"Easyrun",
         u"CreateStill", "1", [] { return Bool(LEasyrunImportSettings::GetCreatingStillContentes()); }, "1"},
        {"EasyrunStillDrive", [] { LEasyrunImportSettings::SetStillDriveLetter(LString(u"Q")); }, u"Easyrun",
         u"StillDriveLetter", "Q", [] { return Text(LEasyrunImportSettings::GetStillDriveLetter()); }, "Q"},
    };
    return cases;
}

void PrintTo(const WriteCase& setting, std::ostream* out) {
    PrintCase(setting, out);
}

class SettingsWrite : public testing::TestWithParam<WriteCase> {
protected:
    // Choosing PAL or NTSC in a row also sets LVideoTime, as the 2 in the first row's answer
    // shows, and that would outlast the test.
    void TearDown() override { LVideoTime::SetVideoSystem(VS_UNKNOWN); }
};

// The setter runs before any getter, with the caches unread. The store is checked directly first,
// so a setter that changed only its cache fails even if the getter's answer is right.
TEST_P(SettingsWrite, SetterSavesForTheUserAndTheGetterAnswersIt) {
    const WriteCase& write = GetParam();
    write.write();
    EXPECT_EQ(StoredValue(Hive::User, write.section, write.value), write.stored);
    EXPECT_EQ(write.get(), write.answer);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsWrite, testing::ValuesIn(WriteCases()),
                         [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// Temporary overrides change only the running process: the stored value stays as it was.
struct OverrideCase {
    const char* name;
    const char16_t* section;
    const char16_t* value;
    uint32_t stored; // stored before the override
    std::function<void()> override;
    std::function<std::string()> get;
    std::string answer;
};

// Each row's answer differs from what its stored value alone would give, so an override without
// effect fails. For FirstPlay the stored 0 alone would answer 1.
const std::vector<OverrideCase>& OverrideCases() {
    static const std::vector<OverrideCase> cases = {
        {"VideoSystem", u"General", u"VideoMode", 0,
         [] { LVideoSystemSetting::SetVideoSystemToNtscTemporary(false); },
         [] {
             // Stored is 0, NTSC; the override with false turns to PAL. The flag 1, video system 2
             // and frame rate 2500 join to 122500, so all three follow the override together.
             return Bool(LVideoSystemSetting::IsVideoSystemPal()) + Number(LVideoTime::GetVideoSystem()) +
                    Number(LVideoSystemSetting::GetFrameRate());
         },
         "122500"},
        {"DriveIndex", u"General", u"DriveSetting", 1,
         [] { EXPECT_TRUE(LWritingSetting::SetDriveIndexTemporary(5, 6)); },
         [] { return Number(LWritingSetting::GetDriveIndex()) + Number(LWritingSetting::GetDriveLetter()); },
         "56"},
        {"BurningQuicklyForBuildHost", u"General", u"BurningOneMoreDiskQuickly", 0,
         [] { LDvdBuringSetting::SetBurningOneMoreDiskQuicklyForBuildHost(true); },
         [] { return Bool(LDvdBuringSetting::IsBurningOneMoreDiskQuickly()); }, "1"},
        {"FirstPlay", u"DvdAttributes", u"TopMenuStart", 0,
         [] { LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(false); },
         [] { return Bool(LFirstPlaySetting::IsFirstPlayTopMenu()); }, "0"},
        {"ForceBilingual", u"General", u"ForceBilingual", 0,
         [] { LAudioModeSetting::SetForceBilingualTemporary(true); },
         [] { return Bool(LAudioModeSetting::IsForceBilingual()); }, "1"},
    };
    return cases;
}

void PrintTo(const OverrideCase& setting, std::ostream* out) {
    PrintCase(setting, out);
}

class SettingsOverride : public testing::TestWithParam<OverrideCase> {
protected:
    void TearDown() override { LVideoTime::SetVideoSystem(VS_UNKNOWN); }
};

TEST_P(SettingsOverride, ChangesTheAnswerButNotTheStore) {
    const OverrideCase& setting = GetParam();
    PutDword(Hive::User, setting.section, setting.value, setting.stored);
    // The override comes before the first read, so the getters must not go back to the store for
    // their first answer.
    setting.override();
    EXPECT_EQ(setting.get(), setting.answer);
    // Reads the hive directly; a getter would answer with the override.
    EXPECT_EQ(StoredValue(Hive::User, setting.section, setting.value), std::to_string(setting.stored));
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsOverride, testing::ValuesIn(OverrideCases()),
                         [](const testing::TestParamInfo<OverrideCase>& info) { return info.param.name; });

// Masks and clamps: one stored value, the answer.
struct ClampCase {
    const char* name;
    const char16_t* section;
    const char16_t* value;
    uint32_t stored;
    // Numbers are enough here, so the answers stay unsigned long and flags are cast to 0 or 1.
    std::function<unsigned long()> get;
    unsigned long answer;
};

// The font style keeps its low three bits: 13 is 8 + 4 + 1 and gives 5, 7 stays 7, and 8 alone
// gives 0. The decode quality is not cut to the nearest limit: 3 and 0xFFFFFFFF both answer 0,
// although 2 is accepted in the table above. A flag of 2 for HDPreTranscode reads as off, where 1
// is on.
const std::vector<ClampCase>& ClampCases() {
    static const std::vector<ClampCase> cases = {
        {"FontStyle13", u"DvdAttributes", u"\\SubtitlesFontStyle", 13,
         [] { return LDvdSubTitlesSetting::GetFontStyle(); }, 5},
        {"FontStyle7", u"DvdAttributes", u"\\SubtitlesFontStyle", 7,
         [] { return LDvdSubTitlesSetting::GetFontStyle(); }, 7},
        {"FontStyle8", u"DvdAttributes", u"\\SubtitlesFontStyle", 8,
         [] { return LDvdSubTitlesSetting::GetFontStyle(); }, 0},
        {"HdvQuality0", u"CamcorderIntake", u"HDVDecodeQuality", 0,
         [] { return static_cast<unsigned long>(LCamcorderIntakeSetting::GetHdvDecodeQuality()); }, 0},
        {"HdvQuality3", u"CamcorderIntake", u"HDVDecodeQuality", 3,
         [] { return static_cast<unsigned long>(LCamcorderIntakeSetting::GetHdvDecodeQuality()); }, 0},
        {"HdvQualityHuge", u"CamcorderIntake", u"HDVDecodeQuality", 0xFFFFFFFF,
         [] { return static_cast<unsigned long>(LCamcorderIntakeSetting::GetHdvDecodeQuality()); }, 0},
        {"BitrateQuality4", u"General", u"DvdBitRateHigh", 8000000,
         [] {
             // Quality 4 gets no bitrate, and 0 is answered although a high bitrate is stored:
             // such a quality does not fall back to a neighbour.
             return LEditModeBitrateValueSetting::GetBitrateByVideoQuality(
                 static_cast<LEditModeBitrateValueSetting::VideoQuality>(4));
         },
         0},
        {"VideoModeOther", u"General", u"VideoMode", 5,
         [] {
             // Both questions are asked because neither is the opposite of the other. Mode 5
             // answers no to both, so code must not take PAL for granted when NTSC is denied.
             return static_cast<unsigned long>(LVideoSystemSetting::IsVideoSystemNtsc() ||
                                               LVideoSystemSetting::IsVideoSystemPal());
         },
         0},
        {"HdvPreTranscodeTwo", u"HDDisc", u"HDPreTranscode", 2,
         [] { return static_cast<unsigned long>(LHdvSourceTranscodeSetting::IsPreTranscodeSetting()); }, 0},
    };
    return cases;
}

void PrintTo(const ClampCase& setting, std::ostream* out) {
    PrintCase(setting, out);
}

class SettingsClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(SettingsClamp, StoredValueIsMaskedOrClamped) {
    const ClampCase& setting = GetParam();
    // Stored before the only call, since the font style is kept from the first read on.
    PutDword(Hive::User, setting.section, setting.value, setting.stored);
    EXPECT_EQ(setting.get(), setting.answer);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsClamp, testing::ValuesIn(ClampCases()),
                         [](const testing::TestParamInfo<ClampCase>& info) { return info.param.name; });

// A stored 0 in a non-zero cache is answered and read again on the next call.
struct ZeroCase {
    const char* name;
    const char16_t* section;
    const char16_t* value;
    std::function<unsigned long()> get;
};

// A stored 0 behaves differently from a missing value. Missing, the repair interval answers 10000,
// the repair count 5 and the communication timeout 1000, and these defaults are kept; a stored 0
// is answered as 0 and not kept. The font size and the chapter interval are read again in both
// cases.
const std::vector<ZeroCase>& ZeroCases() {
    static const std::vector<ZeroCase> cases = {
        {"RepairInterval", u"CamcorderIntake", u"ContinuingRepairFrameInterval",
         [] { return LCamcorderIntakeSetting::GetContinuingRepairFrameInterval(); }},
        {"RepairCount", u"CamcorderIntake", u"MaximumContinuingRepairFrameCount",
         [] { return LCamcorderIntakeSetting::GetMaximumContinuingRepairFrameCount(); }},
        {"CommunicationTimeOut", u"BuildHost", u"CommunicationTimeOut",
         [] { return LBuildHostSetting::GetBuildHostCommunicationTimeOutMilliSec(); }},
        {"FontSize", u"DvdAttributes", u"SubTitlesFontSize",
         [] { return LDvdSubTitlesSetting::GetFontSize(); }},
        {"ChapterInterval", u"General", u"ChapterInterval",
         [] { return LSuperChapterTimeIntervalSetting::GetValue(); }},
    };
    return cases;
}

void PrintTo(const ZeroCase& setting, std::ostream* out) {
    PrintCase(setting, out);
}

class SettingsZero : public testing::TestWithParam<ZeroCase> {};

TEST_P(SettingsZero, StoredZeroIsReadAgain) {
    const ZeroCase& setting = GetParam();
    PutDword(Hive::User, setting.section, setting.value, 0);
    // The stored 0 is answered as it is and does not turn into the default, such as 24 for the
    // font size.
    EXPECT_EQ(setting.get(), 0u);
    PutDword(Hive::User, setting.section, setting.value, 50);
    // The 0 was not kept, so the next call goes to the store again and keeps the 50 it finds; the
    // 60 comes too late.
    EXPECT_EQ(setting.get(), 50u);
    PutDword(Hive::User, setting.section, setting.value, 60);
    EXPECT_EQ(setting.get(), 50u) << "a non-zero value is cached";
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsZero, testing::ValuesIn(ZeroCases()),
                         [](const testing::TestParamInfo<ZeroCase>& info) { return info.param.name; });

// Reads look in the user hive first and then in the machine hive; saves go to the user hive alone,
// so the machine's 20 is untouched by a SetValue of 60. The drive letter serves for the second
// half because it is read on each call, which makes the fallback visible step by step: M by
// default, K from the machine, R from the user.
TEST(SettingsStoreTest, MachineValueIsFoundUntilTheUsersOwnIsSaved) {
    PutDword(Hive::Machine, u"General", u"ChapterInterval", 20);
    EXPECT_EQ(LSuperChapterTimeIntervalSetting::GetValue(), 20u);
    LSuperChapterTimeIntervalSetting::SetValue(60);
    EXPECT_EQ(StoredValue(Hive::User, u"General", u"ChapterInterval"), "60");
    EXPECT_EQ(StoredValue(Hive::Machine, u"General", u"ChapterInterval"), "20");
    EXPECT_EQ(LEasyrunImportSettings::GetStillDriveLetter(), LString(u"M"));
    PutText(Hive::Machine, u"Easyrun", u"StillDriveLetter", u"K");
    EXPECT_EQ(LEasyrunImportSettings::GetStillDriveLetter(), LString(u"K"));
    LEasyrunImportSettings::SetStillDriveLetter(LString(u"R"));
    EXPECT_EQ(LEasyrunImportSettings::GetStillDriveLetter(), LString(u"R"));
}

// The stored type must match the one the getter asks for, and nothing is converted. A DWORD 7 in
// place of a text gives the default M, and the text 1 in place of a DWORD gives the default, which
// is off.
TEST(SettingsStoreTest, TextStoredAsNumberCountsAsMissing) {
    PutDword(Hive::User, u"Easyrun", u"StillDriveLetter", 7);
    EXPECT_EQ(LEasyrunImportSettings::GetStillDriveLetter(), LString(u"M"));
    PutText(Hive::User, u"Easyrun", u"CreateStill", u"1");
    EXPECT_FALSE(LEasyrunImportSettings::GetCreatingStillContentes());
}

TEST(SettingsStoreTest, MissingFontSizeIsReadEveryTime) {
    EXPECT_EQ(LDvdSubTitlesSetting::GetFontSize(), 24u);
    // The second call matters: if it kept the default 24, the 18 stored afterwards would go
    // unseen.
    EXPECT_EQ(LDvdSubTitlesSetting::GetFontSize(), 24u);
    PutDword(Hive::User, u"DvdAttributes", u"SubTitlesFontSize", 18);
    EXPECT_EQ(LDvdSubTitlesSetting::GetFontSize(), 18u);
}

TEST(SettingsStoreTest, SettingTheQuickCopyFlagBeforeTheFirstReadIsStillRead) {
    // The setter updates a cache only once it was read; the stored value is what a first read finds.
    LDvdBuringSetting::SetBurningOneMoreDiskQuickly(true);
    // Reads the store for the first time and keeps the answer, so the 0 put straight into the hive
    // on the next line has no effect.
    EXPECT_TRUE(LDvdBuringSetting::IsBurningOneMoreDiskQuickly());
    PutDword(Hive::User, u"General", u"BurningOneMoreDiskQuickly", 0);
    EXPECT_TRUE(LDvdBuringSetting::IsBurningOneMoreDiskQuickly());
    // The cache has been read by now, so this call updates it along with the store; writing the
    // store alone would leave the answer at true.
    LDvdBuringSetting::SetBurningOneMoreDiskQuickly(false);
    EXPECT_FALSE(LDvdBuringSetting::IsBurningOneMoreDiskQuickly());
}

// The last folder comes from LVideoTime, the process's video system, and not from the saved
// VideoMode, which this test never stores.
TEST(SettingsStoreTest, HdVideoTsPathFollowsTheProcessVideoSystem) {
    LString path(u"<unchanged>");
    PutText(Hive::User, u"HDDisc", u"HDDiscDataPath", u"/d/HD");
    // The data path is present, yet the call fails and leaves the text alone, since no NTSC or PAL
    // folder can be named.
    EXPECT_FALSE(LHdDiscSettings().GetVIDEO_TSPath(path)) << "no video system chosen";
    EXPECT_EQ(path, LString(u"<unchanged>"));
    LVideoTime::SetVideoSystem(VS_PAL);
    EXPECT_TRUE(LHdDiscSettings().GetVIDEO_TSPath(path));
    EXPECT_EQ(path, LString(u"/d/HD/HDVideoImage/PAL"));
    LVideoTime::SetVideoSystem(VS_NTSC);
    EXPECT_TRUE(LHdDiscSettings().GetVIDEO_TSPath(path));
    EXPECT_EQ(path, LString(u"/d/HD/HDVideoImage/NTSC"));
    // A plain TEST has no TearDown to do this, so the process state is put back by hand.
    LVideoTime::SetVideoSystem(VS_UNKNOWN);
}

// Nothing is stored for it: the drive letter is the only input, and backslashes come out, unlike
// the forward slashes that join the HD disc paths above.
TEST(SettingsStoreTest, ProjectPathOnDiscIsInDriveForm) {
    LString path;
    LWritingSetting::GetProjectFilePathOnDvd(u'E', path);
    EXPECT_EQ(path, LString(u"E:\\Reel\\OnDisc.rlq"));
}

} // namespace
