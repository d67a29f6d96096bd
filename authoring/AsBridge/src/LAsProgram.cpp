// LAsProgram and its kinds: movies, chapters, menus, style menus, slide shows and slides.
#include "AsBridge/LAsProgram.h"

#include "AsBridge/LAsMetadata.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsPreview.h"
#include "AsBridge/LAsStringRecord.h"
#include "AsBridge/LAsSubtitleUnit.h"
#include "AsTranslate.h"
#include "AsWrap.h"

using AsWrap::Logged;
using AsWrap::Rec;
using Velmora::LString;

namespace {

const AS_Program* P(const LAsBase& wrapper) { return Rec<AS_Program>(wrapper); }

LAsError ReadName(AS_Error code, LAsStringOut& text, LString& out) {
    const LAsError result = Logged(code);
    if (!result.IsError()) {
        out = text.Convert();
    }
    return result;
}

LAsError ReadMotion(AS_Error (*engine)(const AS_Program*, AS_Time*, int32_t*, int32_t*), const LAsBase& menu,
                    double& duration, bool& first, bool& second) {
    AS_Time time{};
    int32_t a = 0, b = 0;
    const LAsError result = Logged(engine(P(menu), &time, &a, &b));
    if (!result.IsError()) {
        duration = time.value;
        first = a != 0;
        second = b != 0;
    }
    return result;
}

// The engine's call must have filled `time`, `group` and `index` before they are read: callers make
// it a statement of its own, since arguments of one call are evaluated in no fixed order.
LAsError ReadTransition(AS_Error code, const AS_Time& time, uint32_t group, uint32_t index, double& duration,
                        unsigned long& groupOut, unsigned long& indexOut) {
    const LAsError result = Logged(code);
    if (!result.IsError()) {
        duration = time.value;
        groupOut = group;
        indexOut = index;
    }
    return result;
}

} // namespace

LAsError LAsProgram::Compare(const LAsProgram& other, bool& same) const {
    int32_t answer = 0;
    const LAsError result = Logged(AS_Program_Compare(P(*this), P(other), &answer));
    same = answer != 0;
    return result;
}

LAsError LAsProgram::CreatePreview(LAsPreview*& preview) {
    return AsWrap::Object<LAsPreview, AS_Preview>([&](AS_Preview* r) { return AS_Program_CreatePreview(P(*this), r); },
                                                  preview);
}

LAsError LAsProgram::CreateTrack(LAsTrack::Type type, LAsTrack*& track) {
    const std::optional<int32_t> code = AsTranslate::TrackToEngine(type);
    if (!code) {
        return Logged(AS_ERR_UNKNOWN_TRACK_TYPE);
    }
    return AsWrap::Object<LAsTrack, AS_Track>([&](AS_Track* r) { return AS_Program_CreateTrack(P(*this), *code, r); },
                                              track);
}

LAsError LAsProgram::EstimateSize(unsigned long long& bytes) {
    uint64_t* target = reinterpret_cast<uint64_t*>(&bytes);
    return Logged(AS_Program_EstimateSize(P(*this), target));
}

LAsError LAsProgram::GetColor(unsigned long index, unsigned char& first, unsigned char& second, unsigned char& third) {
    AS_Color color{};
    const LAsError result = Logged(AS_Program_GetColor(P(*this), static_cast<uint32_t>(index), &color));
    if (!result.IsError()) {
        first = color.value[0];
        second = color.value[1];
        third = color.value[2];
    }
    return result;
}

LAsError LAsProgram::SetColor(unsigned long index, unsigned char first, unsigned char second, unsigned char third) {
    const AS_Color color{{first, second, third}};
    return Logged(AS_Program_SetColor(P(*this), static_cast<uint32_t>(index), &color));
}

LAsError LAsProgram::GetMetadata(LAsMetadata*& metadata) {
    return AsWrap::Object<LAsMetadata, AS_Metadata>(
        [&](AS_Metadata* r) { return AS_Program_GetMetadata(P(*this), r); }, metadata);
}

LAsError LAsProgram::GetPostLink(LAsProgram*& program) {
    return AsWrap::Object<LAsProgram, AS_Program>([&](AS_Program* r) { return AS_Program_GetPostLink(P(*this), r); },
                                                  program);
}

LAsError LAsProgram::SetPostLink(const LAsProgram& program) {
    return Logged(AS_Program_SetPostLink(P(*this), P(program)));
}

LAsError LAsProgram::GetRemote(LAsRemote*& remote) {
    return AsWrap::Object<LAsRemote, AS_Remote>([&](AS_Remote* r) { return AS_Program_GetRemote(P(*this), r); },
                                                remote);
}

LAsError LAsProgram::GetTrack(LAsTrack::Type type, unsigned long index, LAsTrack*& track) {
    const int32_t code = AsTranslate::TrackToEngine(type).value_or(0);
    return AsWrap::Object<LAsTrack, AS_Track>(
        [&](AS_Track* r) { return AS_Program_GetTrack(P(*this), code, static_cast<uint32_t>(index), r); }, track);
}

LAsError LAsProgram::GetTrackCount(LAsTrack::Type type, unsigned long& count) {
    const int32_t code = AsTranslate::TrackToEngine(type).value_or(0);
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Program_GetTrackCount(P(*this), code, v); }, count);
}

LAsError LAsProgram::GetType(Type& type) {
    int32_t code = 0;
    const LAsError result = Logged(AS_Program_GetType(P(*this), &code));
    if (!result.IsError()) {
        type = static_cast<Type>(AsTranslate::ProgramFromEngine(code));
    }
    return result;
}

LAsError LAsProgram::SetAudioFade(double fadeIn, double fadeOut) {
    const AS_Time in = AsTranslate::Time(fadeIn), out = AsTranslate::Time(fadeOut);
    return Logged(AS_Program_SetAudioFade(P(*this), &in, &out));
}

// The program's own record stands for its project when asking for the null program.
bool LAsProgram::IsNullProgram() const {
    AS_Program null{};
    if (AS_Project_GetNullProgram(reinterpret_cast<const AS_Project*>(GetCImpl()), &null) != AS_OK) {
        return true;
    }
    int32_t same = 0;
    if (AS_Program_Compare(P(*this), &null, &same) != AS_OK) {
        return true;
    }
    return same != 0;
}

LAsError LAsMovie::AddChapter(double time, LAsChapter*& chapter) {
    const AS_Time at = AsTranslate::Time(time);
    return AsWrap::Object<LAsChapter, AS_Chapter>([&](AS_Chapter* r) { return AS_Movie_AddChapter(P(*this), &at, r); },
                                                  chapter);
}

LAsError LAsMovie::GetChapter(unsigned long index, LAsChapter*& chapter) {
    return AsWrap::Object<LAsChapter, AS_Chapter>(
        [&](AS_Chapter* r) { return AS_Movie_GetChapter(P(*this), static_cast<uint32_t>(index), r); }, chapter);
}

LAsError LAsMovie::GetChapterCount(unsigned long& count) {
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Movie_GetChapterCount(P(*this), v); }, count);
}

LAsError LAsMovie::GetDuration(double& seconds) {
    return AsWrap::Seconds([&](AS_Time* t) { return AS_Movie_GetDuration(P(*this), t); }, seconds);
}

LAsError LAsMovie::Delete() { return Logged(AS_Movie_Delete(P(*this))); }

LAsError LAsChapter::GetTime(double& seconds) {
    AS_Time time{};
    const LAsError result(AS_Chapter_GetTime(P(*this), &time));
    if (!result.IsError()) {
        seconds = time.value;
    }
    return result;
}

LAsError LAsChapter::Delete() { return LAsError(AS_Chapter_Delete(P(*this))); }

LAsError LAsMenu::CreateButton(const Velmora::RECT& rect, LAsButton*& button) {
    const AS_Rect area = AsTranslate::Rect(rect);
    return AsWrap::Object<LAsButton, AS_Button>([&](AS_Button* r) { return AS_Menu_CreateButton(P(*this), &area, r); },
                                                button);
}

LAsError LAsMenu::GetButton(unsigned long index, LAsButton*& button) {
    return AsWrap::Object<LAsButton, AS_Button>(
        [&](AS_Button* r) { return AS_Menu_GetButton(P(*this), static_cast<uint32_t>(index), r); }, button);
}

LAsError LAsMenu::GetButtonCount(unsigned long& count) {
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Menu_GetButtonCount(P(*this), v); }, count);
}

LAsError LAsMenu::GetColorset(LAsMenuColorSet::Type type, LAsMenuColorSet& set) {
    AS_Colorset record{};
    const LAsError result = Logged(AS_Menu_GetColorset(P(*this), AsTranslate::ColorSetToEngine(type), &record));
    if (!result.IsError()) {
        set.GetRecord() = record;
    }
    return result;
}

LAsError LAsMenu::SetColorset(LAsMenuColorSet::Type type, LAsMenuColorSet& set) {
    return Logged(AS_Menu_SetColorset(P(*this), AsTranslate::ColorSetToEngine(type), &set.GetRecordConst()));
}

LAsError LAsMenu::GetDefaultSelect(unsigned char& button) { return Logged(AS_Menu_GetDefaultSelect(P(*this), &button)); }

LAsError LAsMenu::SetDefaultSelect(unsigned char button) { return Logged(AS_Menu_SetDefaultSelect(P(*this), button)); }

LAsError LAsMenu::GetMotion(double& duration, bool& first, bool& second) {
    return ReadMotion(&AS_Menu_GetMotion, *this, duration, first, second);
}

LAsError LAsMenu::SetMotion(double duration, bool first, bool second) {
    const AS_Time time = AsTranslate::Time(duration);
    return Logged(AS_Menu_SetMotion(P(*this), &time, first ? 1 : 0, second ? 1 : 0));
}

LAsError LAsMenu::SetBackground(const LAsStream& stream) {
    return Logged(AS_Menu_SetBackground(P(*this), Rec<AS_Stream>(stream)));
}

LAsError LAsMenu::SetBackgroundOffset(double offset, bool flag) {
    const AS_Time time = AsTranslate::Time(offset);
    return Logged(AS_Menu_SetBackgroundOffset(P(*this), &time, flag ? 1 : 0));
}

LAsError LAsMenu::SetSubpicture(const LAsStream& stream) {
    return Logged(AS_Menu_SetSubpicture(P(*this), Rec<AS_Stream>(stream)));
}

LAsError LAsMenu::Delete() { return Logged(AS_Menu_Delete(P(*this))); }

LAsError LAsStyleMenu::Link(const LAsBase& target, unsigned long& button) {
    uint32_t number = 0;
    const LAsError result = Logged(AS_Stylemenu_LinkProgram(P(*this), P(target), &number));
    if (!result.IsError()) {
        button = number;
    }
    return result;
}

LAsError LAsStyleMenu::LinkChapter(const LAsChapter& chapter, unsigned long& button) { return Link(chapter, button); }
LAsError LAsStyleMenu::LinkMenu(const LAsMenu& menu, unsigned long& button) { return Link(menu, button); }
LAsError LAsStyleMenu::LinkMovie(const LAsMovie& movie, unsigned long& button) { return Link(movie, button); }
LAsError LAsStyleMenu::LinkSlide(const LAsSlide& slide, unsigned long& button) { return Link(slide, button); }
LAsError LAsStyleMenu::LinkSlideshow(const LAsSlideshow& slideshow, unsigned long& button) {
    return Link(slideshow, button);
}

LAsError LAsStyleMenu::GetButtonCount(unsigned long& count) {
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Stylemenu_GetButtonCount(P(*this), v); }, count);
}

LAsError LAsStyleMenu::DeleteButton(unsigned long button) {
    return Logged(AS_Stylemenu_DeleteButton(P(*this), static_cast<uint32_t>(button)));
}

LAsError LAsStyleMenu::GetButtonLink(unsigned long button, LAsProgram*& program) {
    return AsWrap::Object<LAsProgram, AS_Program>(
        [&](AS_Program* r) { return AS_Stylemenu_GetButtonLink(P(*this), static_cast<uint32_t>(button), r); }, program);
}

LAsError LAsStyleMenu::GetButtonPage(unsigned long button, unsigned long& page) {
    return AsWrap::Value<uint32_t>(
        [&](uint32_t* v) { return AS_Stylemenu_GetButtonPage(P(*this), static_cast<uint32_t>(button), v); }, page);
}

LAsError LAsStyleMenu::GetButtonPagebreak(unsigned long button, bool& pagebreak) {
    int32_t value = pagebreak ? 1 : 0;
    const LAsError result = Logged(AS_Stylemenu_GetButtonPagebreak(P(*this), static_cast<uint32_t>(button), &value));
    pagebreak = value != 0;
    return result;
}

LAsError LAsStyleMenu::SetButtonPagebreak(unsigned long button, bool pagebreak) {
    return Logged(AS_Stylemenu_SetButtonPagebreak(P(*this), static_cast<uint32_t>(button), pagebreak ? 1 : 0));
}

// The bridge's navigation kinds are the engine's codes.
static_assert(int{LAsStyleMenu::NAVIGATION_NONE} == int{AS_NAVIGATION_NONE} &&
              int{LAsStyleMenu::NAVIGATION_TOP} == int{AS_NAVIGATION_TOP} &&
              int{LAsStyleMenu::NAVIGATION_PREVIOUS} == int{AS_NAVIGATION_PREVIOUS} &&
              int{LAsStyleMenu::NAVIGATION_NEXT} == int{AS_NAVIGATION_NEXT});

LAsError LAsStyleMenu::SetButtonNavigation(unsigned long button, Navigation navigation) {
    return Logged(AS_Stylemenu_SetButtonNavigation(P(*this), static_cast<uint32_t>(button), navigation));
}

LAsError LAsStyleMenu::GetButtonTitle(unsigned long button, LString& title) {
    LAsStringOut text(kAsNameLength);
    return ReadName(AS_Stylemenu_GetButtonTitle(P(*this), static_cast<uint32_t>(button), text.Get()), text, title);
}

LAsError LAsStyleMenu::SetButtonTitle(unsigned long button, const LString& title) {
    LAsStringIn text(title);
    return Logged(AS_Stylemenu_SetButtonTitle(P(*this), static_cast<uint32_t>(button), text.Get()));
}

LAsError LAsStyleMenu::SetButtonOffset(unsigned long button, double offset, bool flag) {
    const AS_Time time = AsTranslate::Time(offset);
    return Logged(AS_Stylemenu_SetButtonOffset(P(*this), static_cast<uint32_t>(button), &time, flag ? 1 : 0));
}

LAsError LAsStyleMenu::GetMotion(double& duration, bool& first, bool& second) {
    return ReadMotion(&AS_Stylemenu_GetMotion, *this, duration, first, second);
}

LAsError LAsStyleMenu::SetMotion(double duration, bool first, bool second) {
    const AS_Time time = AsTranslate::Time(duration);
    return Logged(AS_Stylemenu_SetMotion(P(*this), &time, first ? 1 : 0, second ? 1 : 0));
}

LAsError LAsStyleMenu::GetStyle(LAsStyle*& style) {
    return AsWrap::Object<LAsStyle, AS_Style>([&](AS_Style* r) { return AS_Stylemenu_GetStyle(P(*this), r); }, style);
}

LAsError LAsStyleMenu::SetStyle(const LAsStyle& style) {
    return Logged(AS_Stylemenu_SetStyle(P(*this), Rec<AS_Style>(style)));
}

LAsError LAsStyleMenu::GetTitle(LString& title) {
    LAsStringOut text(0); // the engine supplies the text
    return ReadName(AS_Stylemenu_GetTitle(P(*this), text.Get()), text, title);
}

LAsError LAsStyleMenu::SetTitle(const LString& title) {
    LAsStringIn text(title);
    return Logged(AS_Stylemenu_SetTitle(P(*this), text.Get()));
}

LAsError LAsStyleMenu::SetBackground(const LAsStream& stream) {
    return Logged(AS_Stylemenu_SetBackground(P(*this), Rec<AS_Stream>(stream)));
}

LAsError LAsStyleMenu::SetBackgroundOffset(double offset, bool flag) {
    const AS_Time time = AsTranslate::Time(offset);
    return Logged(AS_Stylemenu_SetBackgroundOffset(P(*this), &time, flag ? 1 : 0));
}

LAsError LAsStyleMenu::Delete() { return Logged(AS_Stylemenu_Delete(P(*this))); }

LAsError LAsSlideshow::AppendSlide(const LAsStream& picture, LAsSlide*& slide) {
    return AsWrap::Object<LAsSlide, AS_Slide>(
        [&](AS_Slide* r) { return AS_Slideshow_AppendSlide(P(*this), Rec<AS_Stream>(picture), r); }, slide);
}

LAsError LAsSlideshow::GetSlide(unsigned long index, LAsSlide*& slide) {
    return AsWrap::Object<LAsSlide, AS_Slide>(
        [&](AS_Slide* r) { return AS_Slideshow_GetSlide(P(*this), static_cast<uint32_t>(index), r); }, slide);
}

LAsError LAsSlideshow::GetSlideCount(unsigned long& count) {
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Slideshow_GetSlideCount(P(*this), v); }, count);
}

LAsError LAsSlideshow::GetBackgroundColor(unsigned char& first, unsigned char& second, unsigned char& third) {
    AS_Color color{};
    const LAsError result = Logged(AS_Slideshow_GetBackgroundColor(P(*this), &color));
    if (!result.IsError()) {
        first = color.value[0];
        second = color.value[1];
        third = color.value[2];
    }
    return result;
}

LAsError LAsSlideshow::SetBackgroundColor(unsigned char first, unsigned char second, unsigned char third) {
    const AS_Color color{{first, second, third}};
    return Logged(AS_Slideshow_SetBackgroundColor(P(*this), &color));
}

LAsError LAsSlideshow::GetDuration(double& seconds) {
    return AsWrap::Seconds([&](AS_Time* t) { return AS_Slideshow_GetDuration(P(*this), t); }, seconds);
}

LAsError LAsSlideshow::SetDuration(double seconds) {
    const AS_Time time = AsTranslate::Time(seconds);
    return Logged(AS_Slideshow_SetDuration(P(*this), &time));
}

LAsError LAsSlideshow::GetTransition(double& duration, unsigned long& group, unsigned long& index) {
    AS_Time time{};
    uint32_t g = 0, i = 0;
    const AS_Error code = AS_Slideshow_GetTransition(P(*this), &time, &g, &i);
    return ReadTransition(code, time, g, i, duration, group, index);
}

LAsError LAsSlideshow::SetTransition(double duration, unsigned long group, unsigned long index) {
    const AS_Time time = AsTranslate::Time(duration);
    return Logged(
        AS_Slideshow_SetTransition(P(*this), &time, static_cast<uint32_t>(group), static_cast<uint32_t>(index)));
}

LAsError LAsSlideshow::GetTransitionGroupCount(unsigned long& count) {
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Slideshow_GetTransitionGroupCount(P(*this), v); },
                                   count);
}

LAsError LAsSlideshow::GetTransitionGroupName(unsigned long group, LString& name) {
    LAsStringOut text(kAsNameLength);
    return ReadName(AS_Slideshow_GetTransitionGroupName(P(*this), static_cast<uint32_t>(group), text.Get()), text,
                    name);
}

LAsError LAsSlideshow::GetTransitionCount(unsigned long group, unsigned long& count) {
    return AsWrap::Value<uint32_t>(
        [&](uint32_t* v) { return AS_Slideshow_GetTransitionCount(P(*this), static_cast<uint32_t>(group), v); }, count);
}

LAsError LAsSlideshow::GetTransitionName(unsigned long group, unsigned long index, LString& name) {
    LAsStringOut text(kAsNameLength);
    return ReadName(AS_Slideshow_GetTransitionName(P(*this), static_cast<uint32_t>(group),
                                                   static_cast<uint32_t>(index), text.Get()),
                    text, name);
}

LAsError LAsSlideshow::Delete() { return Logged(AS_Slideshow_Delete(P(*this))); }

LAsError LAsSlide::GetDuration(double& seconds) {
    return AsWrap::Seconds([&](AS_Time* t) { return AS_Slide_GetDuration(Rec<AS_Slide>(*this), t); }, seconds);
}

LAsError LAsSlide::SetDuration(double seconds) {
    const AS_Time time = AsTranslate::Time(seconds);
    return Logged(AS_Slide_SetDuration(Rec<AS_Slide>(*this), &time));
}

LAsError LAsSlide::GetTransition(double& duration, unsigned long& group, unsigned long& index) {
    AS_Time time{};
    uint32_t g = 0, i = 0;
    const AS_Error code = AS_Slide_GetTransition(Rec<AS_Slide>(*this), &time, &g, &i);
    return ReadTransition(code, time, g, i, duration, group, index);
}

LAsError LAsSlide::SetTransition(double duration, unsigned long group, unsigned long index) {
    const AS_Time time = AsTranslate::Time(duration);
    return Logged(AS_Slide_SetTransition(Rec<AS_Slide>(*this), &time, static_cast<uint32_t>(group),
                                         static_cast<uint32_t>(index)));
}

LAsError LAsSlide::SetSubtitle(const LAsSubtitleUnit& unit, const LString& text, unsigned long number, bool flag) {
    LAsStringIn record(text);
    return Logged(AS_Slide_SetSubtitle(Rec<AS_Slide>(*this), &unit.GetLayout(), record.Get(),
                                       static_cast<uint32_t>(number), flag ? 1 : 0));
}

LAsError LAsSlide::Delete() { return Logged(AS_Slide_Delete(Rec<AS_Slide>(*this))); }
