// Navigator: the engine's virtual DVD player over the project graph.
#include "Navigator.h"

#include "Engine.h"

#include <algorithm>
#include <cmath>

namespace Velmora::AsEngine {

namespace {

// Rounds to the nearest millisecond rather than cutting off, so 1.2346 s becomes 1235, and a
// product that lands a hair below a whole number does not lose a millisecond.
int64_t Milliseconds(double seconds) {
    return static_cast<int64_t>(std::llround(seconds * 1000.0));
}

// Milliseconds a program plays before its end: movies and slide shows end, a menu's motion loops.
int64_t LengthOf(const ProjectModel& model, const Program& program) {
    if (const Movie* movie = dynamic_cast<const Movie*>(&program)) {
        return Milliseconds(MovieDuration(model, *movie));
    }
    if (const Slideshow* show = dynamic_cast<const Slideshow*>(&program)) {
        return Milliseconds(SlideshowDuration(model, *show));
    }
    if (const Menu* menu = dynamic_cast<const Menu*>(&program)) {
        return Milliseconds(menu->motion.duration);
    }
    if (const StyleMenu* menu = dynamic_cast<const StyleMenu*>(&program)) {
        return Milliseconds(menu->motion.duration);
    }
    // Any other kind of program has no length, so Advance treats it as finished at its first step.
    return 0;
}

// Where the chapters of a movie or the slides of a slide show begin, ascending. A movie always has
// a chapter at its start, as the built disc does.
std::vector<int64_t> PartStarts(const ProjectModel& model, const Program& program) {
    std::vector<int64_t> starts;
    if (const Movie* movie = dynamic_cast<const Movie*>(&program)) {
        // The fixed 0 may coincide with a real chapter, and two chapters may share a time, so the
        // list is sorted and duplicates dropped. Chapters at 12.5, 0 and 12.5 s give {0, 12500}.
        // Chapter numbers are therefore positions in this list, not in movie->chapters.
        starts.push_back(0);
        for (ObjectRef ref : movie->chapters) {
            if (const Chapter* chapter = model.Find<Chapter>(ref)) {
                starts.push_back(Milliseconds(chapter->time));
            }
        }
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    } else if (const Slideshow* show = dynamic_cast<const Slideshow*>(&program)) {
        double at = 0.0;
        for (ObjectRef ref : show->slides) {
            // Slides that no longer exist take no entry, which Jump has to match when it counts.
            // The sum is kept in seconds and rounded per entry, so rounding errors do not pile up.
            // Three slides of 5 s give {0, 5000, 10000}.
            if (const Slide* slide = model.Find<Slide>(ref)) {
                starts.push_back(Milliseconds(at));
                at += slide->duration;
            }
        }
    }
    return starts;
}

// The index in `starts` of the part that holds `position` (0 before the first).
size_t PartAt(const std::vector<int64_t>& starts, int64_t position) {
    // Finds the first start beyond the position and steps back one. With {0, 5000, 10000},
    // position 4999 is part 0 and 5000 is already part 1.
    const auto after = std::upper_bound(starts.begin(), starts.end(), position);
    return after == starts.begin() ? 0 : static_cast<size_t>(after - starts.begin() - 1);
}

// The right and bottom edges are outside, so two rectangles that share an edge never both claim a
// point.
bool Inside(const AS_Rect& rect, int64_t x, int64_t y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The buttons of a style menu's page: the first button's number and how many there are.
struct PageSpan {
    // A count of 0 means that no page was found. Pages count from 0, button numbers from 1.
    uint32_t first = 0, count = 0, page = 0;
};

// Treats a page's buttons as consecutive numbers. With pages {0, 0, 0, 1, 1}, button 5 gives page
// 1, first 4, count 2. Button 0 or one past the end gives an empty span, which callers must check.
PageSpan PageOf(const ProjectModel& model, const StyleMenu& menu, uint32_t button) {
    const std::vector<uint32_t> pages = StyleMenuPages(model, menu);
    PageSpan span;
    if (button == 0 || button > pages.size()) {
        return span;
    }
    span.page = pages[button - 1];
    for (uint32_t number = 1; number <= pages.size(); ++number) {
        if (pages[number - 1] == span.page) {
            if (span.count == 0) {
                span.first = number;
            }
            ++span.count;
        }
    }
    return span;
}

} // namespace

// The gate that the other methods pass through before they use the current program. It can change
// the state: when the program has gone from the model, playback stops, so read state_ after this
// call, not before.
const Program* Navigator::Playing(const ProjectModel& model) {
    if (state_ != kPlayerPlaying && state_ != kPlayerPaused) {
        return nullptr;
    }
    const Program* program = model.Find<Program>(current_);
    if (program == nullptr) {
        StopPlaying(); // deleted while it played
    }
    return program;
}

// The audio and subpicture choices are left alone, so they carry over to whatever plays next,
// where KeepTracksInRange checks them.
void Navigator::StopPlaying() {
    current_ = ObjectRef{};
    position_ = 0;
    selected_ = 0;
    state_ = kPlayerStopped;
}

void Navigator::Load(const ProjectModel& model) {
    ObjectRef start = start_;
    if (start) {
        // An explicit start must exist; there is no fall-back to first play, and what was playing
        // stays as it is when this fails.
        FailIf(model.FindObject(start) == nullptr, AS_ERR_INVALID_HANDLE);
    } else if (model.FindObject(model.firstPlay) != nullptr) {
        start = model.firstPlay;
    } else {
        // No first play: the first menu, else the first title.
        for (const std::vector<ObjectRef>* list :
             {&model.menus, &model.styleMenus, &model.movies, &model.slideshows}) {
            for (ObjectRef ref : *list) {
                // The !start test makes the first live entry win; both loops run on but assign
                // nothing more.
                if (!start && model.FindObject(ref) != nullptr) {
                    start = ref;
                }
            }
        }
        FailIf(!start, AS_ERR_EMPTY_PROJECT);
    }
    Jump(model, start);
}

// Turns any target into a program, a position and a selected button. A chapter or slide plays its
// parent from the matching time. Everything is worked out in locals first, and the player's fields
// change only once the program is known to be playable.
void Navigator::Jump(const ProjectModel& model, ObjectRef target) {
    const Object* object = model.FindObject(target);
    ObjectRef program = target;
    int64_t position = 0;
    uint32_t selected = 0;
    if (const Chapter* chapter = dynamic_cast<const Chapter*>(object)) {
        program = chapter->movie;
        position = Milliseconds(chapter->time);
    } else if (const Slide* slide = dynamic_cast<const Slide*>(object)) {
        program = slide->slideshow;
        if (const Slideshow* show = model.Find<Slideshow>(program)) {
            const std::vector<int64_t> starts = PartStarts(model, *show);
            size_t index = 0;
            for (ObjectRef ref : show->slides) {
                if (ref == target) {
                    break;
                }
                // Counts only live slides, as PartStarts does. For slides A, a deleted one, then
                // B, B gets index 1 and so its own start.
                index += model.Find<Slide>(ref) != nullptr ? 1 : 0;
            }
            position = index < starts.size() ? starts[index] : 0;
        }
    } else if (const Menu* menu = dynamic_cast<const Menu*>(object)) {
        // The empty case is split off because clamp needs its lower bound not above its upper one.
        // With 4 buttons, a default of 0 selects button 1 and a default of 9 selects button 4.
        selected =
            menu->buttons.empty() ? 0 : std::clamp<uint32_t>(menu->defaultSelect, 1, menu->buttons.size());
    } else if (const StyleMenu* styleMenu = dynamic_cast<const StyleMenu*>(object)) {
        selected = styleMenu->links.empty() ? 0 : 1;
    }
    const Program* playing = model.Find<Program>(program);
    if (playing == nullptr || dynamic_cast<const NullProgram*>(playing) != nullptr) {
        StopPlaying(); // the null program ends playback, as does a link to nothing
        return;
    }
    current_ = program;
    position_ = position;
    selected_ = selected;
    state_ = kPlayerPlaying;
    KeepTracksInRange(model, *playing);
}

// Falls back to track 0 when the new program has fewer tracks than the number chosen earlier. With
// no tracks at all the number also becomes 0, so callers must still check that a track exists.
void Navigator::KeepTracksInRange(const ProjectModel& model, const Program& program) {
    if (audio_ >= TracksOfType(model, program, kTrackAudio).size()) {
        audio_ = 0;
    }
    if (subpicture_ >= TracksOfType(model, program, kTrackSubtitle).size()) {
        subpicture_ = 0;
    }
}

// A post link to something deleted counts as no link, and playback stops.
void Navigator::EndOfProgram(const ProjectModel& model, const Program& program) {
    if (model.FindObject(program.postLink) != nullptr) {
        Jump(model, program.postLink);
    } else {
        StopPlaying();
    }
}

// Time moves only while playing; a paused player ignores the step.
void Navigator::Advance(const ProjectModel& model, int64_t milliseconds) {
    if (state_ != kPlayerPlaying || milliseconds <= 0) {
        return;
    }
    const Program* program = Playing(model);
    if (program == nullptr) {
        return;
    }
    const int64_t length = LengthOf(model, *program);
    const bool isMenu =
        dynamic_cast<const Menu*>(program) != nullptr || dynamic_cast<const StyleMenu*>(program) != nullptr;
    if (isMenu && length <= 0) {
        return; // a still menu waits for the remote
    }
    position_ += milliseconds;
    if (position_ < length) {
        return;
    }
    if (isMenu && model.FindObject(program->postLink) == nullptr) {
        // Keeps the overshoot: with a 10000 ms motion, 9800 plus 500 gives 300. The length cannot
        // be 0 here, because a menu without motion has already returned.
        position_ %= length; // the motion loops
        return;
    }
    EndOfProgram(model, *program); // one jump per step, so links between empty programs cannot spin
}

// The program's own remote comes first, then the project's. A key whose link leads to nothing is
// passed over, so the project's remote can still answer it. With a null program only the project's
// remote is asked.
ObjectRef Navigator::RemoteLink(const ProjectModel& model, const Program* program, int key) const {
    for (ObjectRef remoteRef : {program != nullptr ? program->remote : ObjectRef{}, model.remote}) {
        if (const Remote* remote = model.Find<Remote>(remoteRef)) {
            const ObjectRef link = remote->links[static_cast<size_t>(key)];
            if (model.FindObject(link) != nullptr) {
                return link;
            }
        }
    }
    return ObjectRef{};
}

// Buttons are numbered from 1, and 0 means none. When nothing plays, program is null, both casts
// give null and the target stays empty.
void Navigator::Activate(const ProjectModel& model, uint32_t button) {
    const Program* program = Playing(model);
    ObjectRef target;
    if (const Menu* menu = dynamic_cast<const Menu*>(program)) {
        if (button >= 1 && button <= menu->buttons.size()) {
            if (const Button* record = model.Find<Button>(menu->buttons[button - 1])) {
                target = record->link;
            }
        }
    } else if (const StyleMenu* styleMenu = dynamic_cast<const StyleMenu*>(program)) {
        if (button >= 1 && button <= styleMenu->links.size()) {
            target = styleMenu->links[button - 1].target;
        }
    }
    // Tested here because Jump would stop playback on a dead link; a press on such a button leaves
    // the player where it is.
    if (model.FindObject(target) != nullptr) {
        Jump(model, target);
    }
}

// The directions are 0 up, 1 down, 2 left and 3 right, as PressButton passes them.
void Navigator::Move(const ProjectModel& model, int direction) {
    const Program* program = Playing(model);
    if (const Menu* menu = dynamic_cast<const Menu*>(program)) {
        if (selected_ < 1 || selected_ > menu->buttons.size()) {
            return;
        }
        const Button* from = model.Find<Button>(menu->buttons[selected_ - 1]);
        // A neighbour of 0, or one beyond the last button, means that there is nowhere to go, and
        // the selection stays.
        const uint32_t to = from != nullptr ? from->adjacent[static_cast<size_t>(direction)] : 0;
        if (to < 1 || to > menu->buttons.size()) {
            return;
        }
        // Set before the automatic action, since Activate may jump to another program and set a
        // new selection that must not be overwritten.
        selected_ = to;
        const Button* button = model.Find<Button>(menu->buttons[to - 1]);
        if (button != nullptr && button->autoAction) {
            Activate(model, to);
        }
    } else if (const StyleMenu* styleMenu = dynamic_cast<const StyleMenu*>(program)) {
        const PageSpan span = PageOf(model, *styleMenu, selected_);
        if (span.count == 0) {
            return;
        }
        // The style describes positions on one page, while selected_ counts through the whole
        // menu. On a page whose first button is 4, button 5 is slot 2; a neighbour in slot 1 turns
        // back into button 4 below.
        const uint32_t slot = selected_ - span.first + 1;
        uint32_t neighbour = 0;
        const Style* style = model.Find<Style>(styleMenu->style);
        if (style != nullptr && slot <= style->definition.buttons.size()) {
            const StyleButton& layout = style->definition.buttons[slot - 1];
            // The order must match the direction codes: up, down, left, right.
            const uint32_t neighbours[4] = {layout.up, layout.down, layout.leftOf, layout.rightOf};
            neighbour = neighbours[direction];
        } else {
            // Without its style the page is a column: up and left go back, down and right on.
            neighbour = direction == 0 || direction == 2 ? slot - 1 : slot + 1;
        }
        if (neighbour >= 1 && neighbour <= span.count) {
            selected_ = span.first + neighbour - 1;
        }
    }
}

void Navigator::Skip(const ProjectModel& model, bool forward) {
    const Program* program = Playing(model);
    if (program == nullptr) {
        return;
    }
    if (const StyleMenu* styleMenu = dynamic_cast<const StyleMenu*>(program)) {
        const std::vector<uint32_t> pages = StyleMenuPages(model, *styleMenu);
        const PageSpan span = PageOf(model, *styleMenu, selected_);
        // The first page is ruled out before the subtraction below, because page is unsigned and 0
        // - 1 would wrap to a huge number.
        if (span.count == 0 || (!forward && span.page == 0)) {
            return;
        }
        const uint32_t wanted = forward ? span.page + 1 : span.page - 1;
        // If no button lies on the wanted page, as after the last one, the loop finds nothing and
        // the selection stays.
        for (uint32_t number = 1; number <= pages.size(); ++number) {
            if (pages[number - 1] == wanted) {
                selected_ = number; // the first button of that page
                return;
            }
        }
        return;
    }
    const std::vector<int64_t> starts = PartStarts(model, *program);
    // Button menus have no parts, nor does a slide show without live slides, so skipping does
    // nothing there.
    if (starts.empty()) {
        return;
    }
    const size_t part = PartAt(starts, position_);
    if (forward) {
        if (part + 1 < starts.size()) {
            position_ = starts[part + 1];
        }
    } else {
        // Goes to the part before, however far the current one has played. With {0, 5000, 10000},
        // position 7000 goes back to 0, while forward goes to 10000. In the first part it returns
        // to the beginning; in the last part, forward does nothing. A paused player stays paused.
        position_ = part > 0 ? starts[part - 1] : starts[0];
    }
}

void Navigator::PressButton(const ProjectModel& model, int32_t button) {
    // Called before the switch so that a deleted program has already turned the state to stopped,
    // and Play then loads afresh instead of resuming it.
    const Program* program = Playing(model);
    switch (button) {
    case kButtonPlay:
        if (state_ == kPlayerStopped) {
            Load(model);
        } else if (state_ == kPlayerPaused) {
            state_ = kPlayerPlaying;
        }
        break;
    case kButtonStop:
        StopPlaying();
        break;
    case kButtonPause:
        // A second press resumes. When stopped, the key has no effect.
        if (state_ == kPlayerPlaying || state_ == kPlayerPaused) {
            state_ = state_ == kPlayerPlaying ? kPlayerPaused : kPlayerPlaying;
        }
        break;
    case kButtonTopMenu:
    case kButtonMenu: {
        // Works when stopped too, as the project's remote can answer without a program. A key with
        // no live link is ignored.
        const ObjectRef link =
            RemoteLink(model, program, button == kButtonTopMenu ? Remote::Title : Remote::Root);
        if (link) {
            Jump(model, link);
        }
        break;
    }
    case kButtonUp:
        Move(model, 0);
        break;
    case kButtonDown:
        Move(model, 1);
        break;
    case kButtonLeft:
        Move(model, 2);
        break;
    case kButtonRight:
        Move(model, 3);
        break;
    case kButtonEnter:
        Activate(model, selected_);
        break;
    case kButtonNext:
        Skip(model, true);
        break;
    case kButtonPrevious:
        Skip(model, false);
        break;
    default:
        Fail(AS_ERR_NOT_SUPPORTED);
    }
}

// Returns the number of the button under a window point, or 0 for none, which the mouse methods
// take as "no button".
uint32_t Navigator::ButtonAt(const ProjectModel& model, uint32_t x, uint32_t y) {
    const Program* program = Playing(model);
    const int64_t lines = model.tv == 2 ? 576 : 480;
    int64_t px = x, py = y;
    // Signed 64-bit values let a point left of or above the area come out negative instead of
    // wrapping, and leave room for the products below.
    const int64_t width = static_cast<int64_t>(area_.right) - area_.left;
    const int64_t height = static_cast<int64_t>(area_.bottom) - area_.top;
    if (width > 0 && height > 0) {
        // Window pixels to picture pixels: the picture fills the area.
        px = (static_cast<int64_t>(x) - area_.left) * kStylePictureWidth / width;
        py = (static_cast<int64_t>(y) - area_.top) * lines / height;
    }
    if (const Menu* menu = dynamic_cast<const Menu*>(program)) {
        // Where rectangles overlap, the lowest number wins.
        for (uint32_t number = 1; number <= menu->buttons.size(); ++number) {
            const Button* button = model.Find<Button>(menu->buttons[number - 1]);
            if (button != nullptr && Inside(button->rect, px, py)) {
                return number;
            }
        }
    } else if (const StyleMenu* styleMenu = dynamic_cast<const StyleMenu*>(program)) {
        const Style* style = model.Find<Style>(styleMenu->style);
        // Only the page of the selected button is on screen, so only its buttons can be hit.
        // Without a valid selection the span is empty and nothing matches.
        const PageSpan span = PageOf(model, *styleMenu, selected_);
        for (uint32_t slot = 1; style != nullptr && slot <= span.count; ++slot) {
            if (slot <= style->definition.buttons.size() &&
                Inside(style->definition.buttons[slot - 1].rect, px, py)) {
                return span.first + slot - 1;
            }
        }
    }
    return 0;
}

// Pointing only selects; it does not run an automatic action as Move does. Off the buttons, the
// last selection stays.
void Navigator::MouseMove(const ProjectModel& model, uint32_t x, uint32_t y) {
    if (const uint32_t button = ButtonAt(model, x, y)) {
        selected_ = button;
    }
}

void Navigator::MouseClick(const ProjectModel& model, uint32_t x, uint32_t y) {
    if (const uint32_t button = ButtonAt(model, x, y)) {
        // Must come before Activate, whose jump sets the selection of the new program.
        selected_ = button;
        Activate(model, button);
    }
}

int32_t Navigator::State(const ProjectModel& model) {
    // Called for its effect alone: it turns the state to stopped when the program has been
    // deleted.
    Playing(model);
    return state_;
}

ObjectRef Navigator::Current(const ProjectModel& model) {
    return Playing(model) != nullptr ? current_ : ObjectRef{};
}

// On false, seconds is left untouched, so the caller must check the result.
bool Navigator::Position(const ProjectModel& model, double& seconds) {
    if (Playing(model) == nullptr) {
        return false;
    }
    seconds = static_cast<double>(position_) / 1000.0;
    return true;
}

// Counts from 1, and counts slides for a slide show. The result is 0 only for a show with no live
// slides, since a movie has at least the start at 0.
uint32_t Navigator::ChapterNumber(const ProjectModel& model) {
    const Program* program = Playing(model);
    FailIf(program == nullptr, AS_ERR_NOT_FOUND);
    FailIf(dynamic_cast<const Movie*>(program) == nullptr &&
               dynamic_cast<const Slideshow*>(program) == nullptr,
           AS_ERR_WRONG_KIND);
    const std::vector<int64_t> starts = PartStarts(model, *program);
    return starts.empty() ? 0 : static_cast<uint32_t>(PartAt(starts, position_) + 1);
}

uint32_t Navigator::SelectedButton(const ProjectModel& model) {
    return Playing(model) != nullptr ? selected_ : 0;
}

// The track counts from 0 and is checked against the current program. A failed call keeps the
// earlier choice, and nothing can be chosen while stopped.
void Navigator::SetAudioTrack(const ProjectModel& model, uint8_t track) {
    const Program* program = Playing(model);
    FailIf(program == nullptr, AS_ERR_NOT_FOUND);
    FailIf(track >= TracksOfType(model, *program, kTrackAudio).size(), AS_ERR_INDEX_OUT_OF_RANGE);
    audio_ = track;
}

void Navigator::SetSubpictureTrack(const ProjectModel& model, uint8_t track) {
    const Program* program = Playing(model);
    FailIf(program == nullptr, AS_ERR_NOT_FOUND);
    FailIf(track >= TracksOfType(model, *program, kTrackSubtitle).size(), AS_ERR_INDEX_OUT_OF_RANGE);
    subpicture_ = track;
}

int32_t Navigator::AudioFormat(const ProjectModel& model) {
    const Program* program = Playing(model);
    // The null test must stand first, because the second half dereferences the program.
    FailIf(program == nullptr || TracksOfType(model, *program, kTrackAudio).empty(), AS_ERR_NOT_FOUND);
    // The disc carries every audio track in the format the project sets for its number.
    const auto found = model.audio.find(audio_);
    // When the project sets no format for this track number, the answer is 3.
    return found != model.audio.end() ? found->second.format : 3;
}

} // namespace Velmora::AsEngine
