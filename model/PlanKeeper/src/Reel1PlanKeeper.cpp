// Reel1PlanKeeper: the loaders of the first-generation project file.
#include "Reel1PlanKeeper.h"

#include "AsPlanKeeper.h"
#include "PlanKeeperCommandContext.h"
#include "ProjectDataLoader.h"
#include "ProjectValueCodec.h"

#include "PhotoKeeper/ILPhotoKeeper.h"
#include "PlanKeeper/PlanKeeperCommandId.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/ILReader.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LInteger.h"
#include "CoreKit/LLongLong.h"
#include "CoreKit/LXmlFileReader.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/LGlyphCoordinate.h"
#include "Utility/LDvdThemeSetting.h"
#include "Utility/LFolderNameLoader.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

namespace Velmora {

using Names = ProjectElementNames;
using namespace ProjectWords;

namespace {

// An "EffectText" child of the current element into a text item, with the first generation's
// defaults for what its files do not carry.
class Reel1GlyphEffectTextLoader : public ProjectDataLoader {
public:
    using ProjectDataLoader::ProjectDataLoader;
    // Rebuilds the disc structure from a first-generation project document. Load empties the
    // manager, runs readDocument and turns an exception into a failed result. readDocument goes
    // through settings, theme, movies, stills, slide shows and menus in that order, because later
    // steps work on what earlier ones made, and then has the style keeper generate the structure
    // tree. The two loader classes read from the element the shared reader stands on, so their
    // calls depend on the ElementScope their caller has open. Media problems collect in the
    // result's error list, which decides at the end between failure and completion.
    void Read(ILGlyphEffectText& text) {
        LXmlFileReader& reader = getReader();
        ElementScope effect(reader, name(Names::EFFECT_TEXT), ElementScope::CHILDREN);
        if (!effect) {
            return;
        }
        ElementScope element(reader, name(Names::TEXT), ElementScope::CHILDREN);
        if (!element) {
            return;
        }
        // Works on a copy of the item's present style, so what the file leaves out keeps its
        // value, apart from the defaults set next. The item sees the new style when
        // SetTextProperty is called at the end.
        LTextProperty style = text.GetTextProperty();
        style.SetFontColorAlpha(255);
        style.SetEdgeColorAlpha(255);
        style.SetShadeAlpha(255);
        style.SetShadeXOffset(1);
        style.SetShadeYOffset(1);
        LString word;
        if (attribute(u"string", word)) {
            text.SetText(word);
        }
        // The results of the four reads are not tested: the coordinate is set in either case, with
        // 0 as the starting value of each part.
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        integer(u"x", x);
        integer(u"y", y);
        integer(u"width", width);
        integer(u"height", height);
        LGlyphCoordinate place;
        place.SetPositionX(x);
        place.SetPositionY(y);
        place.SetWidth(width);
        place.SetHeight(height);
        text.SetCoordinate(place);
        // Takes the setter as a member pointer, so that Font, Edge and Shade can share it; r, g
        // and b come from whichever of them is open at the call. One missing component leaves the
        // colour as it was. Red 255, green 128 and blue 0 become 0x000080FF, with red in the
        // lowest byte.
        const auto colour = [&](auto setter) {
            int32_t red = 0;
            int32_t green = 0;
            int32_t blue = 0;
            if (integer(u"r", red) && integer(u"g", green) && integer(u"b", blue)) {
                (style.*setter)(Colour(static_cast<uint32_t>(red), static_cast<uint32_t>(green),
                                       static_cast<uint32_t>(blue)));
            }
        };
        // Accepts the exact words "on" and "off"; a missing attribute or another word leaves the
        // style's present setting instead of counting as off.
        const auto onOff = [&](const char16_t* attributeName, auto setter) {
            if (attribute(attributeName, word) && (word.Text() == u"on" || word.Text() == u"off")) {
                (style.*setter)(word.Text() == u"on");
            }
        };
        int32_t number = 0;
        if (ElementScope font(reader, LString(u"Font"), ElementScope::CHILDREN); font) {
            colour(&LTextProperty::SetFontColor);
            onOff(u"auto_size", &LTextProperty::SetAutoFontSize);
            if (integer(u"font_size", number)) {
                style.SetFontSize(static_cast<unsigned>(number));
            }
            if (attribute(u"single_byte_font_face", word)) {
                style.SetSingleByteFontFace(word);
            }
            if (attribute(u"multi_byte_font_face", word)) {
                style.SetMultiByteFontFace(word);
            }
        }
        if (ElementScope look(reader, LString(u"Style"), ElementScope::CHILDREN); look) {
            onOff(u"bold", &LTextProperty::SetBold);
            onOff(u"italic", &LTextProperty::SetItalic);
        }
        if (ElementScope align(reader, LString(u"Align"), ElementScope::CHILDREN); align) {
            if (attribute(u"horiz_align", word)) {
                const int value = HORIZONTAL_ALIGN.Value(word);
                // Converts the number back to test that the word is in the table: "center" gives
                // 1, and 1 gives "center" again. The number is then cast straight to the enum, so
                // the table and HORIZONTAL_ALIGNMENT must keep the same values. The vertical
                // alignment below works the same way.
                if (HORIZONTAL_ALIGN.Word(value) == word) {
                    style.SetHorizontalAlignment(static_cast<LTextProperty::HORIZONTAL_ALIGNMENT>(value));
                }
            }
            if (attribute(u"vert_align", word)) {
                const int value = VERTICAL_ALIGN.Value(word);
                if (VERTICAL_ALIGN.Word(value) == word) {
                    style.SetVerticalAlignment(static_cast<LTextProperty::VERTICAL_ALIGNMENT>(value));
                }
            }
        }
        if (ElementScope edge(reader, LString(u"Edge"), ElementScope::CHILDREN); edge) {
            if (attribute(u"edge", word) && (word.Text() == u"on" || word.Text() == u"off")) {
                // The switch in the file is turned into a width: "on" gives an edge of 2, "off"
                // gives 0, and another word keeps the width the style had.
                style.SetEdgeWidth(word.Text() == u"on" ? 2u : 0u);
            }
            colour(&LTextProperty::SetEdgeColor);
        }
        if (ElementScope shade(reader, LString(u"Shade"), ElementScope::CHILDREN); shade) {
            onOff(u"shade", &LTextProperty::SetShade);
            colour(&LTextProperty::SetShadeColor);
            if (integer(u"blur", number)) {
                style.SetShadeBlur(static_cast<unsigned>(number));
            }
        }
        text.SetTextProperty(style);
    }
};

// The media of the first generation: frame spans with the last frame included.
class Reel1MediaLoader : public GlyphMediaLoader {
public:
    using GlyphMediaLoader::GlyphMediaLoader;

    // A "Video" of a "Cut" into a new cut at the end of `list`; false when the video failed. A movie
    // the catalogue does not take leaves its cut empty.
    bool ReadVideo(ILStructCutList& list) {
        LString path;
        // Returns before a cut is made, so a "Video" without a usable path adds nothing to the
        // list.
        if (!mediaPath(u"source", path)) {
            step();
            return false;
        }
        list.MakeStructCut();
        // MakeStructCut appends, so the new cut is the one at count minus 1.
        ILStructCut& cut = *list.GetStructCut(list.GetCutCount() - 1);
        return FrameSpanMovieLoader(session()).Read(cut, path, false) != FrameSpanMovieLoader::FAILED;
    }

    // A "Still" into `list`; every still takes one step.
    bool ReadStill(ILStructStillList& list) {
        LString path;
        if (!mediaPath(u"original_source", path)) {
            step();
            return false;
        }
        std::shared_ptr<ILAssetItem> item = registerFile(PICTURE, path);
        auto picture = std::dynamic_pointer_cast<ILAssetItemPicture>(item);
        // Covers three cases: no item was registered, the item is not a picture, or the picture
        // has no format. refuse needs an item, so it is skipped in the first case. The still is
        // added to the list after this test, so a refused file leaves no entry behind.
        if (!picture || formatOf(*picture) == nullptr) {
            if (item) {
                refuse(*item);
            }
            step();
            return false;
        }
        list.MakeStructStill(picture);
        ILStructStill& still = *list.GetStructStill(list.GetStillCount() - 1);
        int32_t angle = 0;
        if (integer(u"angle", angle)) {
            still.SetRotation(angle);
        }
        still.SetDisplayOnMenu(attributeIs(u"chapter", u"on"));
        LString text;
        if (attribute(u"caption_title", text)) {
            still.SetCaption(text);
        }
        int64_t seconds = 0;
        if (longLong(u"photo_date_time", seconds)) {
            // Negative seconds are raised to 0, so -5 gives the date of second 0. Without the
            // attribute the still keeps the date it was made with.
            still.SetDateTime(LDateTime(seconds < 0 ? int64_t{0} : seconds));
        }
        step();
        return true;
    }

    // Used by the slide-show part of readDocument. The caller must cast the result and test it, as
    // it may not be an ILAssetItemAudio.
    std::shared_ptr<ILAssetItem> RegisterMusic(const LString& path) { return registerFile(AUDIO, path); }

private:
    // Null stands for an item without source information as well as for information without a
    // format. The info pointer is held just for this call, so use the result for a null test, as
    // ReadStill does, and do not keep it.
    static const LMediaFormat* formatOf(ILAssetItem& item) {
        const std::shared_ptr<ILAssetItemInfo> info = item.GetSourceInfo();
        return info ? info->GetFormat() : nullptr;
    }
};

} // namespace

Reel1PlanKeeper::Reel1PlanKeeper(ILDvdStructManager& manager, ILStyleKeeper& styles, ILPhotoKeeper& stills,
                                 PlanKeeperCommandContext& context)
    : m_manager(manager), m_styles(styles), m_stills(stills), m_context(context) {}

// Turns the category and theme numbers of an old project into GUIDs by means of a map file. It
// looks up the ThemeCategory with the wanted index, takes the GUIDs of its first Theme as a
// fallback, and then goes through the themes for the wanted theme_index. Callers can tell a
// category that was not found by the default GUIDs in both outputs.
void Reel1PlanKeeper::ExchangeThemeIndexes(const LString& mapPath, int32_t categoryIndex, int32_t themeIndex,
                                           LGuid& category, LGuid& theme) {
    // Reset first, so that the early returns below hand back default GUIDs and not what the caller
    // passed in.
    category = LGuid();
    theme = LGuid();
    if (mapPath.Text().empty() || !IsProjectMediaFile(mapPath)) {
        return;
    }
    LXmlFileReader map(mapPath);
    ElementScope categories(map, LString(u"ThemeCategory"));
    if (!categories) {
        return;
    }
    // Indexes are compared as text: 7 matches "7" but not "07".
    const LString wanted = LInteger(categoryIndex).ToString();
    if (!map.MoveToElementContains(LString(u"category_index"), wanted)) {
        return;
    }
    // The index is read back and compared in full before the category is used, so with 1 wanted an
    // element holding "10" is not accepted.
    LString value;
    if (!map.ReadAttributeString(LString(u"category_index"), value) || value != wanted) {
        return;
    }
    ElementScope themes(map, LString(u"Theme"), ElementScope::CHILDREN);
    if (!themes) {
        return;
    }
    // Reads both GUIDs from the Theme the reader stands on. A missing attribute resets its output
    // to the default, so GUIDs of two different themes are not mixed.
    const auto take = [&] {
        LString text;
        category = map.ReadAttributeString(LString(u"category_guid"), text) ? LGuid(text) : LGuid();
        theme = map.ReadAttributeString(LString(u"theme_guid"), text) ? LGuid(text) : LGuid();
    };
    // Makes the first theme the fallback. If the category holds the indexes 0, 1 and 3 and 5 is
    // wanted, the loop finds no match and the GUIDs of theme 0 remain.
    take();
    const LString wantedTheme = LInteger(themeIndex).ToString();
    // The scope already stands on the first Theme, so the test has to come before Next; a plain
    // while loop on Next would skip that theme.
    do {
        if (map.ReadAttributeString(LString(u"theme_index"), value) && value == wantedTheme) {
            take();
            return;
        }
    } while (themes.Next());
}

// Reports its outcome through the context's result and does not let exceptions from readDocument
// out. ClearStructure stands outside the try block, so an exception from it does reach the caller.
void Reel1PlanKeeper::Load(ILReader& reader, const LString& projectPath) {
    LPlanKeeperCommandResult& result = m_context.Result();
    result.SetCommandId(PLANKEEPER_LOAD_PROJECT);
    m_manager.ClearStructure();
    try {
        readDocument(reader, projectPath);
    } catch (...) {
        // std::current_exception has to be called inside the handler, where the exception is still
        // active. What readDocument built before the throw stays in the manager, as nothing clears
        // it here.
        m_context.Fail(static_cast<ERROR_CODE>(ProjectErrorCode(std::current_exception())));
    }
    // Set after the try block, so a failed load carries the page and project kind just as a
    // successful one does.
    result.SetNavigationArea(LString(u"MovieCapturePage"));
    result.SetProjectKind(PLANKEEPER_DVD_PROJECT);
}

// Fills the manager from the document in one run. The "Dvd" element is opened twice: at the start
// for the video system, and again for language and menus once cuts, albums and slide shows exist.
// The order of the blocks matters: slide shows need the albums, and the tree is generated after
// the menus and their texts are in place.
void Reel1PlanKeeper::readDocument(ILReader& reader, const LString& projectPath) {
    LXmlFileReader* xml = reader.GetXmlFileReader();
    if (xml == nullptr) {
        throw IOException("ProjectDataLoader::getReader");
    }
    const ProjectElementNames names;
    // Progress is measured in "Video" and "Still" elements: 3 videos and 10 stills give a total of
    // 13.
    m_context.SetTotal(xml->GetElementCount(names.Get(Names::VIDEO)) + xml->GetElementCount(names.Get(Names::STILL)));
    // The loaders created below are handed this same session, so they share one reader, one
    // context and one project folder.
    ProjectLoadSession session{reader, m_context, ProjectFolderOf(projectPath)};
    ILStructDvd& dvd = *m_manager.GetStructDvd();
    LString text;

    if (ElementScope element(*xml, names.Get(Names::DVD)); element) {
        // Changes the setting just when the file disagrees with it. A word other than "ntsc"
        // counts as not NTSC: with "pal" and a disc set to NTSC, false differs from true and the
        // disc is switched. Without the attribute the disc keeps its setting.
        if (xml->ReadAttributeString(LString(u"system_information"), text) && (text.Text() == u"ntsc") != dvd.IsNtsc()) {
            dvd.SetNtscSetting(text.Text() == u"ntsc");
        }
    }

    if (ElementScope theme(*xml, names.Get(Names::THEME_INFORMATION)); theme) {
        if (xml->ReadAttributeString(LString(u"content_title"), text)) {
            dvd.SetDiscTitle(text);
        }
        LString categoryText;
        LString themeText;
        // Both indexes are needed, since a theme index has meaning just within its category; if
        // one is missing, the theme selection is not touched.
        if (xml->ReadAttributeString(LString(u"active_category_index"), categoryText) &&
            xml->ReadAttributeString(LString(u"active_theme_index"), themeText)) {
            SelectThemeOrKeepSelection(
                m_styles,
                [&] {
                    // The number conversion and the map lookup sit in the callback, so an
                    // exception from them arises inside SelectThemeOrKeepSelection and not in this
                    // method.
                    LString mapPath;
                    LDvdThemeSetting().LoadThemeCategoryExchangeMapFilePath(mapPath);
                    LGuid category;
                    LGuid chosen;
                    ExchangeThemeIndexes(mapPath, LInteger(categoryText).ToNumeric(),
                                         LInteger(themeText).ToNumeric(), category, chosen);
                    return std::make_pair(category, chosen);
                },
                "Reel1DvdThemeInformationLoader::Read");
        }
    }

    if (ElementScope information(*xml, LString(u"DvdInformation")); information) {
        if (xml->ReadAttributeString(LString(u"should_create_movie_title"), text)) {
            m_manager.SetShouldCreateMovieTitle(IsOn(text));
        }
        // These two settings are not read from an attribute; they are switched on whenever the
        // file has a "DvdInformation" element.
        m_manager.SetShouldCreateStillTitle(true);
        m_manager.SetShouldCreateSlideShow(true);
        if (xml->ReadAttributeString(LString(u"should_copy_original_image"), text)) {
            m_manager.SetShouldUsePhotoContent(IsOn(text));
        }
    }

    // Movies: the first "CutList" holds them, a second one the trash.
    const LFolderNameLoader folderNames;
    // The count is taken after MakeCutList, so it serves twice: the first list has index 0 and
    // gets its folder name for number 1.
    const auto newCutList = [&] {
        m_manager.MakeCutList();
        ILStructCutList* list = m_manager.GetCutList(m_manager.GetCutListCount() - 1);
        LString name;
        folderNames.LoadMovieFolderName(name, m_manager.GetCutListCount());
        list->SetCutListName(name);
        return list;
    };
    // The cuts of the current "CutList" into `list`, or into the trash when it is null.
    const auto readCuts = [&](ILStructCutList* list) {
        // Becomes true once a cut has been read and kept, which tells the caller whether the list
        // is worth selecting.
        bool any = false;
        ElementScope cuts(*xml, names.Get(Names::CUT));
        if (!cuts) {
            return false;
        }
        do {
            ILStructCutList* target = list != nullptr ? list : m_manager.GetTrashCutList();
            bool read = true;
            {
                // The inner block closes this scope before FrameSpanCutLoader and cuts.Next run,
                // as these work on the "Cut" and not on one of its videos.
                ElementScope videos(*xml, names.Get(Names::VIDEO));
                // In a do loop, continue goes to the condition, so cuts.Next still moves on to the
                // following "Cut".
                if (!videos) {
                    // A cut without movies has nothing to keep.
                    continue;
                }
                // A full list is followed by a new one, and list is changed along with target so
                // that later cuts go there too. With a maximum of 3, the fourth cut opens list
                // number 2. The trash is not split, as list is null for it.
                if (list != nullptr && target->GetCutCount() >= target->GetMaxCutCount()) {
                    list = newCutList();
                    target = list;
                }
                do {
                    // ReadVideo stands to the left of && so that it runs even after an earlier
                    // video failed; the other way round, the remaining videos of the cut would be
                    // skipped.
                    read = Reel1MediaLoader(session).ReadVideo(*target) && read;
                } while (videos.Next());
            }
            if (!read || target->GetCutCount() == 0) {
                if (target->GetCutCount() > 0) {
                    target->DeleteStructCut(target->GetCutCount() - 1);
                }
                continue;
            }
            FrameSpanCutLoader(session).Read(*target->GetStructCut(target->GetCutCount() - 1));
            any = true;
        } while (cuts.Next());
        return any;
    };
    if (ElementScope lists(*xml, names.Get(Names::CUT_LIST)); lists) {
        // The count is tested before newCutList is called, so a "CutList" without cuts does not
        // leave an empty list in the manager.
        if (xml->GetElementCount(names.Get(Names::CUT)) > 0 && readCuts(newCutList())) {
            m_manager.SelectCutList(0);
        }
        // Null sends the cuts to the trash list. Next is called once, so a third "CutList" is not
        // read.
        if (lists.Next()) {
            readCuts(nullptr);
        }
    }

    // Pictures: the first "StillList" only, in albums of the structure's most.
    if (ElementScope albums(*xml, names.Get(Names::STILL_LIST)); albums) {
        ElementScope stills(*xml, names.Get(Names::STILL));
        if (stills) {
            const auto newAlbum = [&] {
                m_manager.MakeStillList();
                ILStructStillList* album = m_manager.GetStillList(m_manager.GetStillListCount() - 1);
                LString name;
                folderNames.LoadStillFolderName(name, m_manager.GetStillListCount());
                album->SetName(name);
                return album;
            };
            // Made after a "Still" has been found, so a "StillList" without stills creates no
            // album.
            ILStructStillList* album = newAlbum();
            bool any = false;
            do {
                // Checked before reading, so a full album is not overfilled. With a maximum of 3,
                // the fourth still opens the second album.
                if (album->GetStillCount() >= m_manager.GetMaxStillCount()) {
                    album = newAlbum();
                }
                // ReadStill comes first in the || expression; if any stood first, reading would
                // stop after the first still that succeeded.
                any = Reel1MediaLoader(session).ReadStill(*album) || any;
            } while (stills.Next());
            if (any) {
                m_manager.SelectStillList(m_manager.GetStillListCount() - 1);
            }
        }
    }

    // Selection is not essential to the load, so an exception here is dropped. The separate try
    // blocks let the first album be selected even when selecting the first cut fails.
    try {
        if (m_manager.GetCutListCount() > 0) {
            m_manager.SelectCutList(0);
            if (m_manager.GetCutList(0)->GetCutCount() > 0) {
                m_manager.GetCutList(0)->GetStructCut(0)->SetSelected();
            }
        }
    } catch (const std::exception&) {
    }
    // Replaces the selection of the last album made above with the first album and its first
    // still.
    try {
        if (m_manager.GetStillListCount() > 0) {
            m_manager.SelectStillList(0);
            if (m_manager.GetStillList(0)->GetStillCount() > 0) {
                m_manager.GetStillList(0)->GetStructStill(0)->SetSelected();
            }
        }
    } catch (const std::exception&) {
    }

    // One slide-show element for every album.
    if (ElementScope settings(*xml, names.Get(Names::SLIDE_SHOW_INFORMATION)); settings) {
        LString mode;
        const bool byMusic = xml->ReadAttributeString(LString(u"calculate_mode"), mode) && mode.Text() == u"by_bgm";
        int64_t playTime = 0;
        const bool hasPlayTime = xml->ReadAttributeString(LString(u"play_time"), text);
        // Without the attribute the time stays 0, and this 0 is still set on the shows below
        // unless their length follows the music.
        if (hasPlayTime) {
            playTime = LLongLong(text).ToNumeric();
        }
        // This switch is written in capitals, unlike the "on" of the other attributes read here,
        // so "on" would count as no music.
        const bool music = xml->ReadAttributeString(LString(u"use_bgm"), text) && text.Text() == u"ON";
        LString musicPath;
        xml->ReadAttributeString(LString(u"bgm_name"), musicPath);
        // Transitions are on by default: a missing attribute or another name leaves them on, and
        // just the exact name SLIDESHOW_TRANSITION_NORMAL turns them off.
        const bool transitions = !xml->ReadAttributeString(LString(u"transition_name"), text) ||
                                 text.Text() != u"SLIDESHOW_TRANSITION_NORMAL";
        for (unsigned index = 0; index < m_manager.GetStillListCount(); ++index) {
            ILStructStillList& album = *m_manager.GetStillList(index);
            if (album.GetSlideShow() == nullptr) {
                album.CreateSlideShow();
            }
            ILStructSlideShow* show = album.GetSlideShow();
            // Tested again because CreateSlideShow returns nothing that is looked at here; an
            // album that still has no show is passed over.
            if (show == nullptr) {
                continue;
            }
            show->BuildCells();
            show->SetCalculateByMusic(byMusic);
            // When the length is calculated from the music, the play time in the file is not
            // applied.
            if (!byMusic) {
                show->SetPlayTime(playTime);
            }
            // Emptied first, so the show ends up with the project's music or with none. That
            // happens even when use_bgm is off or the music file fails the test below.
            show->DeleteAllMusic();
            if (music && IsProjectMediaFile(musicPath)) {
                if (auto audio = std::dynamic_pointer_cast<ILAssetItemAudio>(
                        Reel1MediaLoader(session).RegisterMusic(musicPath))) {
                    show->AddMusic(audio);
                }
            }
            m_stills.ApplyDefaultTransition(show, false);
            // Comes after ApplyDefaultTransition, so that the choice in the file is the last one
            // made.
            show->SetUseTransition(transitions);
        }
    }

    // The disc and its menus, which the theme lays out again below.
    bool themeMusic = false;
    if (ElementScope element(*xml, names.Get(Names::DVD)); element) {
        if (xml->ReadAttributeString(LString(u"language_code"), text)) {
            // A word outside the table sets language 0, while a missing attribute leaves the
            // disc's language alone.
            dvd.SetDiscLanguage(LANGUAGE.Value(text));
        }
        // A missing attribute counts as on, but an attribute with a word other than "on" counts as
        // off.
        dvd.SetFirstPlayToTopMenu(!xml->ReadAttributeString(LString(u"top_menu_start"), text) || text.Text() == u"on");
        if (ElementScope groups(*xml, names.Get(Names::MENU_GROUP)); groups) {
            do {
                try {
                    LString type;
                    if (!xml->ReadAttributeString(LString(u"type"), type)) {
                        continue;
                    }
                    // The type word picks one of the disc's existing groups; an unknown word gives
                    // null and the group is skipped with its menus.
                    ILStructMenuGroup* group = type.Text() == u"chapter" ? dvd.GetCategory3MainGroup()
                                               : type.Text() == u"still" ? dvd.GetCategory4MainGroup()
                                               : type.Text() == u"top"   ? dvd.GetTopMenuGroup()
                                                                         : nullptr;
                    if (group == nullptr) {
                        continue;
                    }
                    if (xml->ReadAttributeString(LString(u"bgm"), text)) {
                        // Overwritten by each recognised group that has the attribute, so the last
                        // one decides: "on" for top followed by "off" for chapter gives false.
                        themeMusic = text.Text() == u"on";
                    }
                    ElementScope menus(*xml, names.Get(Names::MENU));
                    if (!menus) {
                        continue;
                    }
                    do {
                        // Errors are contained at two levels. A file or argument error costs just
                        // this menu, and the loop goes on with the next; another std::exception is
                        // caught outside, drops the rest of the group and goes on with the next
                        // group.
                        try {
                            const bool motion = xml->GetElementCount(names.Get(Names::VIDEO)) > 0;
                            if (motion) {
                                m_context.AddDone(1);
                            }
                            const LGlyphCoordinate place;
                            const LTextProperty style;
                            ILStructMenu* menu = nullptr;
                            // CreateStructMenu has a different overload for each kind of group:
                            // top menus take two GUIDs as well, and still menus take one pointer
                            // fewer than chapter menus. Pictures, places and styles are passed
                            // empty, so the title and button texts are what this loader carries
                            // over.
                            switch (group->GetMenuGroupType()) {
                            case MENU_GROUP_TOP:
                                menu = group->CreateStructMenu(nullptr, nullptr, nullptr, LGuid(), LGuid(), place, style);
                                break;
                            case MENU_GROUP_CHAPTER:
                            case MENU_GROUP_CHAPTER_GROUP:
                                menu = group->CreateStructMenu(nullptr, nullptr, nullptr, place, style);
                                break;
                            case MENU_GROUP_STILL:
                            case MENU_GROUP_STILL_GROUP:
                                menu = group->CreateStructMenu(nullptr, nullptr, place, style);
                                break;
                            default:
                                break;
                            }
                            if (menu == nullptr) {
                                continue;
                            }
                            if (ILGlyphEffectText* title = menu->GetTitle()) {
                                Reel1GlyphEffectTextLoader(session).Read(*title);
                            }
                            if (motion) {
                                m_context.AddDone(1);
                            }
                            ElementScope buttons(*xml, names.Get(Names::BUTTON));
                            if (!buttons) {
                                continue;
                            }
                            unsigned index = 0;
                            do {
                                menu->AddButton(place, place, nullptr, nullptr, place, nullptr, LString(), place,
                                                style, nullptr);
                                // index counts the buttons added to this menu, and it is used to
                                // reach the one just added. If the menu has no button at that
                                // position, the exception is dropped, the caption stays unread and
                                // index still advances.
                                try {
                                    if (ILGlyphEffectText* caption = menu->GetButton(index)->GetEffectText()) {
                                        Reel1GlyphEffectTextLoader(session).Read(*caption);
                                    }
                                } catch (const ArrayIndexOutOfBoundsException&) {
                                }
                                ++index;
                            } while (buttons.Next());
                        } catch (const FileErrorException&) {
                        } catch (const IllegalArgumentException&) {
                        }
                    } while (menus.Next());
                } catch (const std::exception&) {
                }
            } while (groups.Next());
        }
    }

    // Runs after the menus have their texts, as the tree is generated from the finished structure.
    // ResetBgms follows it, so that the music is reset on the generated tree.
    m_styles.GenerateDvdStructTree();
    if (themeMusic) {
        m_styles.ResetBgms();
    }
    // One entry in the error list is enough to fail the load, although the structure built so far
    // stays in the manager. On success the modified mark is cleared last, because the steps above
    // changed the structure and a freshly loaded project would otherwise count as edited.
    if (m_context.Result().GetErrorFileList().GetCount() > 0) {
        m_context.Fail(PLANKEEPER_MEDIA_FAILED);
    } else {
        m_manager.ClearModified();
        m_context.Complete();
    }
}

} // namespace Velmora
