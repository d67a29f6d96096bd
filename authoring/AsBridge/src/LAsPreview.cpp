// LAsPreview: the engine's player driven by buttons and the mouse.
#include "AsBridge/LAsPreview.h"

#include "AsBridge/LAsProgram.h"
#include "AsTranslate.h"
#include "AsWrap.h"

using AsWrap::Logged;
using AsWrap::Rec;

namespace {

const AS_Preview* V(const LAsBase& wrapper) { return Rec<AS_Preview>(wrapper); }

} // namespace

LAsError LAsPreview::SetWindow(Velmora::HWND window, const Velmora::RECT& area) {
    const AS_Rect record = AsTranslate::Rect(area);
    void* handle = reinterpret_cast<void*>(static_cast<uintptr_t>(window.Value()));
    return Logged(AS_Preview_SetWindow(V(*this), handle, &record));
}

LAsError LAsPreview::Load() { return Logged(AS_Preview_Load(V(*this))); }
LAsError LAsPreview::Idle() { return Logged(AS_Preview_Idle(V(*this))); }

LAsError LAsPreview::PushButton(Button button) {
    return Logged(AS_Preview_Button(V(*this), AsTranslate::PreviewButtonToEngine(button)));
}

LAsError LAsPreview::MouseMove(unsigned long x, unsigned long y) {
    return Logged(AS_Preview_MouseMove(V(*this), static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

LAsError LAsPreview::MouseClick(unsigned long x, unsigned long y) {
    return Logged(AS_Preview_MouseClick(V(*this), static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

LAsError LAsPreview::GetState(State& state) {
    int32_t code = 0;
    const LAsError result = Logged(AS_Preview_GetState(V(*this), &code));
    if (!result.IsError()) {
        state = static_cast<State>(AsTranslate::PreviewStateFromEngine(code));
    }
    return result;
}

LAsError LAsPreview::GetPosition(double& seconds) {
    return AsWrap::Seconds([&](AS_Time* t) { return AS_Preview_GetPosition(V(*this), t); }, seconds);
}

LAsError LAsPreview::GetProgram(LAsProgram*& program) {
    return AsWrap::Object<LAsProgram, AS_Program>([&](AS_Program* r) { return AS_Preview_GetProgram(V(*this), r); },
                                                  program);
}

LAsError LAsPreview::GetChapter(unsigned long& chapter) {
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Preview_GetChapter(V(*this), v); }, chapter);
}

LAsError LAsPreview::GetAudioFormat(LAsBase::Audio& format) {
    int32_t code = 0;
    const LAsError result = Logged(AS_Preview_GetAudioFormat(V(*this), &code));
    if (!result.IsError()) {
        format = AsTranslate::PreviewAudioFromEngine(code);
    }
    return result;
}

LAsError LAsPreview::GetAudioTrack(unsigned char& track) { return Logged(AS_Preview_GetAudioTrack(V(*this), &track)); }
LAsError LAsPreview::SetAudioTrack(unsigned char track) { return Logged(AS_Preview_SetAudioTrack(V(*this), track)); }

LAsError LAsPreview::GetSubpictureEnable(bool& enable) {
    int32_t value = enable ? 1 : 0;
    const LAsError result = Logged(AS_Preview_GetSubpictureEnable(V(*this), &value));
    enable = value != 0;
    return result;
}

LAsError LAsPreview::SetSubpictureEnable(bool enable) {
    return Logged(AS_Preview_SetSubpictureEnable(V(*this), enable ? 1 : 0));
}

LAsError LAsPreview::GetSubpictureTrack(unsigned char& track) {
    return Logged(AS_Preview_GetSubpictureTrack(V(*this), &track));
}

LAsError LAsPreview::SetSubpictureTrack(unsigned char track) {
    return Logged(AS_Preview_SetSubpictureTrack(V(*this), track));
}

LAsError LAsPreview::GetMenuLanguage(unsigned short& language) {
    return Logged(AS_Preview_GetMenuLanguage(V(*this), &language));
}

LAsError LAsPreview::SetMenuLanguage(unsigned short language) {
    return Logged(AS_Preview_SetMenuLanguage(V(*this), language));
}

LAsError LAsPreview::Delete() { return LAsError(AS_Preview_Delete(V(*this))); }
