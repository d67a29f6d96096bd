// The recording parameters of one DVD-VR program.
#pragma once

#include "AsRecBridge/LAsVRBurnPrepareParam.h"
#include "CoreKit/LString.h"

// What the writer knows of the file it is about to record.
struct VRPrepareFacts {
    bool allFilesComplete = true; // false while a capture still writes a file of the plan
    bool bilingual = false;
    bool ntsc = true; // the process video system
    bool is43 = true;
    int bitRate = 8000000; // the plan's video bit rate, for files still being written
};

// Fills `param` for the file at `path`: from the media engine's view of the file when every file is
// complete (values the engine cannot give stay as they are), else from the plan's settings.
void FillPrepareParam(LAsVRBurnPrepareParam& param, const Velmora::LString& path, const VRPrepareFacts& facts);
