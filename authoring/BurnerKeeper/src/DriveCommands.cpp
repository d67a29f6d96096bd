// The format and write steps, the estimate formulas and the running progress.
#include "DriveCommands.h"

#include "PrimoSdkWrapper.h"

#include "CoreKit/Log.h"

#include "os/Clock.h"

#include <algorithm>

namespace Velmora {
namespace {

constexpr double kSpeedFactorPerKBs = 0.0007220216606498195; // one speed step is 1385 KB/s
constexpr uint64_t kSmallestImage = 614400;
constexpr uint64_t kBytesPerSecondAtOneStep = 1418240;
constexpr uint64_t kLargeImage = uint64_t(1) << 30;

unsigned SecondsOver(double seconds, double x) {
    return x == 0 ? 0 : static_cast<unsigned>(seconds / x);
}

} // namespace

bool IsDvdMediaKind(int kind) {
    return kind == LMediaInfo::MEDIA_TYPE_DVDMINUSR ||
           (kind >= LMediaInfo::MEDIA_TYPE_DVDMINUSRW && kind <= LMediaInfo::MEDIA_TYPE_DVDROM);
}

unsigned EstimateFormatMilliseconds(const LMediaInfo& medium, unsigned speed, int formatKind) {
    if (medium.isBlank) {
        return 0;
    }
    double x = speed * kSpeedFactorPerKBs;
    unsigned seconds = 0;
    if (formatKind == 1) {
        double base = 0;
        switch (medium.type) {
        case LMediaInfo::MEDIA_TYPE_DVDMINUSRW:
            base = 120;
            break;
        case LMediaInfo::MEDIA_TYPE_DVDPLUSRW:
            base = 16;
            break;
        case LMediaInfo::MEDIA_TYPE_DVDRAM:
            base = 20;
            break;
        default:
            return 0;
        }
        seconds = SecondsOver(base, x);
    } else {
        seconds = SecondsOver(medium.isDoubleLayer ? 6137 : 3394, x);
    }
    return seconds * 1000;
}

unsigned EstimateWriteMilliseconds(int mediaKind, unsigned speed, uint64_t bytes) {
    uint64_t s = std::max(bytes, kSmallestImage);
    double size = static_cast<double>(s);
    double x = speed * kSpeedFactorPerKBs;
    uint64_t c = s / kBytesPerSecondAtOneStep;
    bool large = s >= kLargeImage;
    uint64_t closing = 0;
    uint64_t data = 0;
    uint64_t constant = 0;
    auto dataTerm = [&](double perByte) {
        return static_cast<uint64_t>(static_cast<double>(c) + size * perByte);
    };
    switch (mediaKind) {
    case LMediaInfo::MEDIA_TYPE_DVDMINUSR:
        closing = large ? static_cast<uint64_t>(size * 2.5e-9 + 30) : 920;
        data = large ? dataTerm(5e-8) : 0;
        constant = 8;
        break;
    case LMediaInfo::MEDIA_TYPE_DVDMINUSRW:
        closing = large ? static_cast<uint64_t>(size * 5e-8 + 130) : 220;
        data = large ? dataTerm(5e-8) : 0;
        constant = 122;
        break;
    case LMediaInfo::MEDIA_TYPE_DVDPLUSR:
        closing = large ? static_cast<uint64_t>(size * 1.5e-9 + 80) : 520;
        data = large ? dataTerm(5e-8) : 0;
        constant = 6;
        break;
    case LMediaInfo::MEDIA_TYPE_DVDPLUSRW:
        closing = large ? 10 : 420;
        data = large ? dataTerm(9.765625e-12) : 0;
        constant = 72;
        break;
    case LMediaInfo::MEDIA_TYPE_DVDRAM: {
        uint64_t term = 16 + static_cast<uint64_t>(2.3 * static_cast<double>(c));
        return SecondsOver(static_cast<double>(term), x) * 1000;
    }
    default:
        return 0;
    }
    return SecondsOver(static_cast<double>(closing + data + constant), x) * 1000;
}

int CommandFormat::Prepare() {
    LMediaInfo medium;
    sdk_->GetMediaInformation(medium);
    if (!IsDvdMediaKind(medium.type)) {
        return COMMAND_MEDIUM_NOT_DVD;
    }
    if (medium.isBlank) {
        return COMMAND_MEDIUM_ALREADY_BLANK;
    }
    return medium.isErasable ? 0 : COMMAND_MEDIUM_NOT_ERASABLE;
}

int CommandFormat::Execute() {
    return sdk_->EraseMedium(formatKind_) != 0 ? COMMAND_SDK_FAILED : 0;
}

int CommandFormat::EstimateTime() {
    LMediaInfo medium;
    sdk_->GetMediaInformation(medium);
    if (medium.isBlank) {
        return 0;
    }
    return static_cast<int>(EstimateFormatMilliseconds(medium, sdk_->GetMaxSpeedToWrite(), formatKind_));
}

int CommandWrite::Prepare() {
    LMediaInfo medium;
    sdk_->GetMediaInformation(medium);
    if (!IsDvdMediaKind(medium.type)) {
        return COMMAND_MEDIUM_NOT_DVD;
    }
    if (!medium.isWritable) {
        return COMMAND_MEDIUM_NOT_WRITABLE;
    }
    if (!medium.isBlank) {
        return COMMAND_MEDIUM_NOT_BLANK;
    }
    uint64_t needed = PrimoSdkWrapper::GetFolderSizeOnDisc(imageFolder_);
    if (needed > static_cast<uint64_t>(std::max<int64_t>(medium.availableFreeSpace, 0))) {
        return COMMAND_MEDIUM_TOO_SMALL;
    }
    return sdk_->NewImage(volumeLabel_, temporaryFolder_) != 0 ? COMMAND_SDK_FAILED : 0;
}

int CommandWrite::Execute(uint64_t& totalFileSize, uint32_t& imageSectors) {
    return sdk_->WriteImage(imageFolder_, totalFileSize, imageSectors) != 0 ? COMMAND_SDK_FAILED : 0;
}

int CommandWrite::Close() {
    return sdk_->CloseImage();
}

int CommandWrite::EstimateTime(uint64_t bytes) {
    LMediaInfo medium;
    sdk_->GetMediaInformation(medium);
    unsigned speed = sdk_->GetMaxSpeedToWrite();
    LFILE_LOG(u"BurnerKeeper GetMaxSpeedToWrite : %20d\n", static_cast<int>(speed));
    return static_cast<int>(EstimateWriteMilliseconds(medium.type, speed, bytes));
}

void DvdDriveRunningProgress::Start(uint32_t estimate) {
    estimatedTime = std::max<uint32_t>(estimate, 1000);
    remainingTime = estimatedTime;
    lastTick = 0;
    percent = 0;
}

void DvdDriveRunningProgress::Update() {
    uint32_t now = Os::GetTickCount();
    uint32_t elapsed = lastTick == 0 ? 0 : now - lastTick;
    lastTick = now;
    remainingTime = elapsed < remainingTime ? remainingTime - elapsed : 1000;
    remainingTime = std::max<uint32_t>(remainingTime, 1000);
    if (estimatedTime != 0) {
        percent = std::min<uint32_t>(
            static_cast<uint32_t>(uint64_t(estimatedTime - remainingTime) * 100 / estimatedTime), 99);
    }
}

uint32_t DvdDriveRunningProgress::ReportedRemainingTime() const {
    return remainingTime >= 1000 && remainingTime < 60000 ? 60000 : remainingTime;
}

} // namespace Velmora
