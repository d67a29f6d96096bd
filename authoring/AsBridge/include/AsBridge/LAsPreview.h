// LAsPreview: the engine's own DVD player for a project or a program.
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AsBridge/LAsBase.h"
#include "AsBridge/LAsError.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"

class LAsProgram;

// Holds the engine's preview record. Codes are logged (except Delete's); outputs are written on
// success only, except the audio track, subpicture and menu-language values handed to the engine.
// One thread at a time.
class ASBRIDGE_API LAsPreview : public LAsBase {
public:
    // Remote-control buttons 0 to 15 (engine 1 to 16); any other value goes as the engine's 4.
    enum Button : int { BUTTON_FIRST = 0, BUTTON_LAST = 15 };
    // Engine states 2, 3, 4 read as 1, 2, 3; anything else STATE_NONE.
    enum State : int { STATE_NONE = 0, STATE_1 = 1, STATE_2 = 2, STATE_3 = 3 };

    LAsError SetWindow(Velmora::HWND window, const Velmora::RECT& area);
    LAsError Load();
    LAsError Idle();
    LAsError PushButton(Button button);
    LAsError MouseMove(unsigned long x, unsigned long y);
    LAsError MouseClick(unsigned long x, unsigned long y);
    LAsError GetState(State& state);
    LAsError GetPosition(double& seconds);
    LAsError GetProgram(LAsProgram*& program);
    LAsError GetChapter(unsigned long& chapter);
    LAsError GetAudioFormat(LAsBase::Audio& format);
    LAsError GetAudioTrack(unsigned char& track);
    LAsError SetAudioTrack(unsigned char track);
    LAsError GetSubpictureEnable(bool& enable);
    LAsError SetSubpictureEnable(bool enable);
    LAsError GetSubpictureTrack(unsigned char& track);
    LAsError SetSubpictureTrack(unsigned char track);
    LAsError GetMenuLanguage(unsigned short& language);
    LAsError SetMenuLanguage(unsigned short language);
    LAsError Delete();
};
