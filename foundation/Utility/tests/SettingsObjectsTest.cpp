// The installed-content settings, the version-aware accessors and companion-product detection, all
// over the test's own registry hives.
#include "SettingsTestSupport.h"

#include "Utility/LBrumelSetting.h"
#include "Utility/LCurrentVersionRegistryReader.h"
#include "Utility/LCurrentVersionRegistryWriter.h"
#include "Utility/LDvdThemeSetting.h"
#include "Utility/LFolderNameLoader.h"
#include "Utility/LGuid.h"
#include "Utility/LHarbora.h"
#include "Utility/LMP4Setting.h"
#include "Utility/LPreviewDummyVideoSetting.h"
#include "Utility/LSlideShowSetting.h"
#include "Utility/LVideoTime.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LStringArray.h"
#include "TestSupport/ScratchFolder.h"
#include "VideoSystemFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;
using SettingsTesting::Hive;
using SettingsTesting::PutDword;
using SettingsTesting::PutDwordAt;
using SettingsTesting::PutText;
using SettingsTesting::PutTextAt;
using SettingsTesting::StoredValue;

// Theme values come from two hives. The folder is read from the machine hive alone, while the
// selected theme is looked up for the user first and in the machine hive after that. Saving a
// choice writes to the user hive, so the installer's default stays readable through
// LoadDefaultThemeGuidString.
TEST(DvdThemeSettingTest, InstallerDefaultsComeFromTheMachineAndTheChoiceFromTheUser) {
    PutText(Hive::Machine, u"DvdTheme", u"ThemeFolder", u"/usr/share/themes");
    PutText(Hive::Machine, u"DvdTheme", u"SelectedTheme", u"{DEFAULT}");
    PutDword(Hive::Machine, u"DvdTheme", u"ShakeDuration", 1500);
    PutText(Hive::User, u"DvdTheme", u"ThemeFolder", u"/home/ignored");
    LDvdThemeSetting theme;
    LString text;
    ASSERT_TRUE(theme.LoadThemeDataFolderPath(text));
    EXPECT_EQ(text, LString(u"/usr/share/themes")) << "machine only";
    unsigned long duration = 0;
    EXPECT_TRUE(theme.LoadShakeDuration(&duration));
    EXPECT_EQ(duration, 1500u);
    EXPECT_FALSE(theme.LoadShakeOutCount(&duration));

    ASSERT_TRUE(theme.LoadSelectedThemeGuidString(text));
    EXPECT_EQ(text, LString(u"{DEFAULT}")) << "the user's choice falls back to the installer's default";
    EXPECT_TRUE(theme.SaveSelectedThemeGuidString(LString(u"{MINE}")));
    ASSERT_TRUE(theme.LoadSelectedThemeGuidString(text));
    EXPECT_EQ(text, LString(u"{MINE}"));
    ASSERT_TRUE(theme.LoadDefaultThemeGuidString(text));
    EXPECT_EQ(text, LString(u"{DEFAULT}"));
    EXPECT_EQ(StoredValue(Hive::User, u"DvdTheme", u"SelectedTheme"), "{MINE}");
}

// The path is the theme folder joined to the map's file name. With the file name missing the call
// fails and also empties the caller's text, so an old path cannot be mistaken for a result.
TEST(DvdThemeSettingTest, ExchangeMapPathNeedsBothValues) {
    PutText(Hive::Machine, u"DvdTheme", u"ThemeFolder", u"/themes");
    LDvdThemeSetting theme;
    LString path(u"old");
    EXPECT_FALSE(theme.LoadThemeCategoryExchangeMapFilePath(path));
    EXPECT_TRUE(path.IsEmpty());
    PutText(Hive::Machine, u"DvdTheme", u"ThemeCategoryExchangeMapFileName", u"map.xml");
    EXPECT_TRUE(theme.LoadThemeCategoryExchangeMapFilePath(path));
    EXPECT_EQ(path, LString(u"/themes/map.xml"));
}

// The return value says whether a text was found, not whether it was a GUID: malformed text
// answers true with the null GUID. A caller that needs a usable transition must check the GUID
// itself.
TEST(SlideShowSettingTest, TransitionGuidIsParsedOrNull) {
    LSlideShowSetting slideShow;
    GUID guid{};
    // A non-zero field makes the GUID non-null beforehand, so the null result must have been
    // written by the call.
    guid.Data1 = 7;
    EXPECT_FALSE(slideShow.LoadDefaultTransitionGuid(guid));
    EXPECT_TRUE(LGuid(guid).IsNullGuid()) << "a missing text gives the null GUID";

    PutText(Hive::Machine, u"SlideShow", u"TransitionGuid", u"not a guid");
    guid.Data1 = 7;
    EXPECT_TRUE(slideShow.LoadDefaultTransitionGuid(guid));
    EXPECT_TRUE(LGuid(guid).IsNullGuid());

    PutText(Hive::Machine, u"SlideShow", u"TransitionGuid", u"{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_TRUE(slideShow.LoadDefaultTransitionGuid(guid));
    EXPECT_EQ(LGuid(guid).GetGuidString(), LString(u"{00112233-4455-6677-8899-AABBCCDDEEFF}"));

    PutDword(Hive::Machine, u"SlideShow", u"SlideShowDurationTime", 4000);
    unsigned long duration = 0;
    EXPECT_TRUE(slideShow.LoadDefaultDurationTime(&duration));
    EXPECT_EQ(duration, 4000u);
    LString still;
    EXPECT_FALSE(slideShow.LoadSampleStill01(still));
}

// The name is a word, a space and the number. Without an installed word it is Movie or SlideShow;
// FolderNameMovie in the machine hive replaces the first, and is looked up again on the next call,
// since the default answered before does not stick.
TEST(FolderNameLoaderTest, DefaultOrInstalledNameAndTheNumber) {
    LFolderNameLoader loader;
    LString name;
    EXPECT_TRUE(loader.LoadMovieFolderName(name, 3));
    EXPECT_EQ(name, LString(u"Movie 3"));
    EXPECT_TRUE(loader.LoadStillFolderName(name, 12));
    EXPECT_EQ(name, LString(u"SlideShow 12"));
    PutText(Hive::Machine, u"General", u"FolderNameMovie", u"Clip");
    EXPECT_TRUE(loader.LoadMovieFolderName(name, 3));
    EXPECT_EQ(name, LString(u"Clip 3"));
    // 4000000000 is above 2147483647, and as a signed 32-bit number it would read as -294967296.
    EXPECT_TRUE(loader.LoadMovieFolderName(name, 4000000000u));
    EXPECT_EQ(name, LString(u"Clip 4000000000")) << "large numbers never read as negative";
}

class PreviewDummyVideoTest : public Testing::VideoSystemTest {};

// A null file is not kept, so the lookup is repeated until folder and file name are both stored.
// The first real file is then kept, which is why the video mode has to be in place before that
// call.
TEST_F(PreviewDummyVideoTest, NullUntilTheFolderIsNamedThenKept) {
    EXPECT_TRUE(LPreviewDummyVideoSetting::GetWideDummyFile().IsNullFile());
    const std::string folder = TestSupport::MakeScratchFolder("preview");
    PutText(Hive::User, u"Preview", u"WideNtsc", u"wide_ntsc.mpg");
    PutText(Hive::User, u"Preview", u"WidePal", u"wide_pal.mpg");
    EXPECT_TRUE(LPreviewDummyVideoSetting::GetWideDummyFile().IsNullFile())
        << "tried again, folder still missing";
    PutText(Hive::User, u"Preview", u"PreviewFolderPath", Os::FromNativePath(folder));

    // Mode 1 is PAL. Both wide names are stored, so the PAL file can only come from the mode.
    PutDword(Hive::User, u"General", u"VideoMode", 1);
    const LFile& pal = LPreviewDummyVideoSetting::GetWideDummyFile();
    ASSERT_FALSE(pal.IsNullFile());
    EXPECT_EQ(pal.GetFileName(), LString(u"wide_pal.mpg"));
    EXPECT_TRUE(LFileUtility::IsFileExist(pal.GetPathName())) << "the file is made when missing";

    PutText(Hive::User, u"Preview", u"WidePal", u"other.mpg");
    // Equal addresses show that the same object is handed out again, so the reference taken above
    // still names the current file.
    EXPECT_EQ(&LPreviewDummyVideoSetting::GetWideDummyFile(), &pal) << "kept for the process";
    EXPECT_EQ(LPreviewDummyVideoSetting::GetWideDummyFile().GetFileName(), LString(u"wide_pal.mpg"));
    // Each kind of dummy has a name of its own; with none stored for full D1 the result is null
    // although the folder is known.
    EXPECT_EQ(LPreviewDummyVideoSetting::GetFullD1DummyFile(true).IsNullFile(), true);
}

TEST_F(PreviewDummyVideoTest, WithoutASavedModeTheNtscFileIsTaken) {
    const std::string folder = TestSupport::MakeScratchFolder("preview");
    PutText(Hive::User, u"Preview", u"PreviewFolderPath", Os::FromNativePath(folder));
    PutText(Hive::User, u"Preview", u"WideNtsc", u"wide_ntsc.mpg");
    PutText(Hive::User, u"Preview", u"Mpeg1Ntsc", u"m1.mpg");
    EXPECT_EQ(LPreviewDummyVideoSetting::GetWideDummyFile().GetFileName(), LString(u"wide_ntsc.mpg"));
    EXPECT_EQ(LPreviewDummyVideoSetting::GetMpeg1File().GetFileName(), LString(u"m1.mpg"));
    EXPECT_TRUE(LPreviewDummyVideoSetting::GetHalfD1DummyFile(false).IsNullFile());
}

const std::u16string kVersionRoot = u"Software\\Kovo Corporation\\Reelcraft 2";

// The current version is a value in the version root that names the sub-key to use. The 2.4 key
// exists here but nothing points to it, so reads find nothing. The reader treats that quietly,
// leaving the caller's array as it was; the writer throws from its constructor, before a Save
// could go to a wrong key.
TEST(CurrentVersionRegistryTest, WithoutTheVersionNothingIsReadAndTheWriterRefuses) {
    PutDwordAt(Hive::Machine, kVersionRoot + u"\\2.4\\Sub", u"Value", 5);
    LCurrentVersionRegistryReader reader(LString(u"\\Sub"));
    unsigned long number = 0;
    EXPECT_FALSE(reader.Load(LString(u"Value"), number));
    LStringArray names;
    names.AddString(LString(u"kept"));
    reader.EnumKeyNames(names);
    EXPECT_EQ(names.GetCount(), 1u);
    EXPECT_TRUE(LCurrentVersionRegistryReader::GetKeyNameUnderCurrentVersion(LString(u"\\Sub")).IsEmpty());
    Testing::ExpectThrowWithMessage<IllegalStateException>(
        [] { LCurrentVersionRegistryWriter writer(LString(u"\\Sub")); },
        "LCurrentVersionRegistryWriter::LCurrentVersionRegistryWriter");
}

TEST(CurrentVersionRegistryTest, ReadsAndWritesBelowTheCurrentVersion) {
    PutTextAt(Hive::Machine, kVersionRoot, u"CURRENTVERSION", u"2.4");
    PutDwordAt(Hive::Machine, kVersionRoot + u"\\2.4\\Sub", u"Value", 5);
    // A key below Sub, there for the enumeration; Sub's own value is not among the names.
    PutDwordAt(Hive::Machine, kVersionRoot + u"\\2.4\\Sub\\Child", u"X", 1);
    // The name comes without the leading Software key.
    EXPECT_EQ(LCurrentVersionRegistryReader::GetKeyNameUnderCurrentVersion(LString(u"\\Sub")),
              LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\Sub"));
    LCurrentVersionRegistryReader reader(LString(u"\\Sub"));
    unsigned long number = 0;
    ASSERT_TRUE(reader.Load(LString(u"Value"), number));
    EXPECT_EQ(number, 5u);
    LStringArray names;
    reader.EnumKeyNames(names);
    ASSERT_EQ(names.GetCount(), 1u);
    EXPECT_EQ(names.GetString(0), LString(u"Child"));

    // The writer reads the user hive first and falls back to the machine hive, so it answers 5
    // before the save and 9 after it. Its save lands in the user hive, and the machine's 5 stays
    // for the reader.
    LCurrentVersionRegistryWriter writer(LString(u"\\Sub"));
    ASSERT_TRUE(writer.Load(LString(u"Value"), number)) << "user first, the machine's value";
    EXPECT_TRUE(writer.Save(LString(u"Value"), 9UL));
    ASSERT_TRUE(writer.Load(LString(u"Value"), number));
    EXPECT_EQ(number, 9u);
    EXPECT_TRUE(reader.Load(LString(u"Value"), number));
    EXPECT_EQ(number, 5u) << "the reader stays machine only";
}

// IsInstalled and IsEnabledLive keep their first answer for the process, a negative one included.
// The tests of this suite store different states and therefore need a process each; run one after
// another in a single process, the first answer would decide the rest.
TEST(CompanionProductTest, NothingInstalled) {
    EXPECT_FALSE(LHarbora::IsInstalled());
    EXPECT_FALSE(LHarbora::IsSettledArea());
    EXPECT_TRUE(LHarbora::GetVersion().IsEmpty());
    EXPECT_FALSE(LBrumelSetting::IsInstalled());
    EXPECT_FALSE(LBrumelSetting::IsEnabledLive());
    EXPECT_FALSE(LMP4Setting::IsInstalledMP4SharedLibrary());
    // Read once: a later installation is not seen by this process.
    PutDwordAt(Hive::Machine, u"SOFTWARE\\Kovo Corporation\\Harbora\\TVSetup", u"AreaSet", 1);
    EXPECT_FALSE(LHarbora::IsInstalled());
}

// A stored AreaSet decides over the area entry: 0 means not installed even though Area is filled
// in. In the next test the same Area without AreaSet counts as installed and settled.
TEST(CompanionProductTest, AreaSetZeroCountsAsNotInstalled) {
    PutDwordAt(Hive::Machine, u"SOFTWARE\\Kovo Corporation\\Harbora\\TVSetup", u"AreaSet", 0);
    PutTextAt(Hive::Machine, u"SOFTWARE\\Kovo Corporation\\Dorrin\\SAreaSet", u"Area", u"East");
    EXPECT_FALSE(LHarbora::IsInstalled());
    EXPECT_FALSE(LHarbora::IsSettledArea());
    EXPECT_EQ(LHarbora::GetVersion(), LString(u"TVSetup")) << "the first sub-key, whatever it is";
}

TEST(CompanionProductTest, AreaOrBandMeansSettled) {
    PutTextAt(Hive::Machine, u"SOFTWARE\\Kovo Corporation\\Dorrin\\SAreaSet", u"Area", u"East");
    EXPECT_TRUE(LHarbora::IsInstalled());
    EXPECT_TRUE(LHarbora::IsSettledArea());
}

// The band is stored as 0, so its presence counts and not its number.
TEST(CompanionProductTest, FixedBandAloneMeansSettled) {
    PutDwordAt(Hive::Machine, u"SOFTWARE\\Kovo Corporation\\Dorrin\\SAreaSet", u"FixedChBand", 0);
    EXPECT_TRUE(LHarbora::IsSettledArea());
}

// State 2 does not allow live viewing though the product is installed. The false answer is then
// kept, so the change to 1 goes unseen.
TEST(CompanionProductTest, LiveViewingNeedsChannelDataStateOne) {
    const std::u16string platform = u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0";
    PutTextAt(Hive::Machine, u"Software\\Kovo Corporation\\Wyra Entertainment\\1.0", u"ApplicationPath",
              u"/opt/w");
    PutTextAt(Hive::Machine, platform, u"InstalledPath", u"/opt/p");
    PutDwordAt(Hive::Machine, platform + u"\\Nolm\\NolmTvDevice", u"ChannelDataState", 2);
    EXPECT_TRUE(LBrumelSetting::IsInstalled());
    EXPECT_FALSE(LBrumelSetting::IsEnabledLive());
    PutDwordAt(Hive::Machine, platform + u"\\Nolm\\NolmTvDevice", u"ChannelDataState", 1);
    EXPECT_FALSE(LBrumelSetting::IsEnabledLive()) << "cached for the rest of the process";
}

// Nothing is stored under the application's own key here: the platform's path and state 1 are
// enough for live viewing.
TEST(CompanionProductTest, LiveViewingOnAndMp4Library) {
    const std::u16string platform = u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0";
    PutTextAt(Hive::Machine, platform, u"InstalledPath", u"/opt/p");
    PutDwordAt(Hive::Machine, platform + u"\\Nolm\\NolmTvDevice", u"ChannelDataState", 1);
    EXPECT_TRUE(LBrumelSetting::IsEnabledLive());
    PutDwordAt(Hive::Machine, u"Software\\Kovo Corporation\\Kovo MP4 Shared Library\\1.0", u"X", 1);
    EXPECT_TRUE(LMP4Setting::IsInstalledMP4SharedLibrary());
}

// The two hives disagree, and the user's 1 wins over the machine's 2.
TEST(CompanionProductTest, LiveViewingReadsTheTvDevicesUserStateFirst) {
    const std::u16string platform = u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0";
    PutTextAt(Hive::Machine, platform, u"InstalledPath", u"/opt/p");
    PutDwordAt(Hive::Machine, platform + u"\\Nolm\\NolmTvDevice", u"ChannelDataState", 2);
    PutDwordAt(Hive::User, platform + u"\\Nolm\\NolmTvDevice", u"ChannelDataState", 1);
    EXPECT_TRUE(LBrumelSetting::IsEnabledLive()) << "where the TV device's commit wrote it";
}

} // namespace
