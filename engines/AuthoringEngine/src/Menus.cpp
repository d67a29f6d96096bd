// Menu, button, style menu, style set and style functions.
#include "Engine.h"

#include "os/File.h"

#include <algorithm>

using namespace Velmora;
using namespace Velmora::AsEngine;

namespace {

// Button numbers of a style menu count from 1, so number 1 is links[0]. Number 0 has to be refused
// before the subtraction, which would wrap around on the unsigned value. The returned reference
// points into the vector and holds only until links are added or erased.
StyleLink& LinkAt(StyleMenu& menu, uint32_t button) {
    FailIf(button < 1 || button > menu.links.size(), AS_ERR_INDEX_OUT_OF_RANGE);
    return menu.links[button - 1];
}

// Menus and style menus share this setter. The motion is written in one assignment after the
// check, so a refused duration leaves the earlier motion untouched, flags included.
void SetMotion(Motion& motion, const AS_Time* duration, int32_t first, int32_t second) {
    const double value = TimeOf(duration);
    // The negated comparison also refuses NaN, which compares false with everything; a plain value
    // < 0.0 would let it through. The other time checks here are written the same way for that
    // reason.
    FailIf(!(value >= 0.0), AS_ERR_INVALID_TIME);
    motion = Motion{value, first != 0, second != 0};
}

// Both flag pointers pass through Out before the duration is written, and the plain writes through
// them come last. The flags are returned as exactly 1 or 0, whatever non-zero value was given to
// SetMotion.
void GetMotion(const Motion& motion, AS_Time* duration, int32_t* first, int32_t* second) {
    Out(first);
    Out(second);
    PutTime(duration, motion.duration);
    *first = motion.first ? 1 : 0;
    *second = motion.second ? 1 : 0;
}

} // namespace

namespace Velmora::AsEngine {

// The right and bottom edges may equal the picture size, while left and top have to lie strictly
// below them, so an empty rectangle is refused: left 10 with right 10 fails, left 10 with right 11
// passes.
bool ValidButtonRect(const AS_Rect& r) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= kStylePictureWidth && r.bottom <= kStylePictureHeight;
}

// Gives each link its page, counted from 0, in the order of menu.links, so that result[i] belongs
// to links[i]. With a capacity of 3, five content links yield 0,0,0,1,1; with a page break on the
// second link they yield 0,0,1,1,1.
std::vector<uint32_t> StyleMenuPages(const ProjectModel& model, const StyleMenu& menu) {
    const Style* style = model.Find<Style>(menu.style);
    // A menu whose style cannot be found is still paged, with the general button limit as its
    // capacity, so callers get an answer before a style is set.
    const uint32_t capacity = style ? style->definition.capacity : kStyleMaxButtons;
    std::vector<uint32_t> pages;
    uint32_t page = 0, onPage = 0;
    for (const StyleLink& link : menu.links) {
        if (link.navigation != AS_NAVIGATION_NONE) {
            // A navigation link uses up no capacity, but it still needs an element here, or the
            // indexes of the result would no longer match those of the links.
            pages.push_back(0); // placed below, once the last page is known
            continue;
        }
        // A new page is opened only when another content link arrives. A page that is exactly
        // full, or a break on the last link, therefore leaves no empty page behind.
        if (onPage == capacity) {
            ++page;
            onPage = 0;
        }
        pages.push_back(page);
        ++onPage;
        if (link.pagebreak) {
            // Marking the page as full, instead of advancing the page here, lets the test above do
            // the step. A break on a link that has just filled its page then causes one step and
            // not two.
            onPage = capacity;
        }
    }
    // After the loop above, page is the last page in use, and next links are reported there. Top
    // and previous links keep the 0 they were given.
    for (size_t i = 0; i < pages.size(); ++i) {
        if (menu.links[i].navigation == AS_NAVIGATION_NEXT) {
            pages[i] = page;
        }
    }
    return pages;
}

// These names are what NavigationPlace compares with the kinds written in a style definition.
// AS_NAVIGATION_NONE and unknown values give nullptr, so callers must test the result before using
// it as text.
const char16_t* NavigationKindName(int32_t kind) {
    return kind == AS_NAVIGATION_TOP        ? u"top"
           : kind == AS_NAVIGATION_PREVIOUS ? u"previous"
           : kind == AS_NAVIGATION_NEXT     ? u"next"
                                            : nullptr;
}

// Finds where a style puts a navigation button; the first entry of the kind wins. The result is
// null when the style has no such place, and otherwise points into style.navigation, so it must
// not outlive the definition.
const StyleNavigation* NavigationPlace(const StyleDefinition& style, int32_t kind) {
    const char16_t* name = NavigationKindName(kind);
    for (const StyleNavigation& navigation : style.navigation) {
        // The null test has to stay in front: a kind without a name would otherwise hand a null
        // character pointer to the comparison.
        if (name != nullptr && navigation.kind == name) {
            return &navigation;
        }
    }
    return nullptr;
}

// Turns the flat list of links into pages with their navigation. Take five content links, a
// capacity of 3, one previous link and one top link, and a style with places for every kind. Page
// 0 shows three links, the previous link, a step to page 1 and top. Page 1 shows two links, a step
// back to page 0 and top, but no next button, as no next link exists.
StyleMenuLayout LayOutStyleMenu(const ProjectModel& model, const StyleMenu& menu) {
    const Style* style = model.Find<Style>(menu.style);
    const std::vector<uint32_t> pages = StyleMenuPages(model, menu);
    StyleMenuLayout layout;
    // The navigation links by kind: the first of each kind is shown, a second one has no place.
    std::optional<size_t> top, previous, next;
    for (size_t i = 0; i < menu.links.size(); ++i) {
        const int32_t kind = menu.links[i].navigation;
        // The slot is a pointer to one of the three optionals, so the checks below are written
        // once for all kinds. Content links get a null slot and are skipped.
        std::optional<size_t>* slot = kind == AS_NAVIGATION_TOP        ? &top
                                      : kind == AS_NAVIGATION_PREVIOUS ? &previous
                                      : kind == AS_NAVIGATION_NEXT     ? &next
                                                                       : nullptr;
        if (slot == nullptr) {
            continue;
        }
        // A navigation link ends up in unplaced when its kind is already taken by an earlier link,
        // when the menu has no style, or when the style has no place for the kind. The link stays
        // in the menu and is only reported.
        if (slot->has_value() || style == nullptr || NavigationPlace(style->definition, kind) == nullptr) {
            layout.unplaced.push_back(i);
        } else {
            *slot = i;
        }
    }
    // Starting at 1 gives a menu without content links one page, on which its navigation links can
    // still appear.
    uint32_t pageCount = 1;
    for (size_t i = 0; i < pages.size(); ++i) {
        // Only content links may raise the page count; the page numbers of navigation links are
        // derived values and not places that need a page.
        if (menu.links[i].navigation == AS_NAVIGATION_NONE) {
            pageCount = std::max(pageCount, pages[i] + 1);
        }
    }
    // Steps between a menu's own pages need no link, but they do need a place in the style. The
    // slots filled above have already passed this test, so it is not repeated for them.
    const auto has = [&](int32_t kind) {
        return style != nullptr && NavigationPlace(style->definition, kind);
    };
    layout.pages.resize(pageCount);
    for (uint32_t page = 0; page < pageCount; ++page) {
        StylePage& shown = layout.pages[page];
        // Going through the links in order keeps each page's list in menu order. The values stored
        // are indexes into menu.links counted from 0, not the button numbers of the API.
        for (size_t i = 0; i < pages.size(); ++i) {
            if (menu.links[i].navigation == AS_NAVIGATION_NONE && pages[i] == page) {
                shown.links.push_back(i);
            }
        }
        // Between its own pages the style menu steps by itself; before its first and after its last
        // page it goes where its previous and next links lead.
        if (page > 0 && has(AS_NAVIGATION_PREVIOUS)) {
            // A step inside the menu carries no link and names the page to go to; a step that
            // follows a link carries the link's index, with 0 as the page.
            shown.navigation.push_back({AS_NAVIGATION_PREVIOUS, std::nullopt, page - 1});
        } else if (page == 0 && previous) {
            shown.navigation.push_back({AS_NAVIGATION_PREVIOUS, previous, 0});
        }
        // On a menu of one page, page 0 is both the first and the last, so its previous and next
        // links can both be shown there.
        if (page + 1 < pageCount && has(AS_NAVIGATION_NEXT)) {
            shown.navigation.push_back({AS_NAVIGATION_NEXT, std::nullopt, page + 1});
        } else if (page + 1 == pageCount && next) {
            shown.navigation.push_back({AS_NAVIGATION_NEXT, next, 0});
        }
        // Unlike previous and next, the top link is repeated on every page.
        if (top) {
            shown.navigation.push_back({AS_NAVIGATION_TOP, top, 0});
        }
    }
    return layout;
}

} // namespace Velmora::AsEngine

extern "C" {

// The rectangle and the button limit are checked before anything is created, so a refused call
// leaves the model and the menu unchanged. The position in menu.buttons later decides the button's
// number.
AS_Error AS_Menu_CreateButton(const AS_Menu* m, const AS_Rect* rect, AS_Button* out) {
    return Run("AS_Menu_CreateButton", [&](Call& c) {
        Menu& menu = c.Get<Menu>(m);
        Out(out);
        FailIf(!ValidButtonRect(Out(rect)), AS_ERR_INVALID_ARGUMENT);
        FailIf(menu.buttons.size() >= kStyleMaxButtons, AS_ERR_INDEX_OUT_OF_RANGE);
        auto button = std::make_unique<Button>();
        button->menu = c.RefOf(m);
        button->rect = *rect;
        // The model takes ownership and the menu keeps only the reference. The menu obtained above
        // is used again after this, which relies on Add leaving existing objects in place.
        const ObjectRef ref = c.project->model->Add(std::move(button));
        menu.buttons.push_back(ref);
        c.Put(out, ref);
    });
}

AS_Error AS_Menu_GetButton(const AS_Menu* m, uint32_t index, AS_Button* button) {
    return Run("AS_Menu_GetButton", [&](Call& c) {
        Menu& menu = c.Get<Menu>(m);
        Out(button);
        // This index counts from 0, while AS_Button_GetNumber and the default selection count from
        // 1: index 0 is button number 1.
        FailIf(index >= menu.buttons.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        c.Put(button, menu.buttons[index]);
    });
}

AS_Error AS_Menu_GetButtonCount(const AS_Menu* m, uint32_t* count) {
    return Run("AS_Menu_GetButtonCount",
               [&](Call& c) { Out(count) = static_cast<uint32_t>(c.Get<Menu>(m).buttons.size()); });
}

AS_Error AS_Menu_GetColorset(const AS_Menu* m, int32_t type, AS_Colorset* set) {
    return Run("AS_Menu_GetColorset", [&](Call& c) {
        Menu& menu = c.Get<Menu>(m);
        FailIf(type < 1 || type > 7, AS_ERR_INVALID_ARGUMENT);
        auto found = menu.colorsets.find(type);
        // A type that was never set is no error; it reads as a value-initialised colour set, and
        // the lookup adds no entry to the map.
        Out(set) = found != menu.colorsets.end() ? found->second : AS_Colorset{};
    });
}

AS_Error AS_Menu_SetColorset(const AS_Menu* m, int32_t type, const AS_Colorset* set) {
    return Run("AS_Menu_SetColorset", [&](Call& c) {
        Menu& menu = c.Get<Menu>(m);
        FailIf(type < 1 || type > 7, AS_ERR_INVALID_ARGUMENT);
        menu.colorsets[type] = Out(set);
    });
}

AS_Error AS_Menu_GetDefaultSelect(const AS_Menu* m, uint8_t* button) {
    return Run("AS_Menu_GetDefaultSelect", [&](Call& c) { Out(button) = c.Get<Menu>(m).defaultSelect; });
}

AS_Error AS_Menu_SetDefaultSelect(const AS_Menu* m, uint8_t button) {
    return Run("AS_Menu_SetDefaultSelect", [&](Call& c) {
        Menu& menu = c.Get<Menu>(m);
        // The bound is the general limit and not the menu's current button count, so a default can
        // be chosen before its button exists.
        FailIf(button < 1 || button > kStyleMaxButtons, AS_ERR_INDEX_OUT_OF_RANGE);
        menu.defaultSelect = button;
    });
}

AS_Error AS_Menu_GetMotion(const AS_Menu* m, AS_Time* duration, int32_t* first, int32_t* second) {
    return Run("AS_Menu_GetMotion",
               [&](Call& c) { GetMotion(c.Get<Menu>(m).motion, duration, first, second); });
}

AS_Error AS_Menu_SetMotion(const AS_Menu* m, const AS_Time* duration, int32_t first, int32_t second) {
    return Run("AS_Menu_SetMotion",
               [&](Call& c) { SetMotion(c.Get<Menu>(m).motion, duration, first, second); });
}

AS_Error AS_Menu_SetBackground(const AS_Menu* m, const AS_Stream* stream) {
    return Run("AS_Menu_SetBackground", [&](Call& c) {
        Menu& menu = c.Get<Menu>(m);
        menu.background = c.Link<Stream>(stream);
    });
}

AS_Error AS_Menu_SetBackgroundOffset(const AS_Menu* m, const AS_Time* offset, int32_t flag) {
    return Run("AS_Menu_SetBackgroundOffset", [&](Call& c) {
        Menu& menu = c.Get<Menu>(m);
        menu.backgroundOffset = TimeOf(offset);
        FailIf(!(menu.backgroundOffset >= 0.0), AS_ERR_INVALID_TIME);
        menu.backgroundOffsetFlag = flag != 0;
    });
}

AS_Error AS_Menu_SetSubpicture(const AS_Menu* m, const AS_Stream* stream) {
    return Run("AS_Menu_SetSubpicture", [&](Call& c) {
        Menu& menu = c.Get<Menu>(m);
        menu.subpicture = c.Link<Stream>(stream);
    });
}

AS_Error AS_Menu_Delete(const AS_Menu* m) {
    return Run("AS_Menu_Delete", [&](Call& c) {
        // Called only for its check that the handle is a menu; the deletion itself works on a
        // plain reference and is shared with style menus.
        c.Get<Menu>(m);
        DeleteProgramObject(*c.project->model, c.RefOf(m));
    });
}

AS_Error AS_Button_GetLink(const AS_Button* b, AS_Program* target) {
    return Run("AS_Button_GetLink", [&](Call& c) {
        Button& button = c.Get<Button>(b);
        Out(target);
        // The stored link is looked up again at each read, so one that finds no program gives
        // AS_ERR_NOT_FOUND and no handle.
        FailIf(!c.project->model->Find<Program>(button.link), AS_ERR_NOT_FOUND);
        c.Put(target, button.link);
    });
}

AS_Error AS_Button_SetLink(const AS_Button* b, const AS_Program* target) {
    return Run("AS_Button_SetLink", [&](Call& c) {
        Button& button = c.Get<Button>(b);
        button.link = c.Link<Program>(target);
    });
}

AS_Error AS_Button_GetAdjacent(const AS_Button* b, int32_t direction, uint8_t* number) {
    return Run("AS_Button_GetAdjacent", [&](Call& c) {
        Button& button = c.Get<Button>(b);
        // Directions 1 to 4 select the array elements 0 to 3, so this check is also what keeps the
        // index inside the array.
        FailIf(direction < 1 || direction > 4, AS_ERR_INVALID_ARGUMENT);
        Out(number) = button.adjacent[static_cast<size_t>(direction - 1)];
    });
}

AS_Error AS_Button_SetAdjacent(const AS_Button* b, int32_t direction, uint8_t number) {
    return Run("AS_Button_SetAdjacent", [&](Call& c) {
        Button& button = c.Get<Button>(b);
        FailIf(direction < 1 || direction > 4, AS_ERR_INVALID_ARGUMENT);
        // Neighbours are stored as button numbers, not references. 0 is accepted, and the upper
        // bound is the general limit, so neighbours may be set before the buttons they name are
        // created.
        FailIf(number > kStyleMaxButtons, AS_ERR_INDEX_OUT_OF_RANGE);
        button.adjacent[static_cast<size_t>(direction - 1)] = number;
    });
}

AS_Error AS_Button_GetNumber(const AS_Button* b, uint8_t* number) {
    return Run("AS_Button_GetNumber", [&](Call& c) {
        Button& button = c.Get<Button>(b);
        const Menu* menu = c.project->model->Find<Menu>(button.menu);
        FailIf(menu == nullptr, AS_ERR_INVALID_HANDLE);
        // A number is not stored but derived from the place in the menu's list. Deleting the
        // second of four buttons therefore turns number 3 into 2 and number 4 into 3.
        const auto place = std::find(menu->buttons.begin(), menu->buttons.end(), c.RefOf(b));
        Out(number) = static_cast<uint8_t>(place - menu->buttons.begin() + 1);
    });
}

AS_Error AS_Button_GetColorGroup(const AS_Button* b, uint8_t* group) {
    return Run("AS_Button_GetColorGroup", [&](Call& c) { Out(group) = c.Get<Button>(b).colorGroup; });
}

AS_Error AS_Button_SetColorGroup(const AS_Button* b, uint8_t group) {
    return Run("AS_Button_SetColorGroup", [&](Call& c) {
        Button& button = c.Get<Button>(b);
        FailIf(group > 3, AS_ERR_INVALID_ARGUMENT);
        button.colorGroup = group;
    });
}

AS_Error AS_Button_SetAutoAction(const AS_Button* b, int32_t autoAction) {
    return Run("AS_Button_SetAutoAction", [&](Call& c) { c.Get<Button>(b).autoAction = autoAction != 0; });
}

AS_Error AS_Button_GetRect(const AS_Button* b, AS_Rect* rect) {
    return Run("AS_Button_GetRect", [&](Call& c) { Out(rect) = c.Get<Button>(b).rect; });
}

AS_Error AS_Button_GetThumb(const AS_Button* b, AS_Rect* rect) {
    return Run("AS_Button_GetThumb", [&](Call& c) { Out(rect) = c.Get<Button>(b).thumb; });
}

AS_Error AS_Button_SetThumb(const AS_Button* b, const AS_Rect* rect) {
    return Run("AS_Button_SetThumb", [&](Call& c) {
        Button& button = c.Get<Button>(b);
        // The null test must come first, since ValidButtonRect takes a reference.
        FailIf(rect == nullptr || !ValidButtonRect(*rect), AS_ERR_INVALID_ARGUMENT);
        button.thumb = *rect;
    });
}

AS_Error AS_Button_SetThumbOffset(const AS_Button* b, const AS_Time* offset, int32_t flag) {
    return Run("AS_Button_SetThumbOffset", [&](Call& c) {
        Button& button = c.Get<Button>(b);
        button.thumbOffset = TimeOf(offset);
        FailIf(!(button.thumbOffset >= 0.0), AS_ERR_INVALID_TIME);
        button.thumbOffsetFlag = flag != 0;
    });
}

AS_Error AS_Button_Delete(const AS_Button* b) {
    return Run("AS_Button_Delete", [&](Call& c) {
        Button& button = c.Get<Button>(b);
        const ObjectRef ref = c.RefOf(b);
        // The entry in the menu's list goes before the object, so the list keeps no reference to a
        // removed button. The reference is taken beforehand, and button must not be used once
        // Remove has run.
        if (Menu* menu = c.project->model->Find<Menu>(button.menu)) {
            menu->buttons.erase(std::remove(menu->buttons.begin(), menu->buttons.end(), ref),
                                menu->buttons.end());
        }
        c.project->model->Remove(ref);
    });
}

AS_Error AS_Stylemenu_LinkProgram(const AS_Stylemenu* m, const AS_Program* target, uint32_t* button) {
    return Run("AS_Stylemenu_LinkProgram", [&](Call& c) {
        StyleMenu& menu = c.Get<StyleMenu>(m);
        Out(button);
        // Links carry no upper limit here, because StyleMenuPages spreads them over further pages.
        // The number returned is the new size of the list: a third link is button 3.
        StyleLink link;
        link.target = c.Link<Program>(target);
        menu.links.push_back(link);
        *button = static_cast<uint32_t>(menu.links.size());
    });
}

AS_Error AS_Stylemenu_SetButtonNavigation(const AS_Stylemenu* m, uint32_t button, int32_t kind) {
    return Run("AS_Stylemenu_SetButtonNavigation", [&](Call& c) {
        StyleLink& link = LinkAt(c.Get<StyleMenu>(m), button);
        // The range test relies on AS_NAVIGATION_NONE being the lowest and AS_NAVIGATION_NEXT the
        // highest of the kinds.
        FailIf(kind < AS_NAVIGATION_NONE || kind > AS_NAVIGATION_NEXT, AS_ERR_INVALID_ARGUMENT);
        link.navigation = kind;
    });
}

AS_Error AS_Stylemenu_GetButtonCount(const AS_Stylemenu* m, uint32_t* count) {
    return Run("AS_Stylemenu_GetButtonCount",
               [&](Call& c) { Out(count) = static_cast<uint32_t>(c.Get<StyleMenu>(m).links.size()); });
}

AS_Error AS_Stylemenu_DeleteButton(const AS_Stylemenu* m, uint32_t button) {
    return Run("AS_Stylemenu_DeleteButton", [&](Call& c) {
        StyleMenu& menu = c.Get<StyleMenu>(m);
        // Needed for its bounds check alone: without it, button 0 or a number past the end would
        // give erase an invalid iterator. Later buttons move down by one number.
        LinkAt(menu, button);
        menu.links.erase(menu.links.begin() + (button - 1));
    });
}

AS_Error AS_Stylemenu_GetButtonLink(const AS_Stylemenu* m, uint32_t button, AS_Program* target) {
    return Run("AS_Stylemenu_GetButtonLink", [&](Call& c) {
        StyleLink& link = LinkAt(c.Get<StyleMenu>(m), button);
        Out(target);
        FailIf(!c.project->model->Find<Program>(link.target), AS_ERR_NOT_FOUND);
        c.Put(target, link.target);
    });
}

AS_Error AS_Stylemenu_GetButtonPage(const AS_Stylemenu* m, uint32_t button, uint32_t* page) {
    return Run("AS_Stylemenu_GetButtonPage", [&](Call& c) {
        StyleMenu& menu = c.Get<StyleMenu>(m);
        LinkAt(menu, button);
        // Pages are worked out afresh at each call, so the answer follows changes of style, links
        // and breaks at once. It counts from 0 although the button counts from 1.
        Out(page) = StyleMenuPages(*c.project->model, menu)[button - 1];
    });
}

AS_Error AS_Stylemenu_GetButtonPagebreak(const AS_Stylemenu* m, uint32_t button, int32_t* pagebreak) {
    return Run("AS_Stylemenu_GetButtonPagebreak",
               [&](Call& c) { Out(pagebreak) = LinkAt(c.Get<StyleMenu>(m), button).pagebreak ? 1 : 0; });
}

// The break acts behind this button: the next content link opens a new page. On a navigation link
// the flag is stored but has no effect on the paging.
AS_Error AS_Stylemenu_SetButtonPagebreak(const AS_Stylemenu* m, uint32_t button, int32_t pagebreak) {
    return Run("AS_Stylemenu_SetButtonPagebreak",
               [&](Call& c) { LinkAt(c.Get<StyleMenu>(m), button).pagebreak = pagebreak != 0; });
}

AS_Error AS_Stylemenu_GetButtonTitle(const AS_Stylemenu* m, uint32_t button, AS_String* title) {
    return Run("AS_Stylemenu_GetButtonTitle",
               [&](Call& c) { WriteString(title, LinkAt(c.Get<StyleMenu>(m), button).title); });
}

AS_Error AS_Stylemenu_SetButtonTitle(const AS_Stylemenu* m, uint32_t button, const AS_String* title) {
    return Run("AS_Stylemenu_SetButtonTitle", [&](Call& c) {
        StyleLink& link = LinkAt(c.Get<StyleMenu>(m), button);
        link.title = ReadString(title);
    });
}

AS_Error AS_Stylemenu_SetButtonOffset(const AS_Stylemenu* m, uint32_t button, const AS_Time* offset,
                                      int32_t flag) {
    return Run("AS_Stylemenu_SetButtonOffset", [&](Call& c) {
        StyleLink& link = LinkAt(c.Get<StyleMenu>(m), button);
        const double value = TimeOf(offset);
        // The value is checked before either field is written, so a refused offset keeps the old
        // offset and flag together.
        FailIf(!(value >= 0.0), AS_ERR_INVALID_TIME);
        link.offset = value;
        link.offsetFlag = flag != 0;
    });
}

AS_Error AS_Stylemenu_GetMotion(const AS_Stylemenu* m, AS_Time* duration, int32_t* first, int32_t* second) {
    return Run("AS_Stylemenu_GetMotion",
               [&](Call& c) { GetMotion(c.Get<StyleMenu>(m).motion, duration, first, second); });
}

AS_Error AS_Stylemenu_SetMotion(const AS_Stylemenu* m, const AS_Time* duration, int32_t first,
                                int32_t second) {
    return Run("AS_Stylemenu_SetMotion",
               [&](Call& c) { SetMotion(c.Get<StyleMenu>(m).motion, duration, first, second); });
}

AS_Error AS_Stylemenu_GetStyle(const AS_Stylemenu* m, AS_Style* style) {
    return Run("AS_Stylemenu_GetStyle", [&](Call& c) {
        StyleMenu& menu = c.Get<StyleMenu>(m);
        Out(style);
        FailIf(!c.project->model->Find<Style>(menu.style), AS_ERR_NOT_FOUND);
        c.Put(style, menu.style);
    });
}

AS_Error AS_Stylemenu_SetStyle(const AS_Stylemenu* m, const AS_Style* style) {
    return Run("AS_Stylemenu_SetStyle", [&](Call& c) {
        StyleMenu& menu = c.Get<StyleMenu>(m);
        // The style also sets the page capacity, so changing it can move links to other pages
        // without any change to the links themselves.
        menu.style = c.Link<Style>(style);
    });
}

AS_Error AS_Stylemenu_GetTitle(const AS_Stylemenu* m, AS_String* title) {
    return Run("AS_Stylemenu_GetTitle", [&](Call& c) { WriteString(title, c.Get<StyleMenu>(m).title); });
}

AS_Error AS_Stylemenu_SetTitle(const AS_Stylemenu* m, const AS_String* title) {
    return Run("AS_Stylemenu_SetTitle", [&](Call& c) {
        StyleMenu& menu = c.Get<StyleMenu>(m);
        menu.title = ReadString(title);
    });
}

AS_Error AS_Stylemenu_SetBackground(const AS_Stylemenu* m, const AS_Stream* stream) {
    return Run("AS_Stylemenu_SetBackground", [&](Call& c) {
        StyleMenu& menu = c.Get<StyleMenu>(m);
        menu.background = c.Link<Stream>(stream);
    });
}

AS_Error AS_Stylemenu_SetBackgroundOffset(const AS_Stylemenu* m, const AS_Time* offset, int32_t flag) {
    return Run("AS_Stylemenu_SetBackgroundOffset", [&](Call& c) {
        StyleMenu& menu = c.Get<StyleMenu>(m);
        const double value = TimeOf(offset);
        FailIf(!(value >= 0.0), AS_ERR_INVALID_TIME);
        menu.backgroundOffset = value;
        menu.backgroundOffsetFlag = flag != 0;
    });
}

AS_Error AS_Stylemenu_Delete(const AS_Stylemenu* m) {
    return Run("AS_Stylemenu_Delete", [&](Call& c) {
        // As with menus, this only confirms the kind of the handle before the shared deletion.
        c.Get<StyleMenu>(m);
        DeleteProgramObject(*c.project->model, c.RefOf(m));
    });
}

AS_Error AS_Style_GetName(const AS_Style* s, AS_String* name) {
    return Run("AS_Style_GetName", [&](Call& c) { WriteString(name, c.Get<Style>(s).definition.name); });
}

} // extern "C"
