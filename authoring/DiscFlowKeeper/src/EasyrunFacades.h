// The automatic-mode sub-facades: the starts of the automatic run with their checks, the estimates of
// the collected sources and the drive switches (Easyrun), and the settings of the automatic pages
// (EasyrunSettings, owned by Easyrun). UI thread.
#pragma once

#include "DiscFlowKeeper/ILEasyrun.h"
#include "DiscFlowKeeper/ILEasyrunSettings.h"

#include "CoreKit/LString.h"
#include "Utility/LVideoSourceList.h"

#include <cstdint>

namespace Velmora {

class ControllerManager;
class ILCapacityInformation;
class StateMachine;

class EasyrunSettings final : public ILEasyrunSettings {
public:
    EasyrunSettings(StateMachine& machine, ControllerManager& controllers);
    ~EasyrunSettings() override = default;

    void SetWorkFolderBase(const LFolder& folder) override;
    const LFolder& GetWorkFolder() override;
    const LString& GetWorkBasePath() override;
    bool SetBurningMode(int32_t mode) override;
    int32_t GetBurningMode() override;
    void SetNtscTemporarily() override;
    bool IsVideoSystemNtsc() override;
    void ResetVideoSystem() override;
    bool IsVideoSystemPal() override;
    bool CanUseTmpgEnc() override;
    bool EnableTmpgEnc() override;
    void DisableTmpgEnc() override;
    bool IsTmpgEncEnabled() override { return m_tmpgEnc; }
    bool IsTmpgEncDisabled() override { return !m_tmpgEnc; }
    void SetBurnOptionC(bool on) override { m_optionC = on; }
    bool GetBurnOptionC() override { return m_optionC; }
    void MenuOperation50(const LString& title) override;
    const LString& GetMenuTitle() override;
    void MenuOperation57(int32_t value) override;
    void SetMenuOption(bool on) override;
    bool GetMenuOption() override;
    void SetMuteMenuMusic(bool mute) override { m_muteMenuMusic = mute; }
    bool IsMuteMenuMusic() override { return m_muteMenuMusic; }
    void SetCreatingVideoContents(bool on) override;
    bool GetCreatingVideoContents() override;
    void SetCreatingStillContents(bool on) override;
    bool GetCreatingStillContents() override;
    void SetStillDriveLetter(const LString& letter) override;
    const LString& GetStillDriveLetter() override;
    void SetSecondOption(bool on) override { m_secondOption = on; }
    bool GetSecondOption() override { return m_secondOption; }
    void SetFitToDisc(bool on) override { m_fitToDisc = on; }
    bool IsFitToDisc() override { return m_fitToDisc; }
    void SetRewindTape(bool on) override { SetSecondOption(on); }
    bool GetRewindTape() override { return GetSecondOption(); }
    void SetPalTemporarily() override;

private:
    StateMachine& m_machine;
    ControllerManager& m_controllers;
    bool m_tmpgEnc = false;
    bool m_optionC = false;
    bool m_fitToDisc = false;
    bool m_muteMenuMusic = false;
    LString m_stillDriveLetter;
    bool m_secondOption = true;
};

class Easyrun final : public ILEasyrun {
public:
    static constexpr int32_t kTooManyStills = 120012;
    static constexpr int32_t kNoStills = 120013;
    static constexpr int32_t kNoMpegCamcorder = 120101;
    static constexpr int32_t kMpegCaptureOff = 120102;
    static constexpr unsigned kMostStills = 495;

    Easyrun(StateMachine& machine, ControllerManager& controllers, ILCapacityInformation& capacity);
    ~Easyrun() override = default;

    void StartFromCamcorder(bool overwrite, bool force) override;
    void AbortAuthoring() override;
    void StartFromAnalog(bool overwrite, int32_t minutes, bool timed, bool force) override;
    void StartFromFiles(bool overwrite) override;
    void AddSources(const LVideoSourceList& sources) override;
    void ClearSources() override;
    void StartFromSources(bool overwrite) override;
    uint64_t GetSourcesTotalSize() override;
    uint64_t GetSourcesContentsSize() override;
    uint32_t EstimateTime() override;
    bool IsSourcesBitRateSufficient() override;
    void SwitchToDvdVr(bool overwrite, bool force) override;
    ILEasyrunSettings* GetSettings() override { return &m_settings; }
    int32_t SendCamcorderError() override;
    int32_t ClearErrorOnDevice() override;
    int32_t CamLinkOperation11() override;
    bool ReleaseDrives() override;
    void SwitchToDvdDriveController() override;
    void StartHdDataDisc(bool overwrite, bool force) override;
    void EndHdDataDisc() override;
    void HdDataDiscAnswer(int32_t unused, bool yes) override;

private:
    class MaxSpeedUpdatedCallback;

    void Prepare(bool overwrite, bool optionB);
    // False, with 1209 posted, when the medium in the writer cannot be written for `mode`.
    bool CheckMedium(bool overwrite, int32_t mode);
    // 0, or the code that refuses the card's stills.
    int32_t CheckStills();
    void Fail(int32_t code);
    // `none` without collected sources, else what `ask` reads from their estimator.
    template <class Answer, class Ask> Answer Estimate(Answer none, Ask ask);
    void Post(int32_t id, int32_t commandId = 0, int32_t error = 0);
    // The DVD-VR run's disc name: the menus' title.
    void NameDvdVrDisc();

    StateMachine& m_machine;
    ControllerManager& m_controllers;
    ILCapacityInformation& m_capacity;
    EasyrunSettings m_settings;
    LVideoSourceList m_sources;
};

} // namespace Velmora
