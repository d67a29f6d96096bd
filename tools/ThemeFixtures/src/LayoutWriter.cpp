// The layout file and the per-group style files of a fixture theme, for one video system.
#include "FixtureFiles.h"

#include "CoreKit/LXmlFileWriter.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <stdexcept>

namespace Velmora::ThemeFixtures::Detail {
namespace {

// Where a group's main buttons sit on the NTSC picture: the first button and the step to the next
// column and row.
struct GridPlacement {
    // NTSC pixels; GridButtons passes the computed rectangle through ForSystem, so no PAL values
    // belong in the table.
    Rect first;
    // Measured from left edge to left edge, so it includes the button's width: Chapter's 200 is a
    // button of 160 and a space of 40. It is 0 where there is one column.
    int stepX;
    // Measured from top to top. In a folder group it must also hold the sub-button below each main
    // button: Chapter's 150 covers 110 + 4 + 30 = 144 and leaves 6 lines free.
    int stepY;
};

// By the group's position in Groups().
constexpr GridPlacement PLACEMENTS[] = {
    {{260, 190, 200, 44}, 0, 64},    // Top: one column
    {{80, 110, 160, 110}, 200, 150}, // Chapter: 3 x 2
    {{80, 110, 160, 110}, 200, 150}, // Still: 3 x 2
    {{56, 110, 130, 100}, 152, 140}, // ChapterGroup: 4 x 2
    {{56, 110, 130, 100}, 152, 140}, // StillGroup: 4 x 2
};
// NTSC values, as are the four boxes below; each goes through ForSystem before it is written.
constexpr Rect TITLE_BOX{60, 30, 600, 56};
// Same left edge and size as the Top buttons, so it continues their column. Three rows of that
// list end at 190 + 2 * 64 + 44 = 362; a fourth would start at 382 and run into this box.
constexpr Rect SUB_BUTTON{260, 390, 200, 44};
constexpr Rect PREVIOUS_BUTTON{60, 404, 96, 40};
constexpr Rect TOP_BUTTON{312, 404, 96, 40};
constexpr Rect NEXT_BUTTON{564, 404, 96, 40};
constexpr int CAPTION_HEIGHT = 24;
// A folder menu's sub-button sits in the gap below its main button.
constexpr int SUB_BUTTON_GAP = 4;
// Gap and height together must fit between two rows of a folder grid: 34 lines of the 40 that
// PLACEMENTS leaves there.
constexpr int SUB_BUTTON_HEIGHT = 30;
constexpr int FRAME_MARGIN = 4;

// PAL pictures have 576 lines for NTSC's 480: vertical values grow by 6/5.
Rect ForSystem(const Rect& rect, bool pal) {
    if (!pal) {
        return rect;
    }
    // Multiplies before dividing, so only the final fraction is lost: a height of 44 becomes 264 /
    // 5 = 52, where dividing first would give 48. Columns stay as they are, since both systems'
    // pictures have the same width here.
    return Rect{rect.x, rect.y * 6 / 5, rect.width, rect.height * 6 / 5};
}

// A main button of a grid and its neighbours by id (1-based, 0 for none), and its caption's place
// (width 0: along the bottom of the button).
struct GridButton {
    Rect rect;
    // Also the button's position in its list plus one. WriteStyle relies on this when it uses the
    // neighbour ids as style indexes.
    int id;
    int upId;
    int downId;
    int leftId;
    int rightId;
    Rect caption{};
};

// The theme's own places for a group's buttons, or null for the fixture grid.
const GroupPlacement* PlacementOf(const FixtureTheme& theme, size_t groupIndex, bool pal) {
    // The result points into the theme's placement and is valid only as long as that is. Its
    // rectangles are already in the chosen system's pixels and must not go through ForSystem
    // again.
    if (theme.placement == nullptr) {
        return nullptr;
    }
    const std::vector<GroupPlacement>& groups = theme.placement->groups[pal ? 1 : 0];
    // A placement may list fewer groups than Groups(); the groups past its end fall back to the
    // fixture grid instead of being an error.
    return groupIndex < groups.size() ? &groups[groupIndex] : nullptr;
}

// The main buttons of a group in reading order with their neighbours: the theme's places, one
// after the other (each the next one's up and the previous one's down), or the fixture's grid.
std::vector<GridButton> GridButtons(const FixtureTheme& theme, size_t groupIndex, bool pal) {
    const FixtureGroup& group = Groups()[groupIndex];
    // PLACEMENTS is indexed like Groups(), so a group added or moved there needs the same change
    // in the table.
    const GridPlacement& place = PLACEMENTS[groupIndex];
    std::vector<GridButton> buttons;
    if (const GroupPlacement* own = PlacementOf(theme, groupIndex, pal);
        own != nullptr && !own->mainButtons.empty()) {
        const int count = static_cast<int>(own->mainButtons.size());
        // No more columns than buttons: two buttons in a three-column group count as one row of
        // two. As the list is not empty here, `count` is at least 1, and `columns` stays above 0
        // for the remainder below as long as the group's own number is.
        const int columns = own->columns > 0 ? std::min(own->columns, count) : std::min(group.columns, count);
        for (int index = 0; index < count; ++index) {
            const int id = index + 1;
            const int column = index % columns;
            const size_t at = static_cast<size_t>(index);
            // With five buttons in three columns, button 4 gets up 1, down 0 (7 is past the end),
            // left 0 and right 5. Button 5 has right 0 although its row has room, because `id <
            // count` fails. A caption list shorter than the button list leaves width 0, which
            // WriteButton turns into the default place.
            buttons.push_back(GridButton{own->mainButtons[at], id, id > columns ? id - columns : 0,
                                         id + columns <= count ? id + columns : 0, column > 0 ? id - 1 : 0,
                                         column + 1 < columns && id < count ? id + 1 : 0,
                                         at < own->captions.size() ? own->captions[at] : Rect{}});
        }
        return buttons;
    }
    for (int row = 0; row < group.rows; ++row) {
        for (int column = 0; column < group.columns; ++column) {
            const int id = row * group.columns + column + 1;
            // Computed in NTSC pixels and scaled as a whole afterwards. The last Chapter button
            // (row 1, column 2) lies at 480, 260; on PAL its top is 312 and its height 132.
            const Rect rect{place.first.x + column * place.stepX, place.first.y + row * place.stepY,
                            place.first.width, place.first.height};
            // Edges do not wrap round. In a 3 x 2 grid, button 6 gets up 3, down 0, left 5 and
            // right 0.
            buttons.push_back(GridButton{ForSystem(rect, pal), id, row > 0 ? id - group.columns : 0,
                                         row + 1 < group.rows ? id + group.columns : 0,
                                         column > 0 ? id - 1 : 0, column + 1 < group.columns ? id + 1 : 0});
        }
    }
    return buttons;
}

// The group's sub buttons: the top menu's one below its list, or one below each main button of a
// folder menu with that button's id and neighbours.
std::vector<GridButton> SubButtonsOf(const FixtureTheme& theme, size_t groupIndex, bool pal) {
    std::vector<GridButton> buttons;
    // A theme's sub places count only when the group has sub buttons at all; for a group with
    // SubButtons::none they are ignored.
    if (const GroupPlacement* own = PlacementOf(theme, groupIndex, pal);
        own != nullptr && !own->subButtons.empty() && Groups()[groupIndex].subButtons != SubButtons::none) {
        std::vector<GridButton> mains = GridButtons(theme, groupIndex, pal);
        for (size_t i = 0; i < own->subButtons.size(); ++i) {
            // Taking the main button as a base gives the sub button the same id and neighbours, so
            // moves among the sub buttons follow the main grid. Places beyond the last main button
            // get the next ids and no neighbours.
            GridButton button =
                i < mains.size() ? mains[i] : GridButton{{}, static_cast<int>(i) + 1, 0, 0, 0, 0};
            button.rect = own->subButtons[i];
            // The copied caption place belongs to the main button. Without this reset the sub
            // button's text would be drawn there; width 0 puts it along the bottom of the sub
            // button.
            button.caption = Rect{};
            buttons.push_back(button);
        }
        return buttons;
    }
    switch (Groups()[groupIndex].subButtons) {
    case SubButtons::none:
        break;
    case SubButtons::single:
        // Its id starts again at 1 because ids count within one button group, and it has no
        // neighbours as it is the only one.
        buttons.push_back(GridButton{ForSystem(SUB_BUTTON, pal), 1, 0, 0, 0, 0});
        break;
    case SubButtons::belowEachMain:
        // Asks for NTSC places because the gap and height added below are NTSC values; the sum is
        // then scaled once. Passing `pal` here would scale a PAL grid twice. For the first Chapter
        // button the sub-button starts at 110 + 110 + 4 = 224, on PAL at 268.
        for (GridButton button : GridButtons(theme, groupIndex, false)) {
            button.caption = Rect{};
            const Rect& main = button.rect;
            // `main` refers to the rectangle being replaced. That works because the new one is
            // complete, returned by value, before the assignment changes it.
            button.rect = ForSystem(
                Rect{main.x, main.y + main.height + SUB_BUTTON_GAP, main.width, SUB_BUTTON_HEIGHT}, pal);
            buttons.push_back(button);
        }
        break;
    }
    return buttons;
}

// For layout elements, which take a corner and a size; style files take four edges instead. Call
// it while the element is the one opened last, before a child is started.
void CoordinateAttributes(LXmlFileWriter& writer, const Rect& rect) {
    Attribute(writer, "x", rect.x);
    Attribute(writer, "y", rect.y);
    Attribute(writer, "width", rect.width);
    Attribute(writer, "height", rect.height);
}

// Components run from 0 to 255, and alpha 255 is opaque; the title's shade uses 128, about half.
void ColourAttributes(LXmlFileWriter& writer, int red, int green, int blue, int alpha) {
    Attribute(writer, "r", red);
    Attribute(writer, "g", green);
    Attribute(writer, "b", blue);
    Attribute(writer, "alpha", alpha);
}

// A `Text` with its style; titles are larger, bold, with an edge and a shade.
void WriteText(LXmlFileWriter& writer, const Rect& box, bool title, const ThemePlacement::Colour& colour) {
    StartElement(writer, "Text");
    CoordinateAttributes(writer, box);
    StartElement(writer, "Font");
    ColourAttributes(writer, colour.red, colour.green, colour.blue, 255);
    Attribute(writer, "font_size", title ? 32 : 18);
    Attribute(writer, "single_byte_font_face", "DejaVu Sans");
    Attribute(writer, "multi_byte_font_face", "Noto Sans CJK JP");
    Attribute(writer, "auto_size", title ? "off" : "on");
    writer.WriteEndElement();
    StartElement(writer, "Style");
    Attribute(writer, "bold", title ? "on" : "off");
    Attribute(writer, "italic", "off");
    writer.WriteEndElement();
    StartElement(writer, "Align");
    Attribute(writer, "horiz_align", "center");
    Attribute(writer, "vert_align", title ? "middle" : "bottom");
    writer.WriteEndElement();
    // Edge and shade have fixed dark colours whatever the theme's text colour, and button captions
    // go without them.
    if (title) {
        StartElement(writer, "Edge");
        ColourAttributes(writer, 0, 0, 64, 255);
        Attribute(writer, "width", 2);
        writer.WriteEndElement();
        StartElement(writer, "Shade");
        ColourAttributes(writer, 0, 0, 0, 128);
        Attribute(writer, "blur", 2);
        Attribute(writer, "offset_x", 3);
        Attribute(writer, "offset_y", 3);
        Attribute(writer, "shade", "on");
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

// Writes the complete element and closes it, so the caller only has to have the enclosing group or
// holder open. The picture covers exactly the button's rectangle.
void WriteButton(LXmlFileWriter& writer, const GridButton& button, const char* picture,
                 const ThemePlacement::Colour& colour) {
    StartElement(writer, "Button");
    Attribute(writer, "id", button.id);
    Attribute(writer, "up_id", button.upId);
    Attribute(writer, "down_id", button.downId);
    Attribute(writer, "left_id", button.leftId);
    Attribute(writer, "right_id", button.rightId);
    CoordinateAttributes(writer, button.rect);
    const Rect& rect = button.rect;
    WriteText(writer,
              button.caption.width > 0
                  ? button.caption
                  : Rect{rect.x, rect.y + rect.height - CAPTION_HEIGHT, rect.width, CAPTION_HEIGHT},
              false, colour);
    StartElement(writer, "ButtonPicture");
    Attribute(writer, "source", picture);
    Attribute(writer, "mask_picture_source", "ButtonMask.png");
    CoordinateAttributes(writer, rect);
    writer.WriteEndElement();
    StartElement(writer, "ButtonFrame");
    Attribute(writer, "source", "Frame.png");
    // The frame extends 4 pixels beyond the button on each side, hence twice the margin in the
    // sizes: 260, 190, 200, 44 becomes 256, 186, 208, 52.
    CoordinateAttributes(writer, Rect{rect.x - FRAME_MARGIN, rect.y - FRAME_MARGIN,
                                      rect.width + 2 * FRAME_MARGIN, rect.height + 2 * FRAME_MARGIN});
    writer.WriteEndElement();
    writer.WriteEndElement();
}

// The previous, next and top buttons of a group's pages: the theme's places, else the fixture's.
struct NavigationRects {
    Rect previous;
    Rect next;
    Rect top;
};

// Used for both the layout and the style files, so the two agree on where the navigation buttons
// are.
NavigationRects NavigationOf(const FixtureTheme& theme, size_t groupIndex, bool pal) {
    NavigationRects rects{ForSystem(PREVIOUS_BUTTON, pal), ForSystem(NEXT_BUTTON, pal),
                          ForSystem(TOP_BUTTON, pal)};
    if (const GroupPlacement* own = PlacementOf(theme, groupIndex, pal)) {
        // Each pair holds pointers, so the copies made by the loop still write into `rects`. The
        // three places are decided one by one: a theme can move only its top button and keep the
        // fixture's other two.
        for (auto [mine, theirs] : {std::pair{&rects.previous, &own->previous},
                                    std::pair{&rects.next, &own->next}, std::pair{&rects.top, &own->top}}) {
            if (theirs->width > 0) {
                *mine = *theirs;
            }
        }
    }
    return rects;
}

void WriteNavigation(LXmlFileWriter& writer, const NavigationRects& rects, const ThemePlacement::Colour& colour) {
    // Ids from 101 keep these buttons apart from the main buttons, which count up from 1.
    const struct {
        const char* holder;
        Rect rect;
        int id;
    } HOLDERS[] = {
        {"PreviousMenuButton", rects.previous, 101},
        {"NextMenuButton", rects.next, 102},
        {"TopMenuButton", rects.top, 103},
    };
    StartElement(writer, "NaviButtonGroup");
    for (const auto& holder : HOLDERS) {
        StartElement(writer, holder.holder);
        // Neighbour ids of 0 leave these buttons unconnected to the main grid and to each other.
        WriteButton(writer, GridButton{holder.rect, holder.id, 0, 0, 0, 0}, "Navigation.png", colour);
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

void WriteMenu(LXmlFileWriter& writer, const FixtureTheme& theme, size_t groupIndex, bool pal) {
    const FixtureGroup& group = Groups()[groupIndex];
    const std::vector<GridButton> buttons = GridButtons(theme, groupIndex, pal);
    StartElement(writer, "Menu");
    Attribute(writer, "all_play_title", "Play all");
    Attribute(writer, "chapter_menu_title", "Chapters");
    Attribute(writer, "still_menu_title", "Pictures");
    Attribute(writer, "chapter_sub_button_title", "Chapter list");
    Attribute(writer, "still_sub_button_title", "Album");
    Attribute(writer, "calender_view_title", "Calendar");
    StartElement(writer, "BackGroundPicture");
    Attribute(writer, "source", "Background.png");
    writer.WriteEndElement();
    // Left out entirely when the theme names no movie, rather than written with an empty source.
    if (theme.placement != nullptr && theme.placement->backgroundMovie != nullptr) {
        StartElement(writer, "BackGroundMovie");
        Attribute(writer, "source", theme.placement->backgroundMovie);
        writer.WriteEndElement();
    }
    StartElement(writer, "Bgm");
    Attribute(writer, "source", BGM_FILE_NAME);
    writer.WriteEndElement();
    // May be null; then, as with a title of width 0, the fixture's title box is used. Only the
    // fixture's box is scaled, as the theme's own title is already in this system's pixels.
    const GroupPlacement* own = PlacementOf(theme, groupIndex, pal);
    const ThemePlacement::Colour colour =
        theme.placement != nullptr ? theme.placement->textColour : ThemePlacement::Colour{};
    WriteText(writer, own != nullptr && own->title.width > 0 ? own->title : ForSystem(TITLE_BOX, pal), true,
              colour);
    if (group.navigation) {
        WriteNavigation(writer, NavigationOf(theme, groupIndex, pal), colour);
    }
    StartElement(writer, "ButtonListTable");
    // Counts the main buttons only; the sub buttons written below are not included.
    Attribute(writer, "max_button_num", static_cast<int>(buttons.size()));
    StartElement(writer, "ButtonGroup");
    Attribute(writer, "button_group_type", "main");
    for (const GridButton& button : buttons) {
        WriteButton(writer, button, "Button.png", colour);
    }
    writer.WriteEndElement();
    const std::vector<GridButton> subButtons = SubButtonsOf(theme, groupIndex, pal);
    // A menu without sub buttons gets no second group at all, not an empty one.
    if (!subButtons.empty()) {
        StartElement(writer, "ButtonGroup");
        Attribute(writer, "button_group_type", "sub");
        for (const GridButton& button : subButtons) {
            WriteButton(writer, button, "Button.png", colour);
        }
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
    writer.WriteEndElement();
}

void WriteThemeGuid(LXmlFileWriter& writer, const FixtureTheme& theme) {
    // The position in this table is the slot passed to ThemeGuidValue, so reordering the names
    // would write GUIDs under the wrong attributes.
    static constexpr const char* ATTRIBUTES[16] = {
        "plugin_guid",          "top_attack_guid",      "top_guid",
        "top_to_chapter_guid",  "top_to_free_guid",     "scene_chapter_guid",
        "play_chapter_guid",    "next_chapter_guid",    "prev_chapter_guid",
        "chapter_to_top_guid",  "chapter_to_free_guid", "free_guid",
        "next_free_guid",       "prev_free_guid",       "free_to_top_guid",
        "free_to_chapter_guid",
    };
    StartElement(writer, "ThemeGuid");
    for (unsigned slot = 0; slot < 16; ++slot) {
        Attribute(writer, ATTRIBUTES[slot], ThemeGuidValue(theme, slot));
    }
    writer.WriteEndElement();
}

// The style prefix's number of buttons: its digit, or for "GT" the top group's buttons.
int Capacity(const std::string& prefix, int groupButtons) {
    // Stops at the first digit, so "G4UP" gives 4 and "GT" falls through to the group's number. A
    // count of two digits would be read as its first digit alone.
    for (char c : prefix) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            return c - '0';
        }
    }
    return groupButtons;
}

// Buttons per row: "8" styles and the four-column "G4UP"/"G6UP" of folder menus have 4, "G2UP" 2.
int Columns(const std::string& prefix, const FixtureGroup& group) {
    // Groups of fewer than four columns keep their grid whatever the prefix says; the prefix
    // decides only for the wider ones.
    if (group.columns < 4) {
        return group.columns;
    }
    if (prefix == "G2UP") {
        return 2;
    }
    // `rfind` with position 0 tests for a leading "G8", whatever follows. "G4UP" and "G6UP" must
    // match as a whole: a "G6" prefix with other letters gets 3 columns.
    const bool four = prefix[0] == '8' || prefix.rfind("G8", 0) == 0 || prefix == "G4UP" || prefix == "G6UP";
    return four ? 4 : 3;
}

// The navigation letters after the "G" and the digit: U top, P previous, N next; "T" and "ONLY" none.
std::string NavigationLetters(const std::string& prefix) {
    // "G4UP" skips the G and the 4 and leaves "UP"; a prefix without the G starts directly at its
    // digits.
    size_t start = prefix[0] == 'G' ? 1 : 0;
    while (start < prefix.size() && std::isdigit(static_cast<unsigned char>(prefix[start]))) {
        ++start;
    }
    const std::string letters = prefix.substr(start);
    // "ONLY" has to be dropped here because WriteStyle searches for single letters and would take
    // its N for a next button.
    return letters == "T" || letters == "ONLY" ? std::string() : letters;
}

// Cuts links to buttons that the style does not list. With capacity 4 on a 3 x 2 grid, button 1
// keeps down 4, but button 2's down 5 becomes 0.
int NeighbourIndex(int id, int capacity) {
    return id >= 1 && id <= capacity ? id : 0;
}

// Style files give edges, with right and bottom as position plus size: the fixture's next button,
// 96 wide from 564, has right 660.
void WriteStyleNavigation(LXmlFileWriter& writer, const char* kind, const Rect& rect) {
    StartElement(writer, "Navigation");
    Attribute(writer, "kind", kind);
    Attribute(writer, "left", rect.x);
    Attribute(writer, "top", rect.y);
    Attribute(writer, "right", rect.x + rect.width);
    Attribute(writer, "bottom", rect.y + rect.height);
    writer.WriteEndElement();
}

// The number a style name carries after its prefix and "_": the theme's place in Themes(), from 1.
int ThemeNumber(const FixtureTheme& theme) {
    for (size_t i = 0; i < Themes().size(); ++i) {
        // Compares the GUID texts, not the theme's address, so a copy of a listed theme gets the
        // same number.
        if (std::string(Themes()[i].guid) == theme.guid) {
            return static_cast<int>(i) + 1;
        }
    }
    // A theme passed to WriteTheme need not be in Themes(); its styles are numbered 1.
    return 1;
}

// The buttons a group's styles list: its main buttons; or, for a folder group whose theme places a sub
// button under each item, each item's main button and then its sub button, one item a row (the disc's
// menus count both buttons of an item against a style's capacity).
std::vector<GridButton> StyleButtons(const FixtureTheme& theme, size_t groupIndex, bool pal) {
    std::vector<GridButton> mains = GridButtons(theme, groupIndex, pal);
    const GroupPlacement* own = PlacementOf(theme, groupIndex, pal);
    if (own == nullptr || own->subButtons.empty() ||
        Groups()[groupIndex].subButtons != SubButtons::belowEachMain) {
        return mains;
    }
    const std::vector<GridButton> subs = SubButtonsOf(theme, groupIndex, pal);
    std::vector<GridButton> paired;
    // The number of buttons after pairing. Items lacking either a main or a sub button are left
    // out.
    const int count = static_cast<int>(std::min(mains.size(), subs.size())) * 2;
    for (size_t i = 0; i < mains.size() && i < subs.size(); ++i) {
        const int id = static_cast<int>(2 * i) + 1;
        // Renumbers the buttons as one vertical chain. With three items, the second has main 3 (up
        // 2, down 4) and sub 4 (up 3, down 5); the last sub, 6, has down 0.
        paired.push_back(GridButton{mains[i].rect, id, id > 1 ? id - 1 : 0, id + 1, 0, 0, mains[i].caption});
        paired.push_back(GridButton{subs[i].rect, id + 1, id, id + 2 <= count ? id + 2 : 0, 0, 0});
    }
    return paired;
}

void WriteStyle(LXmlFileWriter& writer, const std::string& prefix, const FixtureTheme& theme,
                size_t groupIndex, bool pal) {
    const FixtureGroup& group = Groups()[groupIndex];
    const std::vector<GridButton> buttons = StyleButtons(theme, groupIndex, pal);
    // Never more than the buttons that exist, which keeps the loop below inside the list: an "8"
    // style on six buttons gets capacity 6. For paired buttons, a capacity of 4 means two items.
    const int capacity =
        std::min(Capacity(prefix, static_cast<int>(buttons.size())), static_cast<int>(buttons.size()));
    StartElement(writer, "Style");
    Attribute(writer, "name", prefix + "_" + std::to_string(ThemeNumber(theme)));
    const GroupPlacement* own = PlacementOf(theme, groupIndex, pal);
    // The theme's own number of columns wins over the one derived from the prefix.
    Attribute(writer, "columns", own != nullptr && own->columns > 0 ? own->columns : Columns(prefix, group));
    Attribute(writer, "capacity", capacity);
    for (int index = 0; index < capacity; ++index) {
        const GridButton& button = buttons[static_cast<size_t>(index)];
        StartElement(writer, "Button");
        Attribute(writer, "index", index + 1);
        Attribute(writer, "left", button.rect.x);
        Attribute(writer, "top", button.rect.y);
        Attribute(writer, "right", button.rect.x + button.rect.width);
        Attribute(writer, "bottom", button.rect.y + button.rect.height);
        // Neighbour ids serve as indexes because StyleButtons numbers its buttons from 1 in list
        // order.
        Attribute(writer, "up", NeighbourIndex(button.upId, capacity));
        Attribute(writer, "down", NeighbourIndex(button.downId, capacity));
        Attribute(writer, "left_of", NeighbourIndex(button.leftId, capacity));
        Attribute(writer, "right_of", NeighbourIndex(button.rightId, capacity));
        writer.WriteEndElement();
    }
    const std::string letters = NavigationLetters(prefix);
    const NavigationRects navigation = NavigationOf(theme, groupIndex, pal);
    // The prefix alone decides which navigation entries a style has; the group's `navigation`
    // flag, which controls the layout's buttons, is not consulted.
    if (letters.find('N') != std::string::npos) {
        WriteStyleNavigation(writer, "next", navigation.next);
    }
    if (letters.find('P') != std::string::npos) {
        WriteStyleNavigation(writer, "previous", navigation.previous);
    }
    if (letters.find('U') != std::string::npos) {
        WriteStyleNavigation(writer, "top", navigation.top);
    }
    StartElement(writer, "Highlight");
    Attribute(writer, "colour", "#FFD700");
    writer.WriteEndElement();
    StartElement(writer, "Select");
    Attribute(writer, "colour", "#FF4500");
    writer.WriteEndElement();
    writer.WriteEndElement();
}

void WriteStyleFile(const std::string& folder, const FixtureTheme& theme, size_t groupIndex, bool pal) {
    const FixtureGroup& group = Groups()[groupIndex];
    // Each group needs a style file name of its own, different from the layout's, since all of
    // them go into the same folder.
    const std::string path = folder + "/" + group.styleFile;
    LXmlFileWriter writer;
    Open(writer, path);
    StartElement(writer, "StyleSet");
    Attribute(writer, "name", std::string(theme.name) + " " + group.menuType);
    for (const std::string& prefix : group.stylePrefixes) {
        WriteStyle(writer, prefix, theme, groupIndex, pal);
    }
    Save(writer, path);
}

// The top group's opening: the shake marker with its plug-in GUIDs (the music is the disc's
// `AttackBgm`), or the music alone for the still theme.
void WriteTopOpening(LXmlFileWriter& writer, const FixtureTheme& theme) {
    // Called inside the top group's element, after its menu, so what is written here belongs to
    // that group.
    if (theme.shakeOpening) {
        StartElement(writer, "AttackMovie");
        Attribute(writer, "source", "###shake###");
        Attribute(writer, "plugin_guid", SHAKE_PLUGIN_GUID);
        Attribute(writer, "plugin_type_guid", SHAKE_PLUGIN_TYPE_GUID);
        writer.WriteEndElement();
    } else {
        StartElement(writer, "AttackBgm");
        Attribute(writer, "source", BGM_FILE_NAME);
        writer.WriteEndElement();
    }
}

} // namespace

void WriteLayout(const std::string& folder, const FixtureTheme& theme, bool pal) {
    const std::string path = folder + "/" + LAYOUT_FILE_NAME;
    LXmlFileWriter writer;
    Open(writer, path);
    StartElement(writer, "Dvd");
    Attribute(writer, "language", theme.languageWord);
    WriteThemeGuid(writer, theme);
    // Written directly under the root, whereas WriteTopOpening puts the still theme's inside the
    // top group. The two conditions are opposite, so a layout has exactly one `AttackBgm`.
    if (theme.shakeOpening) {
        StartElement(writer, "AttackBgm");
        Attribute(writer, "source", BGM_FILE_NAME);
        writer.WriteEndElement();
    }
    // The same index selects the group, its grid in PLACEMENTS and the theme's own places, so the
    // three must keep the same order.
    for (size_t groupIndex = 0; groupIndex < Groups().size(); ++groupIndex) {
        const FixtureGroup& group = Groups()[groupIndex];
        StartElement(writer, "MenuGroup");
        Attribute(writer, "menu_type", group.menuType);
        Attribute(writer, "style_source", group.styleFile);
        WriteMenu(writer, theme, groupIndex, pal);
        // Relies on Top being the first of Groups().
        if (groupIndex == 0) {
            WriteTopOpening(writer, theme);
        }
        writer.WriteEndElement();
        // Uses a writer of its own while the layout's is still open. If a style file fails, the
        // exception leaves before the layout is saved.
        WriteStyleFile(folder, theme, groupIndex, pal);
    }
    Save(writer, path);
}

} // namespace Velmora::ThemeFixtures::Detail
