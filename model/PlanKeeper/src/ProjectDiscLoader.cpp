// The loaders of the disc: the video system, the theme, the disc options and the great-menu
// materials, and the menu tree with its buttons, links and the first play.
#include "ProjectDataLoader.h"

#include "ProjectValueCodec.h"

#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"

#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemList.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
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
#include "DiscLayout/ILStructShakeTransitionUnit.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "DiscLayout/LGlyphCoordinate.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoFormat.h"

namespace Velmora {

using Names = ProjectElementNames;
using namespace ProjectWords;

// The video system and the menu tree.

GlyphDvdLoader::GlyphDvdLoader(ProjectLoadSession& session, ILDvdStructManager& manager)
    : ProjectDataLoader(session), m_manager(manager) {}

// Returns true on each path, so a missing or unreadable video system never counts as a failed
// load. It only touches the disc's NTSC flag, and only when the file gives a usable answer;
// otherwise the disc keeps the setting it had.
bool GlyphDvdLoader::ReadVideoSystem() {
    LXmlFileReader& reader = getReader();
    ILStructDvd& dvd = *m_manager.GetStructDvd();
    if (ElementScope element(reader, name(Names::DVD)); element) {
        LString system;
        if (attribute(u"system_information", system)) {
            // The comparison is exact: "ntsc" sets the flag, while "pal", "NTSC" or any other word
            // clears it. A missing attribute leaves the flag as it is.
            dvd.SetNtscSetting(system.Text() == u"ntsc");
        }
        // Once a disc element exists the movie is not consulted, even if the element carries no
        // system attribute.
        return true;
    }
    // Older files: the first movie tells.
    ElementScope cut(reader, name(Names::CUT));
    // The scopes from here on stay open together, because each search is meant to run inside the
    // element found before it: cut, then movie unit, then video. They close in reverse order on
    // return, so keep them as locals of this function.
    if (!cut) {
        return true;
    }
    ElementScope unit(reader, name(Names::MOVIE_UNIT));
    if (!unit) {
        return true;
    }
    ElementScope video(reader, name(Names::VIDEO));
    LString path;
    // The order of the tests matters: the path is read only when a video element was found, and
    // checked only when it was read.
    if (!video || !mediaPath(u"source", path) || !IsProjectMediaFile(path)) {
        return true;
    }
    std::shared_ptr<ILAssetItem> item = GetAssetItemManager()->RegisterVideo(LFile(path, 0));
    const std::shared_ptr<ILAssetItemInfo> info = item ? item->GetSourceInfo() : nullptr;
    // A null item, null source information or a format that is not a video format all end as a
    // null pointer here, since dynamic_cast of null gives null. The flag then stays unchanged.
    if (const auto* format = dynamic_cast<const LVideoFormat*>(info ? info->GetFormat() : nullptr)) {
        // Every system other than VS_PAL is treated as NTSC.
        dvd.SetNtscSetting(format->videoSystem != VS_PAL);
    }
    return true;
}

// Must run after the cut lists and still lists are in the manager: button links are resolved
// against them by index, and a link to a list that is not there yet is dropped. The result is
// false without a disc element, otherwise it tells whether menu groups were found.
bool GlyphDvdLoader::ReadMenus() {
    ElementScope element(getReader(), name(Names::DVD));
    if (!element) {
        return false;
    }
    ILStructDvd& dvd = *m_manager.GetStructDvd();
    bool found = false;
    // An IllegalArgumentException from any step skips the steps after it but keeps what is already
    // built. Thrown by the language it leaves `found` false; thrown by the first play it leaves
    // the result of the menu groups intact.
    try {
        LString text;
        if (attribute(u"language_code", text)) {
            dvd.SetDiscLanguage(LANGUAGE.Value(text));
        }
        dvd.SetFirstPlayToTopMenu(attributeIs(u"top_menu_start", u"on"));
        do {
            found = GlyphMenuGroupLoader(session(), m_manager).Read();
        } while (element.Next());
        // The loop above has walked past the first disc element, so the scope goes back to it
        // before the first play is looked up among its children.
        element.Rewind();
        readFirstPlay(dvd);
    } catch (const IllegalArgumentException&) {
    }
    return found;
}

// Works in two phases: it makes an empty first play of the right kind, then asks the disc for the
// unit it made and fills that from the file. Without a movie unit or transition unit the disc's
// first play is left alone.
void GlyphDvdLoader::readFirstPlay(ILStructDvd& dvd) {
    LXmlFileReader& reader = getReader();
    const LGuid none;
    bool shake = false;
    // Only direct children are accepted. Movie and transition units also occur deeper in the tree,
    // under cuts and button links, and those must not be mistaken for the first play.
    if (ElementScope unit(reader, name(Names::MOVIE_UNIT), ElementScope::CHILDREN); unit) {
        dvd.MakeFirstPlay(nullptr, nullptr, none, none);
    } else if (ElementScope transition(reader, name(Names::TRANSITION_UNIT), ElementScope::CHILDREN); transition) {
        // A source list is what tells a shake transition from a plain one. The flag carries the
        // answer out, so that the list's scope is closed again before the GUIDs are read from the
        // transition element.
        if (ElementScope sources(reader, name(Names::TRANSITION_SOURCE_LIST), ElementScope::CHILDREN); sources) {
            shake = true;
        }
        if (shake) {
            dvd.MakeShakeFirstPlay(none, none, nullptr, ILAssetItemList());
        } else {
            // A plain transition needs its two GUIDs at creation, so they are read ahead of the
            // fill. The shake variant is made with empty ones and gets its effect id after the
            // fill.
            GlyphTransitionUnitLoader guids(session());
            guids.ReadGuids();
            dvd.MakeFirstPlay(nullptr, nullptr, guids.GetPluginGuid(), guids.GetTransitionGuid());
        }
    } else {
        return;
    }
    // The element scopes above ended with the if statement, so the loaders below start from the
    // disc element again. A null unit means that nothing was made and there is nothing to fill.
    ILStructMediaUnit* unit = dvd.GetFirstPlayUnit();
    if (unit == nullptr) {
        return;
    }
    // The loader is a named object here because its plugin GUID is needed once more after Fill, as
    // the disc's opening effect id. Asking for it before Fill would not give the value from the
    // file.
    if (auto* shakeUnit = dynamic_cast<ILStructShakeTransitionUnit*>(unit)) {
        GlyphTransitionUnitLoader loader(session());
        loader.Fill(*shakeUnit);
        dvd.SetOpeningEffectId(loader.GetPluginGuid());
    } else if (auto* transitionUnit = dynamic_cast<ILStructTransitionUnit*>(unit)) {
        GlyphTransitionUnitLoader(session()).Fill(*transitionUnit);
    } else {
        GlyphMovieUnitLoader(session()).ReadInto(*unit);
    }
}

GlyphMenuGroupLoader::GlyphMenuGroupLoader(ProjectLoadSession& session, ILDvdStructManager& manager)
    : ProjectDataLoader(session), m_manager(manager) {}

// Walks the groups twice. The first walk creates groups and menus, the second reads the buttons,
// because a button may link to a menu of a later group: a "chapter_list" link in the top menu
// needs the chapter main group's menus to exist. Returns false only when there is no group element
// at all, even if every group found was skipped.
bool GlyphMenuGroupLoader::Read() {
    ElementScope groups(getReader(), name(Names::MENU_GROUP));
    if (!groups) {
        return false;
    }
    ILStructDvd& dvd = *m_manager.GetStructDvd();
    // A group without its kind is skipped in both walks.
    do {
        // The handler sits inside the loop, so a group that fails loses only its own remaining
        // content and the next one is still read. A group already created stays in the disc, which
        // keeps the numbering for the second walk.
        try {
            LString type;
            // In a do-while loop `continue` jumps to the condition, so Next() still runs and the
            // walk moves on.
            if (!attribute(u"menu_type", type)) {
                continue;
            }
            ILStructMenuGroup* group = nullptr;
            if (type.Text() == u"chapter") {
                // A new group is taken to be the last one: with two groups present, creation makes
                // the count 3 and the new group has index 2. The main groups and the top group are
                // fetched, not created.
                dvd.CreateCategory3Group();
                group = dvd.GetCategory3Group(dvd.GetCategory3GroupCount() - 1);
            } else if (type.Text() == u"chapter_group") {
                group = dvd.GetCategory3MainGroup();
            } else if (type.Text() == u"still") {
                dvd.CreateCategory4Group();
                group = dvd.GetCategory4Group(dvd.GetCategory4GroupCount() - 1);
            } else if (type.Text() == u"still_group") {
                group = dvd.GetCategory4MainGroup();
            } else {
                group = dvd.GetTopMenuGroup();
            }
            if (group == nullptr) {
                continue;
            }
            LString heading;
            if (attribute(u"heading_text", heading)) {
                group->SetHeadingText(heading);
            }
            GlyphMenuLoader(session(), *group, m_manager).ReadMenus();
        } catch (const std::exception&) {
        }
    } while (groups.Next());
    groups.Rewind();

    // Chapter and still groups are counted separately to find again what the first walk created.
    // For the kinds chapter, still, chapter the indices are chapter 0, still 0, chapter 1. A
    // counter advances even when its group is missing, so later elements keep their number.
    unsigned chapter = 0;
    unsigned still = 0;
    // Unlike the first walk, this one has no handler: an exception that the button loaders let
    // through ends it and goes to the caller.
    do {
        LString type;
        if (!attribute(u"menu_type", type)) {
            continue;
        }
        ILStructMenuGroup* group = nullptr;
        if (type.Text() == u"chapter") {
            group = chapter < dvd.GetCategory3GroupCount() ? dvd.GetCategory3Group(chapter) : nullptr;
            ++chapter;
        } else if (type.Text() == u"chapter_group") {
            group = dvd.GetCategory3MainGroup();
        } else if (type.Text() == u"still") {
            group = still < dvd.GetCategory4GroupCount() ? dvd.GetCategory4Group(still) : nullptr;
            ++still;
        } else if (type.Text() == u"still_group") {
            group = dvd.GetCategory4MainGroup();
        } else if (type.Text() == u"top") {
            group = dvd.GetTopMenuGroup();
        }
        if (group != nullptr) {
            GlyphMenuLoader(session(), *group, m_manager).ReadButtons();
        }
    } while (groups.Next());
    return true;
}

GlyphMenuLoader::GlyphMenuLoader(ProjectLoadSession& session, ILStructMenuGroup& group, ILDvdStructManager& manager)
    : ProjectDataLoader(session), m_group(group), m_manager(manager) {}

// A file error or an illegal value costs only the menu concerned. Other exceptions leave this loop
// and end the group in GlyphMenuGroupLoader::Read.
void GlyphMenuLoader::ReadMenus() {
    ElementScope menus(getReader(), name(Names::MENU));
    if (!menus) {
        return;
    }
    do {
        try {
            readMenu();
        } catch (const FileErrorException&) {
        } catch (const IllegalArgumentException&) {
        }
    } while (menus.Next());
}

// Reads the media first because they are arguments of the menu's creation. Position and style are
// passed as defaults; the title's real values are read into the finished menu afterwards.
void GlyphMenuLoader::readMenu() {
    GlyphAudioLoader music(session());
    music.Read();
    GlyphPictureLoader picture(session());
    picture.Read();
    GlyphVideoLoader movie(session());
    movie.Read();
    const LGlyphCoordinate position;
    const LTextProperty style;
    ILStructMenu* menu = nullptr;
    // The group's kind picks the overload: a top menu also takes two GUIDs, left empty here, and a
    // still menu takes no movie, so a movie read above is not used for it.
    switch (m_group.GetMenuGroupType()) {
    case MENU_GROUP_TOP:
        menu = m_group.CreateStructMenu(picture.GetItem(), music.GetItem(), movie.GetItem(), LGuid(), LGuid(),
                                        position, style);
        break;
    case MENU_GROUP_CHAPTER:
    case MENU_GROUP_CHAPTER_GROUP:
        menu = m_group.CreateStructMenu(picture.GetItem(), music.GetItem(), movie.GetItem(), position, style);
        break;
    case MENU_GROUP_STILL:
    case MENU_GROUP_STILL_GROUP:
        menu = m_group.CreateStructMenu(picture.GetItem(), music.GetItem(), position, style);
        break;
    default:
        // A group of another kind gets no menu, and the heading and title are not read either.
        return;
    }
    if (menu == nullptr) {
        return;
    }
    LString heading;
    if (attribute(u"heading_text", heading)) {
        menu->SetName(heading);
    }
    if (ILGlyphEffectText* title = menu->GetTitle()) {
        GlyphTextLoader(session()).ReadInto(*title);
    }
}

// Pairs elements and menus by position: the first menu element fills menu 0, the second menu 1.
// With three elements and two menus the third is passed over.
void GlyphMenuLoader::ReadButtons() {
    ElementScope menus(getReader(), name(Names::MENU));
    if (!menus) {
        return;
    }
    unsigned index = 0;
    do {
        if (index < m_group.GetMenuCount()) {
            GlyphButtonLoader(session(), *m_group.GetStructMenu(index), m_manager).Read();
        }
        ++index;
    } while (menus.Next());
}

GlyphButtonLoader::GlyphButtonLoader(ProjectLoadSession& session, ILStructMenu& menu, ILDvdStructManager& manager)
    : ProjectDataLoader(session), m_menu(menu), m_manager(manager) {}

// Content buttons are appended blank and then filled through the last button of the menu.
// Navigation buttons have fixed places in the menu, so they are set by kind and fetched back by
// the same kind.
void GlyphButtonLoader::Read() {
    LXmlFileReader& reader = getReader();
    const LGlyphCoordinate position;
    const LTextProperty style;
    const LGuid none;
    if (ElementScope buttons(reader, name(Names::BUTTON)); buttons) {
        do {
            m_menu.AddButton(position, position, nullptr, nullptr, position, nullptr, LString(), position, style,
                             nullptr);
            // An index error ends the work on this button only. The button itself stays in the
            // menu with whatever it had received.
            try {
                // Guards the `count - 1` below against an empty menu.
                if (m_menu.GetButtonCount() == 0) {
                    continue;
                }
                ILGlyphButton& button = *m_menu.GetButton(m_menu.GetButtonCount() - 1);
                GlyphLinkInfoLoader(session(), button, m_manager).Read();
                // Only the presence of a picture child matters here; none of its attributes is
                // read.
                if (ElementScope picture(reader, name(Names::PICTURE), ElementScope::CHILDREN); picture) {
                    step();
                }
                if (ILGlyphEffectText* caption = button.GetEffectText()) {
                    GlyphTextLoader(session()).ReadInto(*caption);
                }
            } catch (const ArrayIndexOutOfBoundsException&) {
            }
        } while (buttons.Next());
    }
    if (ElementScope buttons(reader, name(Names::NAVI_BUTTON)); buttons) {
        do {
            LString type;
            attribute(u"navi_type", type);
            ILGlyphButton* button = nullptr;
            if (type.Text() == u"next") {
                m_menu.SetNextButton(position, position, nullptr, position, style, nullptr, none, none);
                button = m_menu.GetNextButton();
            } else if (type.Text() == u"prev") {
                m_menu.SetPreviousButton(position, position, nullptr, position, style, nullptr, none, none);
                button = m_menu.GetPreviousButton();
            } else if (type.Text() == u"top") {
                m_menu.SetTopButton(position, position, nullptr, position, style, nullptr, none, none);
                button = m_menu.GetTopButton();
            }
            // An unrecognised navigation type sets no button, and the element is skipped.
            if (button == nullptr) {
                continue;
            }
            GlyphLinkInfoLoader(session(), *button, m_manager).Read();
            if (ElementScope picture(reader, name(Names::PICTURE), ElementScope::CHILDREN); picture) {
                step();
            }
        } while (buttons.Next());
    }
}

GlyphLinkInfoLoader::GlyphLinkInfoLoader(ProjectLoadSession& session, ILGlyphButton& button,
                                         ILDvdStructManager& manager)
    : ProjectDataLoader(session), m_button(button), m_manager(manager) {}

void GlyphLinkInfoLoader::Read() {
    // Only a button whose navigation type is 0 takes its link from the file, and this holds for
    // both kinds of link element below. For any other button the call changes nothing.
    if (m_button.GetNaviType() != 0) {
        return;
    }
    LXmlFileReader& reader = getReader();
    if (ElementScope link(reader, name(Names::LINK_INFO)); link) {
        // The link must come before its transition, since readTransition does nothing for a button
        // without a target. Both run while the link element is open, so the transition is searched
        // for within it.
        readContentLink();
        readTransition();
    } else if (ElementScope naviLink(reader, name(Names::NAVI_LINK_INFO)); naviLink) {
        readMenuLink();
        readTransition();
    }
}

void GlyphLinkInfoLoader::readTransition() {
    // A button that links nothing has no transition on the way.
    if (m_button.GetLinkedStruct() == nullptr) {
        return;
    }
    // Made empty first and then filled, as with the first play. The type of the unit that the
    // button hands back decides which loader reads it.
    m_button.MakeLinkedTransitionData(nullptr, nullptr, LGuid(), LGuid());
    ILStructMediaUnit* unit = m_button.GetLinkedTransitionData();
    if (unit == nullptr) {
        return;
    }
    if (auto* transition = dynamic_cast<ILStructTransitionUnit*>(unit)) {
        GlyphTransitionUnitLoader(session()).Fill(*transition);
    } else {
        GlyphMovieUnitLoader(session()).ReadInto(*unit);
    }
}

namespace {

// The target that a link names, or null. Index errors leave it null.
ILStructBase* MenuOf(ILStructMenuGroup* group, unsigned index) {
    // The null test comes first, so a disc without the group gives no target instead of a crash.
    // An index equal to the menu count is already out of range.
    return group != nullptr && index < group->GetMenuCount() ? group->GetStructMenu(index) : nullptr;
}

ILStructBase* CutOf(ILDvdStructManager& manager, unsigned list, unsigned index) {
    // The list index is checked before the list is fetched, the inner index only afterwards
    // against that list's own count.
    if (list >= manager.GetCutListCount()) {
        return nullptr;
    }
    ILStructCutList& cuts = *manager.GetCutList(list);
    return index < cuts.GetCutCount() ? cuts.GetStructCut(index) : nullptr;
}

ILStructBase* StillOf(ILDvdStructManager& manager, unsigned list, unsigned index) {
    if (list >= manager.GetStillListCount()) {
        return nullptr;
    }
    ILStructStillList& stills = *manager.GetStillList(list);
    return index < stills.GetStillCount() ? stills.GetStructStill(index) : nullptr;
}

} // namespace

// Turns a stored kind and two indices into a target object. For kind "chapter", list 1 and content
// 2 mean the third cut of the second cut list. "slideshow" uses only the list index, while
// "chapter_list" and "still_list" use only the content index as a menu number.
void GlyphLinkInfoLoader::readContentLink() {
    int32_t list = 0;
    int32_t content = 0;
    LString type;
    // All three attributes are required for every kind, including the index that a kind does not
    // use. Negative numbers are refused before the casts, because -1 would turn into the largest
    // unsigned value.
    if (!integer(u"list_index", list) || !integer(u"content_index", content) ||
        !attribute(u"link_content_type", type) || list < 0 || content < 0) {
        return;
    }
    const auto listIndex = static_cast<unsigned>(list);
    const auto contentIndex = static_cast<unsigned>(content);
    ILStructDvd& dvd = *m_manager.GetStructDvd();
    ILStructBase* target = nullptr;
    try {
        if (type.Text() == u"chapter") {
            target = CutOf(m_manager, listIndex, contentIndex);
        } else if (type.Text() == u"still") {
            target = StillOf(m_manager, listIndex, contentIndex);
        } else if (type.Text() == u"slideshow") {
            if (listIndex < m_manager.GetStillListCount()) {
                target = m_manager.GetStillList(listIndex)->GetSlideShow();
            }
        } else if (type.Text() == u"chapter_list") {
            target = MenuOf(dvd.GetCategory3MainGroup(), contentIndex);
        } else if (type.Text() == u"still_list") {
            target = MenuOf(dvd.GetCategory4MainGroup(), contentIndex);
        }
    } catch (const std::out_of_range&) {
        target = nullptr;
    }
    // SetLink is never called with null: a stale or unknown target leaves the button's link as it
    // was, and readTransition then goes by that link.
    if (target != nullptr) {
        m_button.SetLink(target);
    }
}

void GlyphLinkInfoLoader::readMenuLink() {
    int32_t group = 0;
    int32_t menu = 0;
    LString type;
    // As with content links, both indices must be present and not negative, even for the
    // "chapter_group", "still_group" and "top" kinds, which look only at the menu index.
    if (!integer(u"group_index", group) || !integer(u"menu_index", menu) || !attribute(u"link_menu_type", type) ||
        group < 0 || menu < 0) {
        return;
    }
    const auto groupIndex = static_cast<unsigned>(group);
    const auto menuIndex = static_cast<unsigned>(menu);
    ILStructDvd& dvd = *m_manager.GetStructDvd();
    ILStructBase* target = nullptr;
    try {
        if (type.Text() == u"chapter") {
            target = CutOf(m_manager, groupIndex, menuIndex);
        } else if (type.Text() == u"still") {
            target = StillOf(m_manager, groupIndex, menuIndex);
        } else if (type.Text() == u"chapter_group") {
            target = MenuOf(dvd.GetCategory3MainGroup(), menuIndex);
        } else if (type.Text() == u"still_group") {
            target = MenuOf(dvd.GetCategory4MainGroup(), menuIndex);
        } else if (type.Text() == u"top") {
            target = MenuOf(dvd.GetTopMenuGroup(), menuIndex);
        }
    } catch (const std::out_of_range&) {
        target = nullptr;
    }
    if (target != nullptr) {
        m_button.SetLink(target);
    }
}

// The theme and the disc options.

AsThemeInformationLoader::AsThemeInformationLoader(ProjectLoadSession& session, ILStyleKeeper& styles)
    : ProjectDataLoader(session), m_styles(styles) {}

void AsThemeInformationLoader::Read() {
    ElementScope element(getReader(), name(Names::THEME_INFORMATION));
    if (!element) {
        return;
    }
    LString categoryText;
    LString themeText;
    // Both GUIDs are needed: with only one of them the current selection is not touched.
    if (!attribute(u"active_category_guid", categoryText) || !attribute(u"active_theme_guid", themeText)) {
        return;
    }
    // The GUIDs are built inside the callback so that an exception from converting bad text is
    // caught by the helper and ends in the old selection.
    SelectThemeOrKeepSelection(
        m_styles, [&] { return std::make_pair(LGuid(categoryText), LGuid(themeText)); },
        "AsThemeInformationLoader::Read");
}

// Selects all or nothing: either both the chosen category and theme are active at the end, or the
// earlier pair is put back. Failures of the choice itself are swallowed, so a caller has to look
// at the selection to learn the outcome.
void SelectThemeOrKeepSelection(ILStyleKeeper& styles, const std::function<std::pair<LGuid, LGuid>()>& choose,
                                const char* where) {
    unsigned oldCategory = 0;
    unsigned oldTheme = 0;
    bool hadSelection = false;
    try {
        oldCategory = styles.GetSelectedThemeCategoryIndex();
        oldTheme = styles.GetSelectedThemeCategory()->GetSelectedThemeIndex();
        // Set last, so it is true only if both indices were obtained. Without a complete earlier
        // selection there is nothing to restore.
        hadSelection = true;
    } catch (const std::exception&) {
    }
    try {
        const auto [category, theme] = choose();
        // The category goes first, since the selected theme belongs to the selected category. The
        // restore below keeps the same order.
        styles.SelectThemeCategoryByGuid(category);
        styles.SelectThemeByGuid(theme);
        // A refused GUID leaves another selection; that counts as a failure.
        ILThemeCategory* selected = styles.GetSelectedThemeCategory();
        if (!(selected->GetGuid() == category) || !(selected->GetSelectedTheme()->GetGuid() == theme)) {
            throw NoSuchElementException(where);
        }
    } catch (const std::exception&) {
        if (hadSelection) {
            styles.SelectThemeCategory(oldCategory);
            styles.SelectTheme(oldTheme);
        }
    }
}

AsDvdInformationLoader::AsDvdInformationLoader(ProjectLoadSession& session, ILDvdStructManager& manager)
    : ProjectDataLoader(session), m_manager(manager) {}

// Options whose attribute is absent keep the value they have in the manager or disc. Without the
// element nothing is changed at all, the great-menu materials included.
void AsDvdInformationLoader::Read() {
    LXmlFileReader& reader = getReader();
    ElementScope element(reader, LString(u"DvdInformation"));
    if (!element) {
        return;
    }
    ILStructDvd& dvd = *m_manager.GetStructDvd();
    LString text;
    if (attribute(u"content_title", text)) {
        dvd.SetDiscTitle(text);
    }
    // Pairs each attribute with the setter it feeds; a further on/off option only needs a new row
    // here.
    const struct {
        const char16_t* name;
        void (ILDvdStructManager::*set)(bool);
    } switches[] = {
        {u"should_create_movie_title", &ILDvdStructManager::SetShouldCreateMovieTitle},
        {u"should_create_still_title", &ILDvdStructManager::SetShouldCreateStillTitle},
        {u"should_create_slide_show", &ILDvdStructManager::SetShouldCreateSlideShow},
        {u"should_copy_original_image", &ILDvdStructManager::SetShouldUsePhotoContent},
    };
    for (const auto& entry : switches) {
        if (attribute(entry.name, text)) {
            (m_manager.*entry.set)(IsOn(text));
        }
    }
    if (attribute(u"latest_creator_info", text)) {
        dvd.SetDiscAttributeA(CREATOR_KIND.Value(text));
    }

    // These defaults are what the manager receives when the material element is missing: no
    // attack, no loop, and a movie background.
    std::shared_ptr<ILAssetItem> attack;
    std::shared_ptr<ILAssetItem> loop;
    bool movie = true;
    if (ElementScope material(reader, LString(u"GreatMenuMaterial")); material) {
        // Any background word other than "still_list" means a movie. This has to be known before
        // the loop data is read, because it decides whether a video or a picture is expected
        // there.
        movie = !attributeIs(u"great_menu_background", u"still_list");
        if (ElementScope attackData(reader, LString(u"GreatMenuAttackData")); attackData) {
            GlyphVideoLoader video(session());
            video.Read();
            attack = video.GetItem();
        }
        if (ElementScope loopData(reader, LString(u"GreatMenuLoopData")); loopData) {
            if (movie) {
                GlyphVideoLoader video(session());
                video.Read();
                loop = video.GetItem();
            } else {
                GlyphPictureLoader picture(session());
                picture.Read();
                loop = picture.GetItem();
            }
        }
        // Records that the material element was present, whether or not its attack and loop items
        // could be read.
        m_greatMenuRead = true;
    }
    // Reached with or without a material element, so materials set earlier are replaced, by nulls
    // if the file names none.
    m_manager.SetGreatMenuMaterials(attack, loop, movie);
}

} // namespace Velmora
