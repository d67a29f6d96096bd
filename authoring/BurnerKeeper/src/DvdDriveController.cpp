// DvdDriveController: drive identity and state, estimates, and the start and abort of commands.
#include "DvdDriveController.h"

#include "CoreKit/LFileUtility.h"
#include "CoreKit/Log.h"

#include "os/Text.h"

#include <array>
#include <cstring>
#include <new>

namespace Velmora {
namespace {

constexpr int kLongestLabel = 32;
constexpr int kMissingFolder = 3;
constexpr uint64_t kEstimateSlack = 1048576;

} // namespace

DvdDriveController::DvdDriveController(std::shared_ptr<BurnerKeeperObservable> observable,
                                       uint32_t letterIndex)
    : observable_(std::move(observable)), sdk_(letterIndex), letterIndex_(letterIndex),
      signals_(std::make_shared<DriveSignals>()) {}

DvdDriveController::~DvdDriveController() {
    if (!signals_->driveFree.IsActive()) {
        Abort();
        signals_->driveFree.Wait();
    }
}

LDriveInformation DvdDriveController::GetDriveInformation() {
    if (driveInformation_.GetVendorName().Text().empty()) {
        std::array<char, PrimoSdkWrapper::IDENTIFICATION_BYTES> buffer{};
        if (sdk_.GetUnitIdentification(buffer.data()) != 0) {
            return LDriveInformation();
        }
        buffer.back() = '\0';
        std::u16string text;
        Os::AnsiToUtf16(std::string_view(buffer.data(), strlen(buffer.data())), text);
        size_t blank = text.find(u' ');
        std::u16string vendor;
        std::u16string product;
        if (blank == std::u16string::npos) {
            product = text.size() > 5 ? text.substr(0, text.size() - 5) : std::u16string();
        } else {
            vendor = text.substr(0, blank);
            size_t length = text.size() >= blank + 6 ? text.size() - blank - 6 : 0;
            product = text.substr(blank + 1, length);
        }
        std::u16string version = text.size() >= 4 ? text.substr(text.size() - 4) : text;
        std::u16string letter = {static_cast<char16_t>(u'A' + letterIndex_), u':'};
        int unitType = GetUnitType();
        driveInformation_.SetDriveInformation(0, LString(letter), LString(vendor), LString(product),
                                              LString(version), LMediaInfo(),
                                              unitType != LMediaInfo::MEDIA_TYPE_DVDROM);
    }
    return driveInformation_;
}

int DvdDriveController::GetDriveState() {
    if (sdk_.IsHeldByAnotherApplication()) {
        return 1;
    }
    if (!sdk_.IsDiscInfoReadable()) {
        return 2;
    }
    return sdk_.IsUnitReady() ? 3 : 0;
}

unsigned DvdDriveController::GetMaxSpeedToWrite() {
    return sdk_.GetMaxSpeedToWrite();
}

int DvdDriveController::GetUnitType() {
    int kind = LMediaInfo::MEDIA_TYPE_UNKNOWN;
    sdk_.GetUnitType(kind);
    return kind;
}

LMediaInfo DvdDriveController::GetMediaInformation() {
    LMediaInfo medium;
    sdk_.GetMediaInformation(medium);
    return medium;
}

unsigned DvdDriveController::EstimateFormatTime(int formatKind) {
    return static_cast<unsigned>(CommandFormat(sdk_, formatKind).EstimateTime());
}

unsigned DvdDriveController::EstimateWriteTime(uint64_t bytes) {
    return static_cast<unsigned>(
        CommandWrite(sdk_, LString(), LString(), LString()).EstimateTime(bytes + kEstimateSlack));
}

unsigned DvdDriveController::EstimateFormatAndWriteTime(uint64_t bytes, int formatKind) {
    return EstimateFormatTime(formatKind) + EstimateWriteTime(bytes + kEstimateSlack);
}

uint64_t DvdDriveController::GetFolderSizeOnDisc(const LFolder& folder) {
    if (!LFileUtility::IsFolderExist(folder.GetPath())) {
        return 0;
    }
    return PrimoSdkWrapper::GetFolderSizeOnDisc(folder.GetPath());
}

int DvdDriveController::CheckImageArguments(const LFolder& imageFolder, const LString& volumeLabel) const {
    if (!LFileUtility::IsFolderExist(imageFolder.GetPath())) {
        return kMissingFolder;
    }
    return volumeLabel.GetLength() > kLongestLabel ? PrimoSdkWrapper::ERROR_BAD_PARAMETER : 0;
}

int DvdDriveController::Launch(const std::function<CommandThread*(const CommandContext&)>& make) {
    if (!signals_->driveFree.IsActive() || sdk_.IsHeldByAnotherApplication()) {
        return PrimoSdkWrapper::ERROR_DRIVE_BUSY;
    }
    signals_->driveFree.SetEventInActive();
    signals_->abortPending = false;
    CommandContext context{&sdk_, signals_, observable_, pollingInterval_};
    CommandThread* thread = nullptr;
    try {
        thread = make(context);
    } catch (const std::exception&) {
        thread = nullptr;
    }
    if (thread == nullptr || !thread->start()) {
        delete thread;
        signals_->driveFree.SetEventActive();
        LFILE_LOG(u"BurnerKeeper: no command thread could be started\n");
        return PrimoSdkWrapper::ERROR_DISCSCRIBE_GENERAL; // nothing runs: never reported as started
    }
    thread->detach();
    return 0;
}

int DvdDriveController::StartWrite(const LFolder& imageFolder, const LString& volumeLabel,
                                   const LString& temporaryFolder) {
    if (int code = CheckImageArguments(imageFolder, volumeLabel)) {
        return code;
    }
    return Launch([&](const CommandContext& context) {
        return new CommandThreadWrite(context, imageFolder.GetPath(), volumeLabel, temporaryFolder);
    });
}

int DvdDriveController::StartFormat(int formatKind) {
    return Launch(
        [&](const CommandContext& context) { return new CommandThreadFormat(context, formatKind); });
}

int DvdDriveController::StartFormatAndWrite(int formatKind, const LFolder& imageFolder,
                                            const LString& volumeLabel, const LString& temporaryFolder) {
    if (int code = CheckImageArguments(imageFolder, volumeLabel)) {
        return code;
    }
    return Launch([&](const CommandContext& context) {
        return new CommandThreadFormatAndWrite(context, formatKind, imageFolder.GetPath(), volumeLabel,
                                               temporaryFolder);
    });
}

void DvdDriveController::Abort() {
    if (signals_->driveFree.IsActive()) {
        return;
    }
    // Kept for a command that has not started its disc operation yet; it then ends as aborted.
    signals_->abortPending = true;
    sdk_.AbortRunning();
}

} // namespace Velmora
