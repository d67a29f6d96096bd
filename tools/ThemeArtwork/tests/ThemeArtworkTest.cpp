// The chronicle theme's pictures read back, and the theme pack generated into the build tree as the
// theme catalogue, the layout readers and the menu tree generation take it.
#include "Artwork.h"
#include "ThemePack.h"

#include "MenuFixtures.h"

#include "DefaultThemeSelector.h"
#include "DvdInformation.h"
#include "DvdInformationLoader.h"
#include "DvdStructTreeGenerator.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "ThemeCategory.h"
#include "ThemeCategoryList.h"
#include "ThemeCategoryListLoader.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"

#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LXmlFileReader.h"
#include "DiscLayout/ILStructCutList.h"
#include "TBaseU/TImagePNG.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LDvdThemeSetting.h"
#include "Utility/LVideoSource.h"
#include "os/Path.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace Velmora::ThemeArtwork {
namespace {

namespace Fixtures = Velmora::ThemeFixtures;

// Turns UTF-16 into UTF-8, so that names, GUIDs and paths compare with plain string literals and
// print readably when a check fails.
std::string Narrow(const LString& text) {
    return Os::Utf16ToUtf8(text.Text());
}

LString Wide(const std::string& text) {
    return LString(Os::Utf8ToUtf16(text));
}

// Width, height and whether some pixels are clear and some opaque, read back through TBaseU.
struct ReadBack {
    // A size of 0 x 0 with both flags false is what Read returns for a picture it could not read,
    // so the size checks fail without a separate error path.
    int width = 0;
    int height = 0;
    bool clear = false; // nearly transparent somewhere
    // Set by an alpha above 128, or at once for a picture whose pixel format is not ARGB32.
    bool opaque = false;
};

ReadBack Read(const std::string& path) {
    TImagePNG png;
    const std::u16string wide = Os::FromNativePath(path);
    ReadBack result;
    // Open and GetImage return 0 on success. The conditions run left to right, so the image is
    // asked for only once the file is open, and its validity only once it is loaded.
    if (png.Open(wide.c_str(), 1) != 0 || png.GetImage(0) != 0 || !png.IsValid()) {
        return result;
    }
    result.width = png.GetWidth();
    result.height = png.GetHeight();
    // Other formats have no alpha byte at the place the loop below reads, so the scan is skipped;
    // `clear` stays false for them.
    if (png.GetPixelFormat() != TPixelFormatARGB32) {
        result.opaque = true;
        return result;
    }
    for (int y = 0; y < png.GetHeight(); ++y) {
        for (int x = 0; x < png.GetWidth(); ++x) {
            // Four bytes a pixel with alpha last: the alpha of pixel x = 10 is byte 43 of its
            // line.
            const uint8_t alpha = png.GetLine(y)[4 * x + 3];
            // The flags gather over the whole picture. An alpha from 8 to 128 sets neither, so
            // soft edges count as neither clear nor opaque.
            result.clear |= alpha < 8;
            result.opaque |= alpha > 128;
        }
    }
    return result;
}

TEST(ThemeArtwork, EveryPictureHasItsSizeAndAnAlphaChannel) {
    const std::string folder = TestSupport::MakeScratchFolder("artwork");
    WriteArtwork(folder);
    // The count is fixed here, so adding or dropping a picture means changing this number too. It
    // also keeps the loop below from passing over an empty list.
    ASSERT_EQ(ArtworkPictures().size(), 11u);
    for (const ArtworkPicture& picture : ArtworkPictures()) {
        SCOPED_TRACE(picture.fileName);
        const ReadBack read = Read(folder + "/" + picture.fileName);
        EXPECT_EQ(read.width, picture.width);
        EXPECT_EQ(read.height, picture.height);
        EXPECT_TRUE(read.opaque);
    }
    // `clear` can only be true for an ARGB32 picture, so these two checks also prove that the
    // files carry an alpha channel.
    EXPECT_TRUE(Read(folder + "/arrow_next.png").clear) << "arrows stand free of their box";
    EXPECT_TRUE(Read(folder + "/gradation.png").clear) << "the gradation fades out";
}

// The pack of the build tree, found through a machine hive of the test's own.
class ThemePackTest : public Testing::MenuTest {
protected:
    // Runs before each test of the fixture. A failed ASSERT in here makes GoogleTest skip the test
    // body, so the tests may rely on one loaded category and a non-null `m_theme`.
    void SetUp() override {
        m_pack = CHRONICLE_PACK_DIR;
        // A hive that cannot be opened leaves the text empty, and the search for the key below
        // then stops the set-up.
        std::ifstream hive(m_pack + "/" + REGISTRY_FILE_NAME);
        std::stringstream text;
        text << hive.rdbuf();
        // Kept as it stands on disk, before the folder is replaced in the copy, because a test
        // checks the installed folder in it.
        m_installedHive = text.str();
        // The installed hive names the installed folder; the test points it at the build tree.
        std::string local = m_installedHive;
        // The key takes in the opening quote of the value, so the value starts right behind it. In
        // "ThemeFolder"="/a" the key is 15 characters long, the value starts at 15, the closing
        // quote is at 17, and the 2 characters between are replaced.
        const std::string key = "\"ThemeFolder\"=\"";
        const size_t start = local.find(key);
        ASSERT_NE(start, std::string::npos);
        const size_t end = local.find('"', start + key.size());
        local.replace(start + key.size(), end - start - key.size(), m_pack);
        // VELMORA_REGISTRY_DIR must be set in the environment the tests run in, as a std::string
        // cannot be made from a null pointer.
        TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg", local);
        ASSERT_TRUE(ThemeCategoryListLoader(LFolder(Wide(m_pack))).Load(m_list));
        // Theme() looks in category 0 alone, so the single category has to be certain before it is
        // called.
        ASSERT_EQ(m_list.GetThemeCategoryCount(), 1u);
        m_theme = Theme(CHRONICLE_NAME);
        ASSERT_NE(m_theme, nullptr);
    }
    // The theme of the category named `name`, or null.
    ILDvdTheme* Theme(const char* name) {
        ThemeCategory* category = m_list.GetThemeCategory(0);
        for (unsigned i = 0; i < category->GetThemeCount(); ++i) {
            // The whole name must match, case included; the first theme that matches is taken.
            if (Narrow(category->GetTheme(i)->GetName()) == name) {
                return category->GetTheme(i);
            }
        }
        // The tests check for null with ASSERT_NE before they use the result.
        return nullptr;
    }

    std::string m_pack;
    // The hive text as generated, still naming the installed folder.
    std::string m_installedHive;
    ThemeCategoryList m_list;
    // The chronicle theme out of `m_list`, set last in SetUp.
    ILDvdTheme* m_theme = nullptr;
};

TEST_F(ThemePackTest, TheHiveMakesTheChronicleTheDefaultTheme) {
    EXPECT_NE(m_installedHive.find(std::string("\"SelectedTheme\"=\"") + CHRONICLE_THEME_GUID + "\""),
              std::string::npos);
    // Searched with the closing quote, so a quoted value has to end in this path, whatever prefix
    // comes before it.
    EXPECT_NE(m_installedHive.find("share/velmora/themes\""), std::string::npos) << m_installedHive;
    ThemeCategory* category = m_list.GetThemeCategory(0);
    EXPECT_EQ(Narrow(category->GetGuid().GetGuidString()), CHRONICLE_CATEGORY_GUID);
    EXPECT_EQ(m_theme->GetMenuType(), GREAT_MENU);
    EXPECT_EQ(Narrow(m_theme->GetName()), CHRONICLE_NAME);
    // Select records its choice in the list; the selected category and theme are read from there
    // afterwards.
    ASSERT_TRUE(DefaultThemeSelector().Select(m_list));
    EXPECT_EQ(Narrow(m_list.GetSelectedThemeCategory()->GetSelectedTheme()->GetGuid().GetGuidString()),
              CHRONICLE_THEME_GUID);
}

// The celebrate, simple and kids packs stand beside the chronicle's in its category; the celebrate sample is
// its top page's still frame (the night-blue backdrop).
TEST_F(ThemePackTest, TheCelebrateThemeStandsBesideTheChronicle) {
    EXPECT_EQ(m_list.GetThemeCategory(0)->GetThemeCount(), 4u);
    ILDvdTheme* celebrate = Theme(CELEBRATE_NAME);
    ASSERT_NE(celebrate, nullptr);
    EXPECT_EQ(Narrow(celebrate->GetGuid().GetGuidString()), CELEBRATE_THEME_GUID);
    EXPECT_EQ(celebrate->GetMenuType(), GREAT_MENU);
    // Chooses between the NTSC and PAL files, so it comes before the theme is asked for a file.
    celebrate->UseNtscFiles();
    TImagePNG png;
    // The path is held in a string of its own, so the pointer handed to Open stays valid however
    // GetPathName returns its result.
    const std::u16string path = celebrate->GetSamplePictureFile()->GetPathName().Text();
    ASSERT_EQ(png.Open(path.c_str(), 1), 0);
    ASSERT_EQ(png.GetImage(0), 0);
    // Pixel (100, 200). The step comes from the bit count, so the test holds for 24 bits (byte 300
    // of the line) and 32 bits (byte 400) alike. Blue is byte 0, green 1 and red 2.
    const uint8_t* middle = png.GetLine(200) + 100 * (png.GetBitCount() / 8);
    EXPECT_GT(middle[0], middle[2]) << "blue: more blue than red";
    // Asked again with all four themes in the category: being listed together must not change
    // which one is the default.
    ASSERT_TRUE(DefaultThemeSelector().Select(m_list));
    EXPECT_EQ(Narrow(m_list.GetSelectedThemeCategory()->GetSelectedTheme()->GetGuid().GetGuidString()),
              CHRONICLE_THEME_GUID)
        << "the chronicle stays the default";
}

// The simple theme's sample is its top page's still frame: the slate frame around the movie.
TEST_F(ThemePackTest, TheSimpleThemeShowsItsFrame) {
    ILDvdTheme* simple = Theme(SIMPLE_NAME);
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(Narrow(simple->GetGuid().GetGuidString()), SIMPLE_THEME_GUID);
    EXPECT_EQ(simple->GetMenuType(), GREAT_MENU);
    simple->UseNtscFiles();
    TImagePNG png;
    const std::u16string path = simple->GetSamplePictureFile()->GetPathName().Text();
    ASSERT_EQ(png.Open(path.c_str(), 1), 0);
    ASSERT_EQ(png.GetImage(0), 0);
    // Pixel (4, 4), close enough to the edge to lie on the frame and not on the movie inside it.
    const uint8_t* corner = png.GetLine(4) + 4 * (png.GetBitCount() / 8);
    EXPECT_LT(corner[1], 80) << "dark";
    // Equality is allowed, so a neutral grey passes as well; only a reddish tint fails.
    EXPECT_GE(corner[0], corner[2]) << "slate: at least as blue as red";
}

// The kids theme's sample is its top page's frame 1 (white around the letter balls); its chapter
// buttons lie on the odd page's ball places, each holding the even page's ball centre of its number.
TEST_F(ThemePackTest, TheKidsThemeShowsItsTopPageAndButtonsOnTheBalls) {
    ILDvdTheme* kids = Theme(KIDS_NAME);
    ASSERT_NE(kids, nullptr);
    EXPECT_EQ(Narrow(kids->GetGuid().GetGuidString()), KIDS_THEME_GUID);
    kids->UseNtscFiles();
    TImagePNG png;
    const std::u16string path = kids->GetSamplePictureFile()->GetPathName().Text();
    ASSERT_EQ(png.Open(path.c_str(), 1), 0);
    ASSERT_EQ(png.GetImage(0), 0);
    // Pixel (700, 470), near the lower right corner of the 720 x 480 picture.
    const uint8_t* corner = png.GetLine(470) + 700 * (png.GetBitCount() / 8);
    EXPECT_GT(corner[0], 240) << "white";
    EXPECT_GT(corner[2], 240);
    LXmlFileReader reader(kids->GetThemeXmlFile()->GetPathName());
    DvdInformation information;
    ASSERT_TRUE(DvdInformationLoader(&reader, kids).Load(information));
    const MenuGroupInformation& chapters = *information.GetGroup(TOP_GROUP + 1);
    // Must hold before button 0 is read below.
    ASSERT_EQ(chapters.menu.mainButtons.GetButtonCount(), 6u);
    const LGlyphCoordinate& first = chapters.menu.mainButtons.GetButtonInformation(0).buttonCoordinate;
    // The layout is in 720-pixel coordinates, the stage 640 wide: 67 * 720 / 640 = 75.375, which
    // gives 75.
    EXPECT_EQ(first.GetPositionX(), 75) << "67 on the stage";
    EXPECT_EQ(first.GetPositionY(), 128);
    EXPECT_EQ(first.GetWidth(), 171);
    // The even page's first ball is centred at (127, 205) on the stage: inside.
    EXPECT_LT(first.GetPositionX(), 143);
    // The ball's centre 127 on the stage is 142.875 here, so 143. The button runs from 75 to 75 +
    // 171 = 246 and holds it.
    EXPECT_GT(first.GetPositionX() + first.GetWidth(), 143);
    // The pages are white: every text of the layout is dark blue, none white.
    const std::vector<uint8_t> bytes = TestSupport::ReadFileData(Os::Utf16ToUtf8(kids->GetThemeXmlFile()->GetPathName().Text()));
    // The layout is searched as raw text, so the order, spacing and quoting of the Font attributes
    // count as well as their values.
    const std::string layout(bytes.begin(), bytes.end());
    // This match is needed beside the next check, which an empty layout would pass on its own.
    EXPECT_NE(layout.find("<Font r=\"29\" g=\"60\" b=\"150\""), std::string::npos);
    EXPECT_EQ(layout.find("<Font r=\"255\" g=\"255\" b=\"255\""), std::string::npos);
}

// The folder groups place item k's main button over its row and its sub button beside or below it,
// one row an item: the celebrate theme's three rows (the thumbnail and caption, the small button), the
// simple theme's four (the left box, the right box), the kids theme's three (the movie and caption, the
// small button).
TEST_F(ThemePackTest, TheFolderGroupsPlaceTheRows) {
    // One line a theme: the rows, then the first row's main and sub button, and `step`, the
    // distance down from one row to the next. Heights are not part of the table.
    const struct {
        const char* theme;
        unsigned rows;
        int mainX, mainY, mainWidth, subX, subY, subWidth, step; // on the 640 x 480 stage
    } cases[] = {{CELEBRATE_NAME, 3, 76, 120, 476, 395, 177, 160, 85},
                 {SIMPLE_NAME, 4, 40, 76, 368, 424, 76, 176, 76},
                 {KIDS_NAME, 3, 48, 150, 351, 416, 170, 194, 81}};
    for (const auto& c : cases) {
        ILDvdTheme* theme = Theme(c.theme);
        ASSERT_NE(theme, nullptr);
        for (const bool pal : {false, true}) {
            SCOPED_TRACE(std::string(c.theme) + (pal ? " PAL" : " NTSC"));
            // Has to come before the reader is made, since it decides which layout GetThemeXmlFile
            // names.
            pal ? theme->UsePalFiles() : theme->UseNtscFiles();
            LXmlFileReader reader(theme->GetThemeXmlFile()->GetPathName());
            DvdInformation information;
            ASSERT_TRUE(DvdInformationLoader(&reader, theme).Load(information));
            // 720 / 640 across; PAL 576 / 480 down, to the nearest pixel.
            const auto across = [](int x) { return static_cast<int>(std::nearbyint(x * 720.0 / 640)); };
            // NTSC keeps the stage's 480 lines, so only PAL scales: the celebrate theme's second
            // row at 120 + 85 = 205 comes to 246.
            const auto down = [pal](int y) { return static_cast<int>(std::nearbyint(pal ? y * 1.2 : y)); };
            // Both folder groups are held to the same rows.
            for (int kind : {3, 4}) {
                const MenuGroupInformation& group = *information.GetGroup(TOP_GROUP + kind);
                // Asserted, not just expected, because the loop below reads a button for each row.
                ASSERT_EQ(group.menu.mainButtons.GetButtonCount(), c.rows);
                ASSERT_EQ(group.menu.subButtons.GetButtonCount(), c.rows);
                for (unsigned k = 0; k < c.rows; ++k) {
                    // Rows are counted from 0, so the first lies at the table's own position. The
                    // celebrate theme's third is 170 further down: 120 + 170 = 290, or 348 in PAL.
                    const int step = c.step * static_cast<int>(k);
                    const LGlyphCoordinate& main =
                        group.menu.mainButtons.GetButtonInformation(k).buttonCoordinate;
                    EXPECT_EQ(main.GetPositionX(), across(c.mainX));
                    EXPECT_EQ(main.GetPositionY(), down(c.mainY + step));
                    // The width is the distance between two rounded edges, not a rounded width.
                    // For the celebrate theme the edges 76 and 552 become 86 and 621, so 535,
                    // where 476 scaled by itself would round to 536.
                    EXPECT_EQ(main.GetWidth(), across(c.mainX + c.mainWidth) - across(c.mainX));
                    const LGlyphCoordinate& sub =
                        group.menu.subButtons.GetButtonInformation(k).buttonCoordinate;
                    EXPECT_EQ(sub.GetPositionX(), across(c.subX));
                    // The step is added on the stage and the sum rounded once, so rounding errors
                    // do not pile up from row to row: 177 + 85 = 262 gives 314 in PAL.
                    EXPECT_EQ(sub.GetPositionY(), down(c.subY + step));
                    EXPECT_EQ(sub.GetWidth(), across(c.subX + c.subWidth) - across(c.subX));
                }
            }
        }
    }
}

TEST_F(ThemePackTest, EveryGroupFindsItsStylesAndThePicturesAreRendered) {
    for (const bool pal : {false, true}) {
        SCOPED_TRACE(pal ? "PAL" : "NTSC");
        pal ? m_theme->UsePalFiles() : m_theme->UseNtscFiles();
        LXmlFileReader reader(m_theme->GetThemeXmlFile()->GetPathName());
        DvdInformation information;
        ASSERT_TRUE(DvdInformationLoader(&reader, m_theme).Load(information));
        // The same GUIDs are expected from the NTSC and the PAL layout.
        EXPECT_EQ(Narrow(information.themeGuids.GetGuid(0).GetGuidString()),
                  "{F3C28D09-7A69-494A-ABDA-C4D947A025DB}");
        EXPECT_EQ(Narrow(information.themeGuids.GetGuid(2).GetGuidString()),
                  "{FB46A96D-B997-4160-B2EC-1D31DE658DD3}");
        const auto& groups = Fixtures::Groups();
        for (size_t kind = 0; kind < groups.size(); ++kind) {
            // The fixture's groups are matched by position: entry `kind` is looked up as TOP_GROUP
            // + kind, so their order has to follow the group numbers.
            const MenuGroupInformation& group = *information.GetGroup(TOP_GROUP + static_cast<int>(kind));
            ASSERT_TRUE(LFileUtility::IsFileExist(group.styleSource)) << groups[kind].menuType;
            // Every style the authoring side asks of the group, each with the layout's first button.
            LXmlFileReader styles(group.styleSource);
            // Steps down into the set and then into its first style, which is why the loop below
            // handles a style before it moves on.
            ASSERT_TRUE(styles.ReadStartElement(u"StyleSet"));
            ASSERT_TRUE(styles.ReadStartElement(u"Style"));
            std::set<std::string> names;
            do {
                LString name;
                ASSERT_TRUE(styles.ReadAttributeString(u"name", name));
                names.insert(Narrow(name));
                // Enters the style's button; the ReadEndElement at the foot of the loop leaves it
                // again, so that MoveToNextElement goes on to the next style.
                ASSERT_TRUE(styles.ReadStartElement(u"Button"));
                LString left;
                LString top;
                styles.ReadAttributeString(u"left", left);
                styles.ReadAttributeString(u"top", top);
                const LGlyphCoordinate& first =
                    group.menu.mainButtons.GetButtonInformation(0).buttonCoordinate;
                // Compared as text, so the attribute has to be the plain decimal number: "75"
                // matches, "75.0" does not.
                EXPECT_EQ(Narrow(left), std::to_string(first.GetPositionX())) << Narrow(name);
                EXPECT_EQ(Narrow(top), std::to_string(first.GetPositionY())) << Narrow(name);
                styles.ReadEndElement();
            } while (styles.MoveToNextElement());
            for (const std::string& prefix : groups[kind].stylePrefixes) {
                // A style is found by its prefix and the digits after "_"; the pack's styles carry 1.
                EXPECT_EQ(names.count(prefix + "_1"), 1u) << groups[kind].menuType << " " << prefix;
            }
        }
        const ReadBack sample = Read(Narrow(m_theme->GetSamplePictureFile()->GetPathName()));
        EXPECT_EQ(sample.width, 720);
        EXPECT_EQ(sample.height, pal ? 576 : 480);
        const ReadBack thumbnail = Read(Narrow(m_theme->GetThumbnailPictureFile()->GetPathName()));
        EXPECT_EQ(thumbnail.width, 96);
        // The thumbnail grows in height with the video system as the full picture does: 64 * 576 /
        // 480 = 76.8, so 77.
        EXPECT_EQ(thumbnail.height, pal ? 77 : 64);
        const std::string wav = TestSupport::ReadFileBytes(Narrow(m_theme->GetThemeBgmFile()->GetPathName()));
        // A 44-byte WAV header and ten seconds of 48000 frames of 4 bytes make 1,920,044 bytes.
        // Asserted first, so a missing or short tune does not reach the substr below.
        ASSERT_GT(wav.size(), 44u + 48000u * 4u * 10u) << "a tune of more than ten seconds";
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
    }
}

TEST_F(ThemePackTest, TheSamplePictureIsTheTopPagesStillFrame) {
    m_theme->UseNtscFiles();
    TImagePNG png;
    const std::u16string path = m_theme->GetSamplePictureFile()->GetPathName().Text();
    ASSERT_EQ(png.Open(path.c_str(), 1), 0);
    ASSERT_EQ(png.GetImage(0), 0);
    // The top band is dark, the middle shows the tinted background.
    auto brightness = [&](int x, int y) {
        // Adds up the three colour bytes, leaving out any alpha, so the result runs from 0 for
        // black to 765 for white.
        const uint8_t* pixel = png.GetLine(y) + x * (png.GetBitCount() / 8);
        return pixel[0] + pixel[1] + pixel[2];
    };
    EXPECT_LT(brightness(360, 10), 60);
    EXPECT_GT(brightness(360, 200), 150);
    const uint8_t* middle = png.GetLine(200) + 360 * (png.GetBitCount() / 8);
    EXPECT_GT(middle[2], middle[0]) << "brown: more red than blue";
}

TEST_F(ThemePackTest, TwoMoviesGiveTopAndChapterMenus) {
    // A static setting, not tied to the manager or the theme, so it is set here to agree with the
    // NTSC files chosen next.
    LVideoTime::SetVideoSystem(VS_NTSC);
    m_theme->UseNtscFiles();
    for (int title = 0; title < 2; ++title) {
        manager->MakeCutList();
        // The new cut list is taken from the end of the manager's lists.
        ILStructCutList* list = manager->GetCutList(manager->GetCutListCount() - 1);
        for (int cut = 0; cut < 3; ++cut) {
            list->MakeStructCutFromMedia(std::make_shared<Testing::FakeVideo>(u"/movie.mpg", 300), nullptr,
                                         LVideoSource());
        }
    }
    // The cut lists have to be filled by now, as the menus are generated from what the manager
    // holds.
    ASSERT_TRUE(DvdStructTreeGenerator(*manager).Generate(*m_theme));
    ILStructDvd* dvd = manager->GetStructDvd();
    ASSERT_EQ(dvd->GetTopMenuGroup()->GetMenuCount(), 1u);
    EXPECT_GE(dvd->GetTopMenuGroup()->GetStructMenu(0)->GetButtonCount(), 2u);
    ASSERT_GE(dvd->GetCategory3GroupCount(), 1u);
    unsigned chapterMenus = 0;
    for (unsigned i = 0; i < dvd->GetCategory3GroupCount(); ++i) {
        // Summed over the groups, so the check does not depend on how the chapter menus are shared
        // out: two in one group pass as well as one in each of two.
        chapterMenus += dvd->GetCategory3Group(i)->GetMenuCount();
    }
    EXPECT_GE(chapterMenus, 2u) << "one chapter menu per movie";
}

// A pack written again over one that did not change keeps every file and its time; a file changed
// meanwhile gets its bytes back and one the pack does not make goes.
TEST(ThemePackWrite, WritingAgainKeepsWhatDidNotChange) {
    namespace fs = std::filesystem;
    const fs::path folder = TestSupport::MakeScratchFolder("theme-pack");
    const fs::path pack = folder / "themes";
    WriteThemePack(pack.string(), GMANNALS_PLUGIN);
    // The files are set back a day, so that a rewrite shows clearly in the time; one made within
    // moments of the first could be lost in the file system's time resolution.
    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    std::map<fs::path, std::string> bytes;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(pack)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            // Contents are noted along with the back-dating, so this map is the state the second
            // write is measured against.
            bytes[entry.path()] = std::string(std::istreambuf_iterator<char>(in), {});
            fs::last_write_time(entry.path(), old);
        }
    }
    // Without files in the map the comparison loop at the end would have nothing to check and
    // pass.
    ASSERT_GT(bytes.size(), 10u);
    const fs::path changed = pack / CHRONICLE_FOLDER / "NTSC" / Fixtures::SAMPLE_PICTURE_FILE_NAME;
    ASSERT_TRUE(bytes.count(changed));
    // The temporary stream is closed at the end of the statement, so the extra byte is on disk
    // before the second write.
    std::ofstream(changed, std::ios::binary | std::ios::app) << "x";
    const fs::path stray = pack / CHRONICLE_FOLDER / "stray.txt";
    // Made after the map was filled, so the loop below does not look for it.
    std::ofstream(stray) << "not the pack's";

    WriteThemePack(pack.string(), GMANNALS_PLUGIN);
    EXPECT_FALSE(fs::exists(stray));
    // The folder beside the pack, in which it is made first, must be gone once the write has
    // finished.
    EXPECT_FALSE(fs::exists(pack.string() + ".writing"));
    for (const auto& [path, written] : bytes) {
        SCOPED_TRACE(path.string());
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), written);
        if (path == changed) {
            // Appending the byte has already moved this file's time on; that its contents were put
            // back is shown by the comparison above.
            EXPECT_GT(fs::last_write_time(path), old);
        } else {
            // An exact match with the back-dated time: even a rewrite with the same bytes would
            // change it.
            EXPECT_EQ(fs::last_write_time(path), old);
        }
    }
    // Reached only when no ASSERT has ended the test early, so the folder is left behind after
    // such a failure.
    fs::remove_all(folder);
}

// The program runs from the build tree as from an installed one, without any settings folder: no
// VELMORA_REGISTRY_DIR, a user folder of its own and no system machine settings.
class NoSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* registry = std::getenv("VELMORA_REGISTRY_DIR");
        // An unset variable is stored as an empty string, and TearDown turns an empty string back
        // into unset.
        m_registry = registry != nullptr ? registry : "";
        const char* config = std::getenv("XDG_CONFIG_HOME");
        m_config = config != nullptr ? config : "";
        // Set once both old values are saved and before the first change. GoogleTest calls
        // TearDown even when SetUp skips the test, and this flag tells it that there is something
        // to restore.
        m_changed = true;
        // An empty folder of the test's own, so the choices of the user who runs the tests cannot
        // reach the settings.
        setenv("XDG_CONFIG_HOME", TestSupport::MakeScratchFolder("config").c_str(), 1);
        unsetenv("VELMORA_REGISTRY_DIR");
        // Asked only after the variable is removed, so that the path is the one used without it. A
        // file there would answer in place of the pack, so the test is skipped.
        if (std::filesystem::exists(Os::RegistryHivePath(Os::RegistryHive::LocalMachine))) {
            GTEST_SKIP() << "the system has machine settings of its own";
        }
    }
    void TearDown() override {
        if (!m_changed) {
            return;
        }
        // Needed by later tests in the same process: the ThemePackTest fixture reads this variable
        // to place its hive.
        m_registry.empty() ? unsetenv("VELMORA_REGISTRY_DIR")
                           : setenv("VELMORA_REGISTRY_DIR", m_registry.c_str(), 1);
        m_config.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
    }
    bool m_changed = false;
    std::string m_registry;
    std::string m_config;
};

TEST_F(NoSettingsTest, TheThemesAreThePackBesideTheProgram) {
    LDvdThemeSetting setting;
    LString folder;
    ASSERT_TRUE(setting.LoadThemeDataFolderPath(folder));
    // Compares the folders themselves and not their spelling, so a relative part or a link in the
    // path does no harm.
    EXPECT_TRUE(std::filesystem::equivalent(Narrow(folder), CHRONICLE_PACK_DIR)) << Narrow(folder);
    LString text;
    ASSERT_TRUE(setting.LoadThemeCategoryFileName(text));
    EXPECT_EQ(Narrow(text), "ThemeDescription.xml");
    ASSERT_TRUE(setting.LoadDefaultThemeGuidString(text));
    EXPECT_EQ(Narrow(text), CHRONICLE_THEME_GUID);
    ASSERT_TRUE(setting.LoadSelectedThemeCategoryGuidString(text)) << "no choice of the user's: the pack's";
    EXPECT_EQ(Narrow(text), CHRONICLE_CATEGORY_GUID);
    // The movie shakes' music: the pack's music folder (named as installed, found in the pack), a
    // fifteen-second 48 kHz stereo tune for each shake, not silent.
    ASSERT_TRUE(setting.LoadThemeDefaultMenuBgmFolderPath(text));
    EXPECT_TRUE(std::filesystem::equivalent(Narrow(text), std::string(CHRONICLE_PACK_DIR) + "/Music")) << Narrow(text);
    for (const char* tune : {"ShakeNormal.wav", "ShakeSoft.wav", "ShakeHard.wav"}) {
        const std::vector<uint8_t> bytes = TestSupport::ReadFileData(Narrow(text) + "/" + tune);
        // Stops before the header is read: the highest offset used, 40, reaches to byte 43.
        ASSERT_GT(bytes.size(), 44u) << tune;
        const auto word = [&bytes](size_t at) {
            // Lowest byte first: 48000 is stored as 128, 187, 0, 0, and 128 + 187 * 256 = 48000.
            // The casts come before the shifts because a byte would otherwise be promoted to a
            // signed int, which a shift by 24 can overflow.
            return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
                   static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
        };
        // In a WAV file with the plain 44-byte header the sample rate stands at byte 24 and the
        // size of the sound data at byte 40.
        EXPECT_EQ(word(24), 48000u) << tune;
        EXPECT_EQ(word(40), 15u * 48000u * 4u) << tune << ": fifteen seconds of 16-bit stereo";
        // Counts the zero bytes behind the header; if they were all of the sound data, the tune
        // would be silent. The size is cast because std::count returns a signed number.
        EXPECT_NE(std::count(bytes.begin() + 44, bytes.end(), 0), static_cast<long>(bytes.size() - 44)) << tune;
    }

    ThemeCategoryList list;
    // Loads from the folder the settings gave, so the whole way from the settings to the selected
    // theme is covered.
    ASSERT_TRUE(ThemeCategoryListLoader(LFolder(folder)).Load(list));
    ASSERT_TRUE(DefaultThemeSelector().Select(list));
    EXPECT_EQ(Narrow(list.GetSelectedThemeCategory()->GetSelectedTheme()->GetGuid().GetGuidString()),
              CHRONICLE_THEME_GUID);
}

TEST_F(NoSettingsTest, ANamedSettingsFolderStandsAlone) {
    // Undoes the fixture's removal of the variable by naming an empty folder; TearDown puts the
    // old value back.
    setenv("VELMORA_REGISTRY_DIR", TestSupport::MakeScratchFolder("registry").c_str(), 1);
    LString folder;
    // With a settings folder named, its lack of an entry is final: the load fails and does not
    // fall back to the pack beside the program.
    EXPECT_FALSE(LDvdThemeSetting().LoadThemeDataFolderPath(folder));
    LString guid;
    EXPECT_FALSE(LDvdThemeSetting().LoadDefaultThemeGuidString(guid));
}

} // namespace
} // namespace Velmora::ThemeArtwork
