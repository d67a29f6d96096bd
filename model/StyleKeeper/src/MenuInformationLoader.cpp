// MenuInformationLoader and MenuGroupInformationLoader: the menu groups of a layout file.
#include "MenuInformationLoader.h"

#include "ButtonInformationLoader.h"
#include "DvdInformation.h"
#include "TextInformationLoader.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LXmlFileReader.h"

namespace Velmora {
namespace {

// Fills DvdInformation with the menu groups found in a layout's XML. LoadAll visits each MenuGroup
// element, and loadGroup reads its type and style source, has MenuInformationLoader read the menu
// inside it, and then files the finished group under its kind. Both loaders work on one shared
// reader, so its current element decides what a read finds: attributes are read while the reader
// stands on their element, and an ElementScope covers each step down. Required parts end a load
// with false, while optional ones are read with their result ignored.
constexpr char READER_MESSAGE[] = "ButtonGroupInformationLoader::getReader";

using ThemeXml::ElementScope;

// Each table row pairs an attribute with the field it fills, so a new title needs only a new row.
void ReadTitles(LXmlFileReader& reader, MenuInformation& menu) {
    static constexpr struct {
        const char16_t* attribute;
        LString MenuInformation::*title;
    } TITLES[] = {
        {u"all_play_title", &MenuInformation::allPlayTitle},
        {u"chapter_menu_title", &MenuInformation::chapterMenuTitle},
        {u"still_menu_title", &MenuInformation::stillMenuTitle},
        {u"chapter_sub_button_title", &MenuInformation::chapterSubButtonTitle},
        {u"still_sub_button_title", &MenuInformation::stillSubButtonTitle},
        {u"calender_view_title", &MenuInformation::calendarViewTitle},
    };
    for (const auto& entry : TITLES) {
        // The result is ignored, so a menu without one of these titles still loads.
        ThemeXml::ReadText(reader, entry.attribute, menu.*entry.title);
    }
}

// The `source` of the first `tag` below the current element; false when the element or its source is
// missing or does not resolve.
bool ReadSourceElement(LXmlFileReader& reader, const ILDvdTheme* theme, const char16_t* tag, LString& path) {
    // The short circuit matters: without it, a missing tag would have `source` looked up on the
    // enclosing element.
    ElementScope element(reader, tag);
    return element && ThemeXml::ReadFileReference(reader, theme, u"source", path);
}

// An unlisted word gives NO_GROUP rather than an error; "ChapterGroup", for example, gives
// CHAPTER_FOLDER_GROUP.
int GroupKindFromWord(const LString& word) {
    return ThemeXml::ValueOfWord(word,
                                 {{u"Top", TOP_GROUP},
                                  {u"Chapter", CHAPTER_GROUP},
                                  {u"Still", STILL_GROUP},
                                  {u"ChapterGroup", CHAPTER_FOLDER_GROUP},
                                  {u"StillGroup", STILL_FOLDER_GROUP}},
                                 NO_GROUP);
}

} // namespace

MenuInformationLoader::MenuInformationLoader(LXmlFileReader* reader, const ILDvdTheme* theme)
    : ThemeXmlLoader(reader, theme, READER_MESSAGE) {}

// Fields are written as they are read, so a false return can leave `menu` partly filled; loadGroup
// therefore passes a local group.
bool MenuInformationLoader::Load(MenuInformation& menu) {
    try {
        LXmlFileReader& reader = getReader();
        ElementScope element(reader, u"Menu");
        if (!element) {
            return false;
        }
        ReadTitles(reader, menu);
        if (!ReadSourceElement(reader, getTheme(), u"BackGroundPicture", menu.backgroundPicture)) {
            return false;
        }
        // Movie and music are optional, unlike the picture above, so their results are dropped.
        ReadSourceElement(reader, getTheme(), u"BackGroundMovie", menu.backgroundMovie);
        ReadSourceElement(reader, getTheme(), u"Bgm", menu.bgm);
        if (!TextInformationLoader(&reader).Load(menu.titleText)) {
            return false;
        }
        {
            // This scope has its own block so that it ends before ButtonListTable is looked up,
            // which is expected below Menu and not inside the navigation group.
            ElementScope navigation(reader, u"NaviButtonGroup");
            if (navigation) {
                ButtonInformationLoader(&reader, getTheme()).LoadNavigation(menu);
            }
        }
        // The table scope stays open until the return, because the button group loader continues
        // from this element.
        ElementScope table(reader, u"ButtonListTable");
        if (!table || !ThemeXml::ReadInteger(reader, u"max_button_num", menu.maxButtonCount)) {
            return false;
        }
        return ButtonGroupInformationLoader(&reader, getTheme()).Load(menu);
    } catch (const IOException&) {
        return false;
    }
}

MenuGroupInformationLoader::MenuGroupInformationLoader(LXmlFileReader* reader, const ILDvdTheme* theme)
    : ThemeXmlLoader(reader, theme, READER_MESSAGE) {}

bool MenuGroupInformationLoader::LoadAll(DvdInformation& information) {
    try {
        return ThemeXml::VisitEach(getReader(), u"MenuGroup", [&] { return loadGroup(information); });
    } catch (const IOException&) {
        return false;
    }
}

bool MenuGroupInformationLoader::loadGroup(DvdInformation& information) {
    LXmlFileReader& reader = getReader();
    LString word;
    // A missing type is treated like an unknown one: the group is still read, and its failure
    // still counts.
    const int kind = ThemeXml::ReadText(reader, u"menu_type", word) ? GroupKindFromWord(word) : NO_GROUP;
    MenuGroupInformation group;
    if (!ThemeXml::ReadFileReference(reader, getTheme(), u"style_source", group.styleSource) ||
        !MenuInformationLoader(&reader, getTheme()).Load(group.menu)) {
        return false;
    }
    ThemeXml::ReadAttackItems(reader, getTheme(), group.attackMovie, group.attackPlugin,
                              group.attackPluginType, group.attackBgm);
    // Storing comes last, so a group that failed above leaves an earlier one of its kind
    // untouched.
    if (MenuGroupInformation* field = information.GetGroup(kind)) {
        *field = group;
    }
    return true;
}

} // namespace Velmora
