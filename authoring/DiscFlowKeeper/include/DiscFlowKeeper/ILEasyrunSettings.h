// ILEasyrunSettings: the settings the automatic-mode pages change: work folder, burning mode, the
// temporary video system, the encoder choice, the menu options and the import choices. Lent by
// ILEasyrun::GetSettings. UI thread.
#pragma once

#include "DiscFlowKeeper/DiscFlowKeeperExport.h"

#include <cstdint>

namespace Velmora {

class LFolder;
class LString;

class DISCFLOWKEEPER_API ILEasyrunSettings {
public:
    virtual void SetWorkFolderBase(const LFolder& folder) = 0;
    virtual const LFolder& GetWorkFolder() = 0;
    virtual const LString& GetWorkBasePath() = 0;
    // 1 DVD-Video, 2 straight onto DVD-VR, 3 HD data disc; true for 2 (the progress is then combined).
    virtual bool SetBurningMode(int32_t mode) = 0;
    virtual int32_t GetBurningMode() = 0;
    virtual void SetNtscTemporarily() = 0;
    virtual bool IsVideoSystemNtsc() = 0;
    virtual void ResetVideoSystem() = 0;
    virtual bool IsVideoSystemPal() = 0;
    // The alternative MPEG encoder.
    virtual bool CanUseTmpgEnc() = 0;
    // False when it cannot be used.
    virtual bool EnableTmpgEnc() = 0;
    virtual void DisableTmpgEnc() = 0;
    virtual bool IsTmpgEncEnabled() = 0;
    virtual bool IsTmpgEncDisabled() = 0;
    // Given to the medium check as its reject flag.
    virtual void SetBurnOptionC(bool on) = 0;
    virtual bool GetBurnOptionC() = 0;
    // The menus' title.
    virtual void MenuOperation50(const LString& title) = 0;
    virtual const LString& GetMenuTitle() = 0;
    virtual void MenuOperation57(int32_t value) = 0;
    // Whether the disc starts with the menu (off: with the movie).
    virtual void SetMenuOption(bool on) = 0;
    virtual bool GetMenuOption() = 0;
    virtual void SetMuteMenuMusic(bool mute) = 0;
    virtual bool IsMuteMenuMusic() = 0;
    virtual void SetCreatingVideoContents(bool on) = 0;
    virtual bool GetCreatingVideoContents() = 0;
    virtual void SetCreatingStillContents(bool on) = 0;
    virtual bool GetCreatingStillContents() = 0;
    // The drive of the camera card.
    virtual void SetStillDriveLetter(const LString& letter) = 0;
    virtual const LString& GetStillDriveLetter() = 0;
    // The scan option of the automatic run and of the DVD-VR recording (on at first).
    virtual void SetSecondOption(bool on) = 0;
    virtual bool GetSecondOption() = 0;
    // Off at first.
    virtual void SetFitToDisc(bool on) = 0;
    virtual bool IsFitToDisc() = 0;
    // Whether the camcorder's tape is rewound before the automatic capture: the scan option above
    // under the pages' name (on at first, kept in memory only).
    virtual void SetRewindTape(bool on) = 0;
    virtual bool GetRewindTape() = 0;
    // PAL for this run (the saved video mode stays), as SetNtscTemporarily is NTSC for it.
    virtual void SetPalTemporarily() = 0;

protected:
    virtual ~ILEasyrunSettings();
};

} // namespace Velmora
