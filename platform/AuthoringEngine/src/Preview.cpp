// Preview functions: the engine has no player yet, so each answers AS_ERR_NOT_SUPPORTED.
#include "Engine.h"
#include "TestHooks.h"

using namespace Velmora::AsEngine;

namespace {

// Answers each preview call of the C interface with AS_ERR_NOT_SUPPORTED. The entry points all go
// through NotSupported, which uses the engine's common Run wrapper with a body that only fails, so
// the function name and the error take the same route as in the build functions. Handles are not
// looked at and output parameters are left untouched. SetWindow and Button first pass their
// numbers to KeepArguments.
AS_Error NotSupported(const char* name) {
    return Run(name, [](Call&) { Fail(AS_ERR_NOT_SUPPORTED); });
}

} // namespace

extern "C" {

// No preview handle is written, so the caller's AS_Preview holds whatever it held before the call.
AS_Error AS_Project_CreatePreview(const AS_Project*, AS_Preview*) { return NotSupported("AS_Project_CreatePreview"); }
AS_Error AS_Program_CreatePreview(const AS_Program*, AS_Preview*) { return NotSupported("AS_Program_CreatePreview"); }
AS_Error AS_Preview_SetWindow(const AS_Preview*, void*, const AS_Rect* area) {
    // The area may be null; then nothing is kept and the answer is the same.
    if (area != nullptr) {
        // The order is top, left, bottom, right, and code that reads the kept values has to follow
        // it.
        KeepArguments("AS_Preview_SetWindow", {static_cast<double>(area->top), static_cast<double>(area->left),
                                               static_cast<double>(area->bottom), static_cast<double>(area->right)});
    }
    return NotSupported("AS_Preview_SetWindow");
}
AS_Error AS_Preview_Load(const AS_Preview*) { return NotSupported("AS_Preview_Load"); }
AS_Error AS_Preview_Idle(const AS_Preview*) { return NotSupported("AS_Preview_Idle"); }
AS_Error AS_Preview_Button(const AS_Preview*, int32_t button) {
    // The cast is spelt out because a braced list of doubles refuses an int32_t variable as a
    // narrowing conversion; the value itself fits exactly.
    KeepArguments("AS_Preview_Button", {static_cast<double>(button)});
    return NotSupported("AS_Preview_Button");
}
// The coordinates are dropped unread, unlike the button number above.
AS_Error AS_Preview_MouseMove(const AS_Preview*, uint32_t, uint32_t) { return NotSupported("AS_Preview_MouseMove"); }
AS_Error AS_Preview_MouseClick(const AS_Preview*, uint32_t, uint32_t) { return NotSupported("AS_Preview_MouseClick"); }
// The result pointer is not written, here or in the getters below, so a null one draws the same
// error.
AS_Error AS_Preview_GetState(const AS_Preview*, int32_t*) { return NotSupported("AS_Preview_GetState"); }
AS_Error AS_Preview_GetPosition(const AS_Preview*, AS_Time*) { return NotSupported("AS_Preview_GetPosition"); }
AS_Error AS_Preview_GetProgram(const AS_Preview*, AS_Program*) { return NotSupported("AS_Preview_GetProgram"); }
AS_Error AS_Preview_GetChapter(const AS_Preview*, uint32_t*) { return NotSupported("AS_Preview_GetChapter"); }
AS_Error AS_Preview_GetAudioFormat(const AS_Preview*, int32_t*) { return NotSupported("AS_Preview_GetAudioFormat"); }
AS_Error AS_Preview_GetAudioTrack(const AS_Preview*, uint8_t*) { return NotSupported("AS_Preview_GetAudioTrack"); }
AS_Error AS_Preview_SetAudioTrack(const AS_Preview*, uint8_t) { return NotSupported("AS_Preview_SetAudioTrack"); }
AS_Error AS_Preview_GetSubpictureEnable(const AS_Preview*, int32_t*) { return NotSupported("AS_Preview_GetSubpictureEnable"); }
AS_Error AS_Preview_SetSubpictureEnable(const AS_Preview*, int32_t) { return NotSupported("AS_Preview_SetSubpictureEnable"); }
AS_Error AS_Preview_GetSubpictureTrack(const AS_Preview*, uint8_t*) { return NotSupported("AS_Preview_GetSubpictureTrack"); }
AS_Error AS_Preview_SetSubpictureTrack(const AS_Preview*, uint8_t) { return NotSupported("AS_Preview_SetSubpictureTrack"); }
AS_Error AS_Preview_GetMenuLanguage(const AS_Preview*, uint16_t*) { return NotSupported("AS_Preview_GetMenuLanguage"); }
AS_Error AS_Preview_SetMenuLanguage(const AS_Preview*, uint16_t) { return NotSupported("AS_Preview_SetMenuLanguage"); }
// Frees nothing, as no preview was created; clean-up code gets the error here too, not AS_OK.
AS_Error AS_Preview_Delete(const AS_Preview*) { return NotSupported("AS_Preview_Delete"); }

} // extern "C"
