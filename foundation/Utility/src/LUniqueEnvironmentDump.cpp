// LUnique::addEnvInfoTo: the runtime-environment dump that opens every run's log.
#include "Utility/LUnique.h"

#include "SettingsStore.h"
#include "Utf16File.h"
#include "Utility/LAudioModeSetting.h"
#include "Utility/LBrumelSetting.h"
#include "Utility/LCamcorderIntakeSetting.h"
#include "Utility/LDirectMpegCaptureSetting.h"
#include "Utility/LDvdSubTitlesSetting.h"
#include "Utility/LDvdThemeSetting.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LHarbora.h"
#include "Utility/LMpegRepairSetting.h"
#include "Utility/LSuperChapterTimeIntervalSetting.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LWritingSetting.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFileVersionInfo.h"
#include "CoreKit/LProcessorInformation.h"
#include "CoreKit/LSystemMemoryInfo.h"
#include "CoreKit/Log.h"

#include <cstdint>
#include <ctime>

namespace Velmora {
namespace {

// Gathers details about the installation, companion programs, machine and settings, and writes
// them as one framed block. LUnique::addEnvInfoTo puts the opening banner straight into the given
// file, then calls the helpers, which send their lines through LFILE_LOG. The order of those calls
// is the order of the lines in the log. The helpers share no state; each asks the settings and
// system classes afresh.
constexpr uint64_t MEGABYTE = 1048576;

// Both results are string literals, so the pointer stays valid throughout the log call and nobody
// has to free it.
const char16_t* OnOff(bool on) {
    return on ? u"on" : u"off";
}

LString Rule() {
    return LString(std::u16string(78, u'='));
}

void LogLocalDate() {
    LDateTime now(static_cast<int64_t>(std::time(nullptr)));
    LString text;
    now.ToStringForProjectFile(text);
    LFILE_LOG(u"Date: %s\n", text);
}

void LogInstallation(const LString& basePath) {
    LFILE_LOG(u"FileVersion: %s\n", LFileVersionInfo::GetFileVersion(LString()));
    LString installPath;
    // The line is written only when the lookup succeeds, so a log without an InstallPath line
    // means that no value was loaded. The theme folder below follows the same rule.
    if (Detail::LoadMachineValue(nullptr, u"InstallPath", installPath)) {
        LFILE_LOG(u"InstallPath: \"%s\"\n", installPath);
    }
    LString themeFolder;
    if (LDvdThemeSetting().LoadThemeDataFolderPath(themeFolder)) {
        LFILE_LOG(u"ThemeFolder: \"%s\"\n", themeFolder);
    }
    LFILE_LOG(u"WorkFolderBase: \"%s\"\n", basePath);
}

void LogCompanions() {
    if (LHarbora::IsInstalled()) {
        // The area counts as unconfirmed whenever IsSettledArea returns false. Without an
        // installation the whole line is left out.
        LFILE_LOG(u"Harbora: %s(area %s.)\n", LHarbora::GetVersion(),
                  LHarbora::IsSettledArea() ? u"settled" : u"unconfirmed");
    }
    if (LBrumelSetting::IsInstalled()) {
        LFILE_LOG(u"Kestle: installed - live %s.\n",
                  LBrumelSetting::IsEnabledLive() ? u"enable" : u"disable");
    }
}

void LogMachine() {
    LProcessorInformation processor;
    // The casts give each argument the type that its %u or %d names; keep the two in step when a
    // field changes.
    LFILE_LOG(u"CpuCount:%u, CpuSpeed: %d, Processor Type:%d\n",
              static_cast<uint32_t>(LProcessorInformation::GetCpuCount()),
              static_cast<int>(processor.GetProcessorSpeed()),
              static_cast<int>(processor.GetProcessorFamily()));
    LSystemMemoryInfo memory;
    // Integer division drops the remainder, which is why the exact byte count follows in brackets:
    // 1572864 bytes print as 1MB(1572864).
    LFILE_LOG(u"MemoryLoad:%u%%, TotalPhys: %I64uMB(%I64u), AvailPhys: %I64uMB(%I64u)\n",
              memory.GetMemoryLoadPercent(), memory.GetTotalPhysicalBytes() / MEGABYTE,
              memory.GetTotalPhysicalBytes(), memory.GetAvailPhysicalBytes() / MEGABYTE,
              memory.GetAvailPhysicalBytes());
    LFILE_LOG(u"TotalPage: %I64uMB(%I64u), AvailPhys: %I64uMB(%I64u)\n",
              memory.GetTotalPageBytes() / MEGABYTE, memory.GetTotalPageBytes(),
              memory.GetAvailPageBytes() / MEGABYTE, memory.GetAvailPageBytes());
    LFILE_LOG(u"TotalVirtualMemory: %I64uMB(%I64u), AvailVirtualMemory: %I64uMB(%I64u)\n",
              memory.GetTotalVirtualMemoryBytes() / MEGABYTE, memory.GetTotalVirtualMemoryBytes(),
              memory.GetAvailVirtualMemoryBytes() / MEGABYTE, memory.GetAvailVirtualMemoryBytes());
}

void LogSettings() {
    LFILE_LOG(u"MpegDirectCapture: auto mode - %s, edit mode - %s\n",
              OnOff(LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenAutomaticMode()),
              OnOff(LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenEditMode()));
    LFILE_LOG(u"CamcorderIntakeRecDateStop: %s\n", OnOff(LCamcorderIntakeSetting::IsRecDateStop()));
    LFILE_LOG(u"MpegRepair: %s(strong mode:%s)\n", OnOff(LMpegRepairSetting::IsForceRepairSetting()),
              OnOff(LMpegRepairSetting::IsStrongRepairMode()));
    LFILE_LOG(u"ForceBilingual: %s\n", OnOff(LAudioModeSetting::IsForceBilingual()));
    LFILE_LOG(u"ForceMovieSubTitles: %s\n", OnOff(LDvdSubTitlesSetting::ShouldDisplayMovieSubtitle()));
    LFILE_LOG(u"SuperChapterTimeInterval: %d\n",
              static_cast<int>(LSuperChapterTimeIntervalSetting::GetValue()));
    LFILE_LOG(u"FirstPlay: %s\n", LFirstPlaySetting::IsFirstPlayTopMenu() ? u"top menu" : u"movie contents");
}

} // namespace

void LUnique::addEnvInfoTo(LFile* file) {
    // A null file ends the call before anything is logged, including the lines that do not use the
    // file directly.
    if (file == nullptr) {
        return;
    }
    {
        // The inner block ends the writer's lifetime before the first LFILE_LOG line below, so the
        // banner is written first and by this writer alone.
        LFileWriter writer;
        // When the file cannot be opened, the whole dump is skipped, not just the banner.
        if (!writer.AppendOpen(*file)) {
            return;
        }
        LString banner(u"  Runtime Environment ");
        banner.Append(Rule());
        banner.Append(u" \r\n");
        // The write position is set to the file's current size, so the banner follows the existing
        // content.
        writer.Seek(LFileUtility::GetFileSizeByName(file->GetPathName()));
        Detail::WriteUtf16(writer, banner);
    }
    LogLocalDate();
    LogInstallation(GetWorkAndCaptureBasePath());
    LogCompanions();
    // Here "pal" means "not NTSC": a mode that matches neither system is printed as pal too.
    LFILE_LOG(
        u"VideoSystem: %s(default: %s)%s\n", LVideoSystemSetting::IsVideoSystemNtsc() ? u"ntsc" : u"pal",
        LVideoSystemSetting::IsDefaultVideoSystemNtsc() ? u"ntsc" : u"pal", IsForMCE() ? u"[MCE]" : u" ");
    // GetDriveLetter is used as an offset from 'A', so 0 prints A: and 3 prints D:.
    LFILE_LOG(u"DvdDrive: %c:\n", static_cast<char16_t>(u'A' + LWritingSetting::GetDriveLetter()));
    LogMachine();
    LogSettings();
    // The rule goes through "%s" as an argument, so its text is never read as a format string.
    LString rule = Rule();
    rule.Append(u" \n");
    LFILE_LOG(u"%s", rule);
}

} // namespace Velmora
