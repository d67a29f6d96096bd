// NavigationCheck: the walk of a project as a person with a remote makes it, over the pages of its
// style menus, its button menus and its titles.
#include "NavigationCheck.h"

#include "Engine.h"

#include "CoreKit/LString.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Velmora::AsEngine {
namespace {

// A place a player can be at: a title (movie or slide show), a button menu, or one page of a style
// menu; by slot id and page.
using Place = std::pair<uint32_t, uint32_t>;

bool Listed(const std::vector<ObjectRef>& list, ObjectRef ref) {
    return std::find(list.begin(), list.end(), ref) != list.end();
}

// Whether a slide is shown: it has a picture and a length.
bool Shown(const ProjectModel& project, const Slide* slide) {
    return slide != nullptr && project.Find<Stream>(slide->picture) != nullptr && slide->duration > 0.0;
}

// A slide show makes a title when it shows a slide.
bool MakesTitle(const ProjectModel& project, const Slideshow& show) {
    return std::any_of(show.slides.begin(), show.slides.end(),
                       [&](ObjectRef ref) { return Shown(project, project.Find<Slide>(ref)); });
}

class Walk {
public:
    explicit Walk(const ProjectModel& project) : project_(project) {
        for (ObjectRef ref : project.styleMenus) {
            if (const StyleMenu* menu = project.Find<StyleMenu>(ref)) {
                layouts_.emplace(ref.id, LayOutStyleMenu(project, *menu));
                menus_.push_back(ref);
            }
        }
        for (ObjectRef ref : project.movies) {
            if (project.Find<Movie>(ref) != nullptr) {
                titles_.push_back(ref);
            }
        }
        for (ObjectRef ref : project.slideshows) {
            const Slideshow* show = project.Find<Slideshow>(ref);
            if (show != nullptr && MakesTitle(project, *show)) {
                titles_.push_back(ref);
            }
        }
    }

    std::u16string Fault() {
        for (ObjectRef ref : menus_) {
            if (std::u16string fault = ButtonFault(ref); !fault.empty()) {
                return fault;
            }
        }
        for (ObjectRef ref : project_.menus) {
            if (std::u16string fault = MenuButtonFault(ref); !fault.empty()) {
                return fault;
            }
        }
        Reach();
        for (ObjectRef ref : menus_) {
            const size_t pages = layouts_.at(ref.id).pages.size();
            for (uint32_t page = 0; page < pages; ++page) {
                if (!reached_.count({ref.id, page})) {
                    return u"(" + PageName(ref, page) + u" cannot be reached from first play)";
                }
            }
        }
        for (ObjectRef ref : project_.menus) {
            if (project_.Find<Menu>(ref) != nullptr && !reached_.count({ref.id, 0})) {
                LString text;
                text.Format(u"(button menu %u cannot be reached from first play)",
                            Number(project_.menus, ref));
                return text.Text();
            }
        }
        for (size_t t = 0; t < titles_.size(); ++t) {
            if (!reached_.count({titles_[t].id, 0})) {
                LString text;
                text.Format(u"(title %u cannot be reached from first play)", static_cast<unsigned>(t + 1));
                return text.Text();
            }
        }
        return {};
    }

private:
    static unsigned Number(const std::vector<ObjectRef>& list, ObjectRef ref) {
        return static_cast<unsigned>(std::find(list.begin(), list.end(), ref) - list.begin() + 1);
    }

    // "menu page "TITLE" (style menu K, style NAME, page P of C)", the title when it has one.
    std::u16string PageName(ObjectRef ref, uint32_t page) const {
        const StyleMenu& menu = *project_.Find<StyleMenu>(ref);
        const Style* style = project_.Find<Style>(menu.style);
        LString text;
        text.Format(u"style menu %u, style %s, page %u of %u", Number(menus_, ref),
                    style != nullptr ? style->definition.name.c_str() : u"(none)",
                    static_cast<unsigned>(page + 1), static_cast<unsigned>(layouts_.at(ref.id).pages.size()));
        return (menu.title.empty() ? u"menu page (" : u"menu page \"" + menu.title + u"\" (") + text.Text() +
               u")";
    }

    // Where following `target` puts the player, or none when the disc holds nothing there.
    std::optional<Place> PlaceOf(ObjectRef target) const {
        const Object* object = project_.FindObject(target);
        if (object == nullptr) {
            return std::nullopt;
        }
        if (const Chapter* chapter = dynamic_cast<const Chapter*>(object)) {
            const Movie* movie = project_.Find<Movie>(chapter->movie);
            const bool listed = movie != nullptr && Listed(movie->chapters, target);
            return listed ? PlaceOf(chapter->movie) : std::nullopt;
        }
        if (const Slide* slide = dynamic_cast<const Slide*>(object)) {
            const Slideshow* show = project_.Find<Slideshow>(slide->slideshow);
            const bool listed = show != nullptr && Listed(show->slides, target) && Shown(project_, slide);
            return listed ? PlaceOf(slide->slideshow) : std::nullopt;
        }
        const bool title = Listed(titles_, target);
        const bool menu =
            Listed(menus_, target) || (dynamic_cast<const Menu*>(object) && Listed(project_.menus, target));
        return title || menu ? std::optional<Place>(Place{target.id, 0}) : std::nullopt;
    }

    // What is wrong with a button of page `page` of style menu `ref` that leads to `target`: "leads
    // nowhere" (to nothing the disc holds), "leads back to its own page" (a press that plays nothing
    // and stays), or "" for none.
    std::u16string TargetFault(ObjectRef ref, uint32_t page, ObjectRef target) const {
        const std::optional<Place> place = PlaceOf(target);
        if (!place) {
            return u" leads nowhere)";
        }
        return *place == Place{ref.id, page} ? u" leads back to its own page)" : u"";
    }

    // The first button of the style menu's pages that leads nowhere or back to its page, or a
    // navigation button that has no place.
    std::u16string ButtonFault(ObjectRef ref) const {
        const StyleMenu& menu = *project_.Find<StyleMenu>(ref);
        const StyleMenuLayout& layout = layouts_.at(ref.id);
        for (uint32_t page = 0; page < layout.pages.size(); ++page) {
            const StylePage& shown = layout.pages[page];
            for (size_t b = 0; b < shown.links.size(); ++b) {
                if (const std::u16string fault = TargetFault(ref, page, menu.links[shown.links[b]].target);
                    !fault.empty()) {
                    LString text;
                    text.Format(u"(button %u of ", static_cast<unsigned>(b + 1));
                    return text.Text() + PageName(ref, page) + fault;
                }
            }
            for (const StylePageStep& step : shown.navigation) {
                if (!step.link) {
                    continue;
                }
                if (const std::u16string fault = TargetFault(ref, page, menu.links[*step.link].target);
                    !fault.empty()) {
                    return u"(the " + std::u16string(NavigationKindName(step.kind)) + u" button of " +
                           PageName(ref, page) + fault;
                }
            }
        }
        if (!layout.unplaced.empty()) {
            const int32_t kind = menu.links[layout.unplaced.front()].navigation;
            return u"(the " + std::u16string(NavigationKindName(kind)) + u" button of " + PageName(ref, 0) +
                   u" has no place in its style)";
        }
        return {};
    }

    // The first button of button menu `ref` that leads nowhere.
    std::u16string MenuButtonFault(ObjectRef ref) const {
        const Menu* menu = project_.Find<Menu>(ref);
        for (size_t b = 0; menu != nullptr && b < menu->buttons.size(); ++b) {
            const Button* button = project_.Find<Button>(menu->buttons[b]);
            if (button != nullptr && !PlaceOf(button->link)) {
                LString text;
                text.Format(u"(button %u of button menu %u leads nowhere)", static_cast<unsigned>(b + 1),
                            Number(project_.menus, ref));
                return text.Text();
            }
        }
        return {};
    }

    // Every place the place leads to: its buttons, its post link and the remote's keys.
    std::vector<Place> Next(const Place& place) const {
        std::vector<Place> next;
        const auto follow = [&](ObjectRef target) {
            if (std::optional<Place> found = PlaceOf(target)) {
                next.push_back(*found);
            }
        };
        const Program* program = project_.Find<Program>(project_.RefOf(place.first));
        if (program == nullptr) {
            return next;
        }
        if (const StyleMenu* menu = dynamic_cast<const StyleMenu*>(program)) {
            const StylePage& shown = layouts_.at(place.first).pages[place.second];
            for (size_t link : shown.links) {
                follow(menu->links[link].target);
            }
            for (const StylePageStep& step : shown.navigation) {
                if (step.link) {
                    follow(menu->links[*step.link].target);
                } else {
                    next.push_back({place.first, step.toPage});
                }
            }
        } else if (const Menu* buttons = dynamic_cast<const Menu*>(program)) {
            for (ObjectRef ref : buttons->buttons) {
                if (const Button* button = project_.Find<Button>(ref)) {
                    follow(button->link);
                }
            }
        }
        follow(program->postLink);
        for (ObjectRef remoteRef : {program->remote, project_.remote}) {
            if (const Remote* remote = project_.Find<Remote>(remoteRef)) {
                for (ObjectRef link : remote->links) {
                    follow(link);
                }
            }
        }
        return next;
    }

    void Reach() {
        std::optional<Place> start = PlaceOf(project_.firstPlay);
        const Remote* remote = project_.Find<Remote>(project_.remote);
        if (!start && remote != nullptr) {
            start = PlaceOf(remote->links[Remote::Title]);
        }
        if (!start && !titles_.empty()) {
            start = Place{titles_.front().id, 0};
        }
        std::vector<Place> pending;
        if (start) {
            pending.push_back(*start);
        }
        while (!pending.empty()) {
            const Place place = pending.back();
            pending.pop_back();
            if (reached_.insert(place).second) {
                for (const Place& next : Next(place)) {
                    pending.push_back(next);
                }
            }
        }
    }

    const ProjectModel& project_;
    std::map<uint32_t, StyleMenuLayout> layouts_;
    std::vector<ObjectRef> menus_;  // the live style menus, in project order
    std::vector<ObjectRef> titles_; // movies, then the slide shows that show a slide
    std::set<Place> reached_;
};

} // namespace

std::u16string FindNavigationFault(const ProjectModel& project) {
    return Walk(project).Fault();
}

} // namespace Velmora::AsEngine
