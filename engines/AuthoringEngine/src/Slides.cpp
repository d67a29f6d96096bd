// Slide show and slide functions, and the transition groups.
#include "Engine.h"

#include <algorithm>

using namespace Velmora;
using namespace Velmora::AsEngine;

namespace {

// Implements the exported slide-show and slide calls on top of the project model. Each call does
// its work in a lambda handed to Run, where a Call turns the caller's handle into the model object
// and gives access to the project and the engine. A transition is held as seconds, group and
// index: MakeTransition checks it on the way in and PutTransition hands it back. A slide show
// keeps an ordered list of references to its slides, and each slide refers back to its show, so
// appending and deleting must keep both sides in agreement.
constexpr const char16_t* kPluginGroup = u"Kovo Plugins";
constexpr const char16_t* kCrossfadeGroup = u"Crossfade";
// Groups are numbered 0 and 1. TransitionsOf and AS_Slideshow_GetTransitionGroupName treat any
// group other than 0 as the crossfade, so a further group needs a case in both as well as a higher
// count here.
constexpr uint32_t kGroupCount = 2;

// Checks everything before building the result, so a refused call leaves the caller's stored
// transition as it was. With three plug-in names, group 0 takes indexes 0 to 2 and group 1 takes
// only 0; with no plug-ins, group 0 takes none.
Transition MakeTransition(const Engine& engine, const AS_Time* duration, uint32_t group, uint32_t index) {
    const double seconds = TimeOf(duration);
    // Written as a negated comparison so that a NaN is refused along with negative times; zero is
    // accepted.
    FailIf(!(seconds >= 0.0), AS_ERR_INVALID_TIME);
    FailIf(index >= TransitionsOf(engine.pluginTransitions, group).size(), AS_ERR_INDEX_OUT_OF_RANGE);
    return Transition{seconds, group, index};
}

void PutTransition(const Transition& t, AS_Time* duration, uint32_t* group, uint32_t* index) {
    // Both pointers go through Out before anything is written, since the last two lines
    // dereference them directly.
    Out(group);
    Out(index);
    PutTime(duration, t.duration);
    *group = t.group;
    *index = t.index;
}

// Reads a duration to be stored. It never returns a negative value, which SlideshowDuration relies
// on to tell a set duration from none.
double SetSeconds(const AS_Time* duration) {
    const double seconds = TimeOf(duration);
    FailIf(!(seconds >= 0.0), AS_ERR_INVALID_TIME);
    return seconds;
}

} // namespace

namespace Velmora::AsEngine {

// Returns a list by value, so callers may keep it. An unknown group is refused here, which is why
// callers do not test the group themselves.
std::vector<std::u16string> TransitionsOf(const std::vector<std::u16string>& plugins, uint32_t group) {
    FailIf(group >= kGroupCount, AS_ERR_INDEX_OUT_OF_RANGE);
    return group == 0 ? plugins : std::vector<std::u16string>{u"Crossfade"};
}

double SlideshowDuration(const ProjectModel& model, const Slideshow& show) {
    // A negative value means that no duration was set, while zero is a set duration. Without one,
    // slides of 5 and 3 seconds give 8; transition times are not added. As
    // AS_Slideshow_SetDuration stores no negative value, it cannot bring the sum back.
    if (show.duration >= 0.0) {
        return show.duration;
    }
    double total = 0.0;
    for (ObjectRef ref : show.slides) {
        // A reference that no longer leads to a slide adds nothing.
        if (const Slide* slide = model.Find<Slide>(ref)) {
            total += slide->duration;
        }
    }
    return total;
}

} // namespace Velmora::AsEngine

extern "C" {

AS_Error AS_Slideshow_AppendSlide(const AS_Slideshow* s, const AS_Stream* picture, AS_Slide* out) {
    return Run("AS_Slideshow_AppendSlide", [&](Call& c) {
        Slideshow& show = c.Get<Slideshow>(s);
        Out(out);
        const ObjectRef pictureRef = c.Link<Stream>(picture);
        // Only a still may become a slide. This is tested before the slide is made, so a refused
        // picture leaves the show unchanged.
        FailIf(c.project->model->Find<Stream>(pictureRef)->type != kStreamStill, AS_ERR_WRONG_KIND);
        auto slide = std::make_unique<Slide>();
        slide->programType = kProgramSlide;
        // AS_Slide_Delete finds the show through this reference.
        slide->slideshow = c.RefOf(s);
        slide->picture = pictureRef;
        // The show's transition is copied at this moment; AS_Slideshow_SetTransition changes only
        // the show's own, so slides appended earlier keep theirs.
        slide->transition = show.transition;
        const ObjectRef ref = c.project->model->Add(std::move(slide));
        // The order of this list is the order of the slides, and the position in it is the index
        // AS_Slideshow_GetSlide takes.
        show.slides.push_back(ref);
        c.Put(out, ref);
    });
}

AS_Error AS_Slideshow_GetSlide(const AS_Slideshow* s, uint32_t index, AS_Slide* slide) {
    return Run("AS_Slideshow_GetSlide", [&](Call& c) {
        Slideshow& show = c.Get<Slideshow>(s);
        Out(slide);
        FailIf(index >= show.slides.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        c.Put(slide, show.slides[index]);
    });
}

AS_Error AS_Slideshow_GetSlideCount(const AS_Slideshow* s, uint32_t* count) {
    return Run("AS_Slideshow_GetSlideCount",
               [&](Call& c) { Out(count) = static_cast<uint32_t>(c.Get<Slideshow>(s).slides.size()); });
}

AS_Error AS_Slideshow_GetBackgroundColor(const AS_Slideshow* s, AS_Color* color) {
    return Run("AS_Slideshow_GetBackgroundColor",
               [&](Call& c) { Out(color) = c.Get<Slideshow>(s).background; });
}

AS_Error AS_Slideshow_SetBackgroundColor(const AS_Slideshow* s, const AS_Color* color) {
    return Run("AS_Slideshow_SetBackgroundColor", [&](Call& c) {
        Slideshow& show = c.Get<Slideshow>(s);
        // Here Out gives access to an input: the caller's colour is copied into the show.
        show.background = Out(color);
    });
}

AS_Error AS_Slideshow_GetDuration(const AS_Slideshow* s, AS_Time* duration) {
    return Run("AS_Slideshow_GetDuration", [&](Call& c) {
        Slideshow& show = c.Get<Slideshow>(s);
        // Gives the set duration or, without one, a sum worked out anew on each call, so it
        // follows later changes to the slides.
        PutTime(duration, SlideshowDuration(*c.project->model, show));
    });
}

AS_Error AS_Slideshow_SetDuration(const AS_Slideshow* s, const AS_Time* duration) {
    return Run("AS_Slideshow_SetDuration", [&](Call& c) {
        Slideshow& show = c.Get<Slideshow>(s);
        show.duration = SetSeconds(duration);
    });
}

AS_Error AS_Slideshow_GetTransition(const AS_Slideshow* s, AS_Time* duration, uint32_t* group,
                                    uint32_t* index) {
    return Run("AS_Slideshow_GetTransition",
               [&](Call& c) { PutTransition(c.Get<Slideshow>(s).transition, duration, group, index); });
}

AS_Error AS_Slideshow_SetTransition(const AS_Slideshow* s, const AS_Time* duration, uint32_t group,
                                    uint32_t index) {
    return Run("AS_Slideshow_SetTransition", [&](Call& c) {
        Slideshow& show = c.Get<Slideshow>(s);
        show.transition = MakeTransition(c.engine, duration, group, index);
    });
}

AS_Error AS_Slideshow_GetTransitionGroupCount(const AS_Slideshow* s, uint32_t* count) {
    return Run("AS_Slideshow_GetTransitionGroupCount", [&](Call& c) {
        // The result is not used, since the groups are the same for every show; the call only
        // resolves the handle.
        c.Get<Slideshow>(s);
        Out(count) = kGroupCount;
    });
}

AS_Error AS_Slideshow_GetTransitionGroupName(const AS_Slideshow* s, uint32_t group, AS_String* name) {
    return Run("AS_Slideshow_GetTransitionGroupName", [&](Call& c) {
        c.Get<Slideshow>(s);
        // This test is needed because the choice below would name any group above 0 the crossfade.
        FailIf(group >= kGroupCount, AS_ERR_INDEX_OUT_OF_RANGE);
        WriteString(name, group == 0 ? kPluginGroup : kCrossfadeGroup);
    });
}

AS_Error AS_Slideshow_GetTransitionCount(const AS_Slideshow* s, uint32_t group, uint32_t* count) {
    return Run("AS_Slideshow_GetTransitionCount", [&](Call& c) {
        c.Get<Slideshow>(s);
        // Group 0 can have a count of 0 when there are no plug-in transitions, though the group
        // itself is still listed.
        Out(count) = static_cast<uint32_t>(TransitionsOf(c.engine.pluginTransitions, group).size());
    });
}

AS_Error AS_Slideshow_GetTransitionName(const AS_Slideshow* s, uint32_t group, uint32_t index,
                                        AS_String* name) {
    return Run("AS_Slideshow_GetTransitionName", [&](Call& c) {
        c.Get<Slideshow>(s);
        const std::vector<std::u16string> names = TransitionsOf(c.engine.pluginTransitions, group);
        FailIf(index >= names.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        WriteString(name, names[index]);
    });
}

AS_Error AS_Slideshow_Delete(const AS_Slideshow* s) {
    return Run("AS_Slideshow_Delete", [&](Call& c) {
        c.Get<Slideshow>(s);
        DeleteProgramObject(*c.project->model, c.RefOf(s));
    });
}

AS_Error AS_Slide_GetDuration(const AS_Slide* s, AS_Time* duration) {
    return Run("AS_Slide_GetDuration", [&](Call& c) { PutTime(duration, c.Get<Slide>(s).duration); });
}

AS_Error AS_Slide_SetDuration(const AS_Slide* s, const AS_Time* duration) {
    return Run("AS_Slide_SetDuration", [&](Call& c) {
        Slide& slide = c.Get<Slide>(s);
        // Changes the show's length too, as long as the show has no duration of its own.
        slide.duration = SetSeconds(duration);
    });
}

AS_Error AS_Slide_GetTransition(const AS_Slide* s, AS_Time* duration, uint32_t* group, uint32_t* index) {
    return Run("AS_Slide_GetTransition",
               [&](Call& c) { PutTransition(c.Get<Slide>(s).transition, duration, group, index); });
}

AS_Error AS_Slide_SetTransition(const AS_Slide* s, const AS_Time* duration, uint32_t group, uint32_t index) {
    return Run("AS_Slide_SetTransition", [&](Call& c) {
        Slide& slide = c.Get<Slide>(s);
        // Affects this slide alone; the show's transition, which new slides start with, stays as
        // it is.
        slide.transition = MakeTransition(c.engine, duration, group, index);
    });
}

AS_Error AS_Slide_SetSubtitle(const AS_Slide* s, const AS_Layout* layout, const AS_String* text,
                              uint32_t number, int32_t flag) {
    return Run("AS_Slide_SetSubtitle", [&](Call& c) {
        Slide& slide = c.Get<Slide>(s);
        // Built aside and moved into the slide at the end, so the slide's earlier subtitle stays
        // whole until all inputs have been read.
        Subtitle subtitle;
        subtitle.layout = Out(layout);
        subtitle.fontName = layout->fontName ? ReadString(layout->fontName) : std::u16string();
        // The copied layout still points to the caller's font name, which need not outlive this
        // call. The text is kept in `fontName` instead, empty when none was given, and the pointer
        // is cleared.
        subtitle.layout.fontName = nullptr;
        subtitle.text = ReadString(text);
        subtitle.number = number;
        // Any value other than zero counts as set.
        subtitle.flag = flag != 0;
        slide.subtitle = std::move(subtitle);
        slide.hasSubtitle = true;
    });
}

AS_Error AS_Slide_Delete(const AS_Slide* s) {
    return Run("AS_Slide_Delete", [&](Call& c) {
        Slide& slide = c.Get<Slide>(s);
        const ObjectRef ref = c.RefOf(s);
        // The slide must leave the show's list before it is deleted, while its reference to the
        // show can still be read. If the show is not found, there is no list to mend.
        if (Slideshow* show = c.project->model->Find<Slideshow>(slide.slideshow)) {
            // Keeps the order of the rest: deleting B from A, B, C moves C from index 2 to 1, so
            // indexes held by a caller may then mean another slide.
            show->slides.erase(std::remove(show->slides.begin(), show->slides.end(), ref),
                               show->slides.end());
        }
        DeleteProgramObject(*c.project->model, ref);
    });
}

} // extern "C"
