// The burning SDK session: opening and ending the SDK, media and speeds, images, polls, tray and locks.
#include "PrimoSdkWrapper.h"

#include "BurningSdk/BurningSdk.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LFolderList.h"
#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"
#include "Utility/LUnique.h"

#include "os/Path.h"
#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

namespace Velmora {
namespace {

constexpr uint32_t kListEnd = 0xFFFFFFFFu;
constexpr size_t kListRoom = 256;
constexpr size_t kNameRoom = 256;
constexpr size_t kLabelRoom = 128;
constexpr size_t kFolderRoom = 260;
constexpr uint32_t kUnitStatusRetries = 30;

// Process-wide: changed only by constructors and destructors.
std::mutex g_processMutex;
unsigned g_openSessions = 0;
bool g_endNeeded = false;
bool g_initialised = false;
std::atomic<uint32_t> g_unitStatusRetryDelayMs{5000};

// The owner name every exclusive-access call passes: the product name in the ANSI code page.
const std::string& OwnerName() {
    static const std::string name = [] {
        std::string ansi;
        Os::Utf16ToAnsi(u"Reelcraft", ansi);
        return ansi;
    }();
    return name;
}

// The media kind of an SDK medium code; `dualLayer` for the dual-layer codes.
LMediaInfo::MEDIA_TYPE MediaKindOf(uint32_t code, bool* dualLayer = nullptr) {
    if (dualLayer) {
        *dualLayer = code == 532 || code == 533;
    }
    switch (code) {
    case 513: return LMediaInfo::MEDIA_TYPE_CDROM;
    case 514: return LMediaInfo::MEDIA_TYPE_CDMINUSR;
    case 515: return LMediaInfo::MEDIA_TYPE_CDMINUSRW;
    case 516:
    case 533: return LMediaInfo::MEDIA_TYPE_DVDMINUSR;
    case 517: return LMediaInfo::MEDIA_TYPE_DVDROM;
    case 518: return LMediaInfo::MEDIA_TYPE_DVDRAM;
    case 519: return LMediaInfo::MEDIA_TYPE_DVDMINUSRW;
    case 521: return LMediaInfo::MEDIA_TYPE_DVDPLUSRW;
    case 528:
    case 532: return LMediaInfo::MEDIA_TYPE_DVDPLUSR;
    default: return LMediaInfo::MEDIA_TYPE_UNKNOWN;
    }
}

// A list read up to its end mark (at most `room` values) from `at`; `at` moves past the mark.
std::vector<uint32_t> ReadList(const uint32_t*& at, const uint32_t* end) {
    std::vector<uint32_t> list;
    while (at < end && *at != kListEnd) {
        list.push_back(*at++);
    }
    if (at < end) {
        ++at;
    }
    return list;
}

bool Holds(const std::vector<uint32_t>& list, uint32_t code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

// Text into a zeroed buffer, cut so that the last byte stays 0.
template <size_t N>
void CopyInto(std::array<char, N>& buffer, const std::string& text) {
    buffer.fill('\0');
    memcpy(buffer.data(), text.data(), std::min(text.size(), N - 1));
}

std::string NativeName(const LString& name) {
    return Os::ToNativePath(name.Text());
}

} // namespace

PrimoSdkWrapper::PrimoSdkWrapper(uint32_t driveIndex)
    : driveIndex_(driveIndex), unit_(65 + driveIndex) {
    abortRequested_.SetEventInActive();
    QelMonitor monitor(this);
    std::lock_guard<std::mutex> process(g_processMutex);
    if (g_openSessions == 0) {
        uint32_t release = 0;
        uint32_t result = PrimoSDK_Init(&release);
        if (result == 1025 || result == 1028) {
            g_endNeeded = true;
            g_initialised = true;
        } else if (result == 1) {
            g_initialised = true;
        } else {
            throw InstantiationException("PrimoSdkWrapper::PrimoSdkWrapper");
        }
    }
    if (PrimoSDK_GetHandle(&handle_) != 0) {
        throw InstantiationException("PrimoSdkWrapper::PrimoSdkWrapper");
    }
    hasHandle_ = true;
    ++g_openSessions;
    ReadSpeeds();
}

PrimoSdkWrapper::~PrimoSdkWrapper() {
    QelMonitor monitor(this);
    std::lock_guard<std::mutex> process(g_processMutex);
    PrimoSDK_ReleaseHandle(handle_);
    hasHandle_ = false;
    if (--g_openSessions == 0 && g_endNeeded) {
        PrimoSDK_End();
        g_endNeeded = false;
        g_initialised = false;
    }
}

void PrimoSdkWrapper::ReadSpeeds() {
    std::vector<uint32_t> cd(kListRoom, 0);
    std::vector<uint32_t> dvd(kListRoom, 0);
    uint32_t capabilities = 0;
    if (PrimoSDK_UnitSpeeds(handle_, Unit(), cd.data(), dvd.data(), &capabilities) != 0) {
        return; // the lists stay empty
    }
    const uint32_t* at = cd.data();
    for (auto& list : cdSpeeds_) {
        list = ReadList(at, cd.data() + kListRoom);
    }
    at = dvd.data();
    for (auto& list : dvdSpeeds_) {
        list = ReadList(at, dvd.data() + kListRoom);
    }
}

bool PrimoSdkWrapper::IsOpen() const {
    std::lock_guard<std::mutex> process(g_processMutex);
    return hasHandle_ && g_initialised;
}

int PrimoSdkWrapper::MapResult(uint32_t sdkResult) const {
    int code = 0;
    switch (sdkResult) {
    case 0:
    case 10:
    case 24: return 0;
    case 1: case 3: case 26: case 29: case 30: case 31: case 32: case 33: case 34: case 35: case 37:
        code = ERROR_DRIVE_BUSY;
        break;
    case 4: code = ERROR_BAD_PARAMETER; break;
    case 8: code = ERROR_DISCSCRIBE_MEDIA_IS_FULL; break;
    case 14:
    case 36: code = 1; break;
    case 18: code = 3; break;
    default: code = ERROR_DISCSCRIBE_GENERAL; break;
    }
    LFILE_LOG(u"(%c:)PrimoSDK Error! %d\n", static_cast<char16_t>(u'A' + driveIndex_), static_cast<int>(sdkResult));
    return code;
}

uint32_t PrimoSdkWrapper::GetOperationStatus() const {
    QelMonitor monitor(this);
    return operationStatus_;
}

void PrimoSdkWrapper::SetUnitStatusRetryDelay(uint32_t milliseconds) {
    g_unitStatusRetryDelayMs = milliseconds;
}

int PrimoSdkWrapper::GetUnitIdentification(char* buffer) {
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return ERROR_SDK_NOT_OPEN;
    }
    uint32_t code = 0;
    return MapResult(PrimoSDK_UnitInfo(handle_, Unit(), &code, buffer, nullptr));
}

int PrimoSdkWrapper::GetUnitType(int& mediaKind) {
    QelMonitor monitor(this);
    mediaKind = LMediaInfo::MEDIA_TYPE_UNKNOWN;
    if (!IsOpen()) {
        return ERROR_SDK_NOT_OPEN;
    }
    uint32_t code = 0;
    uint32_t result = PrimoSDK_UnitInfo(handle_, Unit(), &code, nullptr, nullptr);
    if (result != 0) {
        return MapResult(result);
    }
    mediaKind = MediaKindOf(code);
    if (code == 513 || code == 514 || code == 515) {
        // A CD medium in the drive: the drive may still read DVD-ROM.
        std::vector<uint32_t> supported(kListRoom, kListEnd);
        uint32_t unused[3] = {};
        result = PrimoSDK_UnitInfo2(handle_, Unit(), supported.data(), &unused[0], &unused[1], &unused[2]);
        const uint32_t* at = supported.data();
        if (result == 0 && Holds(ReadList(at, supported.data() + kListRoom), 517)) {
            mediaKind = LMediaInfo::MEDIA_TYPE_DVDROM;
        }
    }
    return MapResult(result);
}

bool PrimoSdkWrapper::IsUnitReady() {
    QelMonitor monitor(this);
    return IsOpen() && PrimoSDK_UnitReady(handle_, Unit()) == 0;
}

bool PrimoSdkWrapper::IsDiscInfoReadable() {
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return true;
    }
    uint32_t values[6] = {};
    return PrimoSDK_DiscInfo(handle_, Unit(), &values[0], &values[1], &values[2], &values[3], &values[4], &values[5]) == 0;
}

bool PrimoSdkWrapper::IsHeldByAnotherApplication() {
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return true;
    }
    std::array<char, kNameRoom> name;
    CopyInto(name, OwnerName());
    if (PrimoSDK_UnitVxBlock(handle_, Unit(), 16, name.data()) != 14) {
        return false;
    }
    return strncmp(name.data(), OwnerName().c_str(), kNameRoom) != 0;
}

int PrimoSdkWrapper::GetMediaInformation(LMediaInfo& info) {
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return ERROR_SDK_NOT_OPEN;
    }
    if (!IsUnitReady()) {
        info.type = LMediaInfo::MEDIA_TYPE_NOTPRESENT;
        info.state = LMediaInfo::MEDIA_NOTPRESENT;
        return ERROR_MEDIA_NOT_READY;
    }
    if (cacheValid_) {
        info = cachedMedium_;
        return cachedResult_;
    }
    uint32_t discStatus = 0, sessions = 0, erasable = 0, tracks = 0, used = 0, free = 0;
    uint32_t result = PrimoSDK_DiscInfo(handle_, Unit(), &discStatus, &sessions, &erasable, &tracks, &used, &free);
    if (result != 0) {
        return MapResult(result);
    }
    uint32_t family = 0, protectedFlag = 0, layers = 0, code = 0, reserved = 0;
    result = PrimoSDK_DiscInfo2(handle_, Unit(), &family, &protectedFlag, &layers, &code, &reserved);
    if (result != 0) {
        return MapResult(result);
    }
    std::vector<uint32_t> supportedCodes(kListRoom, kListEnd);
    uint32_t unused[3] = {};
    result = PrimoSDK_UnitInfo2(handle_, Unit(), supportedCodes.data(), &unused[0], &unused[1], &unused[2]);
    if (result != 0) {
        return MapResult(result);
    }
    const uint32_t* at = supportedCodes.data();
    bool supported = Holds(ReadList(at, supportedCodes.data() + kListRoom), code);
    if (discStatus == 772) {
        info.isBlank = true;
    }
    if (erasable == 1 && supported) {
        info.isErasable = true;
        info.isFormattable = true;
    }
    if ((discStatus == 772 || discStatus == 770) && supported) {
        info.isWritable = true;
    }
    info.capacity = (static_cast<int64_t>(free) + used) * 2048;
    info.availableFreeSpace = static_cast<int64_t>(free) * 2048;
    bool dualLayer = false;
    info.type = MediaKindOf(code, &dualLayer);
    info.isDoubleLayer = dualLayer;
    info.state = protectedFlag == 1 ? LMediaInfo::MEDIA_WRITEPROTECTED : LMediaInfo::MEDIA_READY;
    int answer = 0;
    // Rewritable DVDs that report less than 2 GiB get their nominal capacity.
    if ((code == 518 || code == 519 || code == 521) && info.capacity < (int64_t(1) << 31)) {
        info.capacity = info.isDoubleLayer ? 8500000000LL : 4700000000LL;
        answer = ERROR_NOMINAL_CAPACITY;
    }
    // The cache answers as this reading did, so the medium reads the same while the tray is locked.
    if (locked_) {
        cachedMedium_ = info;
        cachedResult_ = answer;
        cacheValid_ = true;
    }
    return answer;
}

unsigned PrimoSdkWrapper::GetMaxSpeedToWrite() {
    if (!IsOpen()) {
        return MIN_WRITE_SPEED;
    }
    LMediaInfo medium;
    GetMediaInformation(medium);
    unsigned base = MIN_WRITE_SPEED;
    uint32_t factor = 100;
    const std::vector<uint32_t>* list = nullptr;
    switch (medium.type) {
    case LMediaInfo::MEDIA_TYPE_CDMINUSR: base = 150; list = &cdSpeeds_[1]; break;
    case LMediaInfo::MEDIA_TYPE_CDMINUSRW: base = 150; list = &cdSpeeds_[2]; break;
    case LMediaInfo::MEDIA_TYPE_DVDMINUSR:
    case LMediaInfo::MEDIA_TYPE_DVDPLUSR: list = &dvdSpeeds_[1]; break;
    case LMediaInfo::MEDIA_TYPE_DVDMINUSRW:
    case LMediaInfo::MEDIA_TYPE_DVDPLUSRW:
    case LMediaInfo::MEDIA_TYPE_DVDRAM: list = &dvdSpeeds_[2]; break;
    default: break;
    }
    if (list && !list->empty()) {
        QelMonitor monitor(this);
        PrimoSDK_GetDiscSpeed(handle_, Unit(), list->back() * 100, &factor);
    }
    unsigned speed = static_cast<unsigned>(uint64_t(factor) * base / 100);
    LFILE_LOG(u"MaxSpeed to write %d [KB/s] (%.1fx)\n", speed, speed / 1385.0);
    if (speed < MIN_WRITE_SPEED) {
        LFILE_LOG(u"WARNING: Too slow max speed to write.(%uKB/s)\n", speed);
        return MIN_WRITE_SPEED;
    }
    if (speed > MAX_WRITE_SPEED) {
        LFILE_LOG(u"WARNING: Too fast max speed to write.(%uKB/s)\n", speed);
        return MAX_WRITE_SPEED;
    }
    return speed;
}

uint64_t PrimoSdkWrapper::GetFolderSizeOnDisc(const LString& folderPath) {
    uint64_t files = 0;
    uint64_t folders = 0;
    uint64_t slack = 0;
    std::deque<LFolder> queue{LFolder(folderPath)};
    while (!queue.empty()) {
        LFolder folder = queue.front();
        queue.pop_front();
        LFileList fileList;
        folder.GetFileList(fileList);
        files += fileList.GetCount();
        for (unsigned i = 0; i < fileList.GetCount(); ++i) {
            uint64_t size = static_cast<uint64_t>(fileList.GetFile(i).GetFileSize());
            if (size % 2048 != 0) {
                slack += 2048 - size % 2048;
            }
        }
        LFolderList folderList;
        folder.GetFolderList(folderList);
        folders += folderList.GetCount();
        for (unsigned i = 0; i < folderList.GetCount(); ++i) {
            queue.push_back(folderList.GetFolder(i));
        }
    }
    uint64_t size = LFolder(folderPath).GetFolderCapacityByBytes(-1) + slack + folders * 2048 + (files - files % 8) * 256 + 352256;
    return std::max<uint64_t>(size, 614400);
}

int PrimoSdkWrapper::EraseMedium(int formatKind) {
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return ERROR_SDK_NOT_OPEN;
    }
    uint32_t mode = formatKind == 0 ? 2 : formatKind == 2 ? 4 : 1;
    abortRequested_.SetEventInActive();
    uint32_t result = PrimoSDK_EraseMedium(handle_, Unit(), mode);
    if (result == 0) {
        operationStatus_ = OPERATION_ERASING;
        cacheValid_ = false;
    }
    return MapResult(result);
}

int PrimoSdkWrapper::NewImage(const LString& volumeLabel, const LString& temporaryFolder) {
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return ERROR_SDK_NOT_OPEN;
    }
    std::string ansiLabel;
    Os::Utf16ToAnsi(volumeLabel.Text(), ansiLabel);
    std::array<char, kLabelRoom> label;
    CopyInto(label, ansiLabel);
    LString folder = temporaryFolder;
    if (folder.Text().empty() || !LFileUtility::IsFolderExist(folder)) {
        folder = LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath();
    }
    // Paths travel as the file system's bytes, never through the ANSI code page.
    std::array<char, kFolderRoom> folderBuffer;
    CopyInto(folderBuffer, NativeName(folder));
    uint32_t units[2] = {unit_, kListEnd};
    return MapResult(PrimoSDK_NewImage(handle_, units, label.data(), 0, 0x15400, 256, folderBuffer.data()));
}

uint64_t PrimoSdkWrapper::AddFolderTree(const LFolder& folder, bool addSelf, const std::string& prefix) {
    std::string base = prefix;
    if (addSelf) {
        base += NativeName(folder.GetFolderName()) + "\\";
        PrimoSDK_AddFolder(handle_, base.c_str());
    }
    uint64_t total = 0;
    LFileList files;
    folder.GetFileList(files);
    for (unsigned i = 0; i < files.GetCount(); ++i) {
        const LFile& file = files.GetFile(i);
        std::string imagePath = base + NativeName(file.GetFileName());
        PrimoSDK_AddFile(handle_, imagePath.c_str(), NativeName(file.GetPathName()).c_str());
        total += static_cast<uint64_t>(file.GetFileSize());
    }
    LFolderList folders;
    folder.GetFolderList(folders);
    for (unsigned i = 0; i < folders.GetCount(); ++i) {
        const LFolder& inner = folders.GetFolder(i);
        std::string imagePath = base + NativeName(inner.GetFolderName());
        PrimoSDK_AddFolder(handle_, imagePath.c_str());
        total += AddFolderTree(inner, false, imagePath + "\\");
    }
    return total;
}

int PrimoSdkWrapper::WriteImage(const LString& imageFolder, uint64_t& totalFileSize, uint32_t& imageSectors) {
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return ERROR_SDK_NOT_OPEN;
    }
    totalFileSize = AddFolderTree(LFolder(imageFolder), false, "\\");
    LMediaInfo medium;
    GetMediaInformation(medium);
    bool plusMedium = medium.type == LMediaInfo::MEDIA_TYPE_DVDPLUSR || medium.type == LMediaInfo::MEDIA_TYPE_DVDPLUSRW;
    abortRequested_.SetEventInActive();
    imageSectors = 0;
    uint32_t result = PrimoSDK_WriteImage(handle_, plusMedium ? 0x820 : 0x20, 0, &imageSectors);
    if (result == 0) {
        operationStatus_ = OPERATION_WRITE_STARTED;
        cacheValid_ = false;
    }
    LFILE_LOG(u"Write Start!--------------------------------------------\n");
    LFILE_LOG(u"Total File Size: %I64d [byte]\n", static_cast<int64_t>(totalFileSize));
    LFILE_LOG(u"Total Size on Disc: %I64d [byte]\n", static_cast<int64_t>(imageSectors) * 2048);
    LFILE_LOG(u"--------------------------------------------------------\n");
    return MapResult(result);
}

int PrimoSdkWrapper::CloseImage() {
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return ERROR_SDK_NOT_OPEN;
    }
    return MapResult(PrimoSDK_CloseImage(handle_));
}

int PrimoSdkWrapper::PollRunningStatus(uint32_t& status, uint32_t& currentSector, uint32_t& totalSectors) {
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return ERROR_SDK_NOT_OPEN;
    }
    currentSector = 0;
    totalSectors = 0;
    uint32_t sdkResult = PrimoSDK_RunningStatus(handle_, 0x1000000, &currentSector, &totalSectors);
    if (operationStatus_ == OPERATION_WRITE_STARTED && currentSector > 0) {
        operationStatus_ = OPERATION_WRITING;
    } else if (operationStatus_ == OPERATION_WRITING && currentSector == totalSectors) {
        operationStatus_ = OPERATION_CLOSING;
    }
    bool endedShort = false;
    switch (sdkResult) {
    case 0:
        switch (operationStatus_) {
        case OPERATION_ERASING: operationStatus_ = OPERATION_ERASE_DONE; break;
        case OPERATION_CLOSING: operationStatus_ = OPERATION_WRITE_DONE; break;
        case OPERATION_ABORTING: operationStatus_ = OPERATION_ABORTED; break;
        case OPERATION_WRITE_STARTED:
        case OPERATION_WRITING:
            // The SDK says the write has ended before its closing was seen: it ended well only
            // when every sector was written.
            endedShort = !(totalSectors > 0 && currentSector == totalSectors);
            operationStatus_ = endedShort ? OPERATION_FAILED : OPERATION_WRITE_DONE;
            break;
        default: break;
        }
        break;
    case 24: operationStatus_ = OPERATION_ABORTED; break;
    case 10: break;
    default: operationStatus_ = OPERATION_FAILED; break;
    }
    int result = MapResult(sdkResult);
    if (sdkResult == 0) {
        CheckUnitAfterEnd(operationStatus_, result);
        if (endedShort && result == 0) {
            result = ERROR_DISCSCRIBE_GENERAL; // a failed write never reads as a success
        }
    }
    status = operationStatus_;
    return result;
}

void PrimoSdkWrapper::CheckUnitAfterEnd(uint32_t& status, int& result) {
    uint32_t sense[4] = {};
    uint32_t unitResult = PrimoSDK_UnitStatus(handle_, Unit(), &sense[0], &sense[1], &sense[2], &sense[3]);
    LFILE_LOG(u"PrimoSDK_UnitStatus return %d, errorCommand %d, errorSenseCode %d, errorASC %X, errorASCQ %X\n",
              static_cast<int>(unitResult), static_cast<int>(sense[0]), static_cast<int>(sense[1]), sense[2], sense[3]);
    if (unitResult == 0) {
        return;
    }
    if (status == OPERATION_ERASE_DONE) {
        cacheValid_ = false;
        LMediaInfo medium;
        GetMediaInformation(medium);
        if (medium.isBlank) {
            result = 0; // the erase did its work; the unit's report is dropped
            return;
        }
        status = OPERATION_FAILED;
        result = MapResult(unitResult);
        return;
    }
    status = OPERATION_FAILED;
    for (uint32_t attempt = 0; attempt < kUnitStatusRetries; ++attempt) {
        IsUnitReady();
        unitResult = PrimoSDK_UnitStatus(handle_, Unit(), &sense[0], &sense[1], &sense[2], &sense[3]);
        if (unitResult == 0) {
            break;
        }
        // An abort stops the waiting: the operation has failed already.
        if (abortRequested_.WaitByTimeout(g_unitStatusRetryDelayMs)) {
            break;
        }
    }
    result = MapResult(unitResult);
}

int PrimoSdkWrapper::AbortRunning() {
    abortRequested_.SetEventActive(); // before the lock: a poll may be waiting while it holds it
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return ERROR_SDK_NOT_OPEN;
    }
    uint32_t current = 0;
    uint32_t total = 0;
    uint32_t result = PrimoSDK_RunningStatus(handle_, 0x2000000, &current, &total);
    if (result == 10 || result == 24) {
        operationStatus_ = OPERATION_ABORTING;
    }
    return MapResult(result);
}

int PrimoSdkWrapper::MoveMedium(uint32_t code, bool logged) {
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return ERROR_SDK_NOT_OPEN;
    }
    uint32_t result = PrimoSDK_MoveMedium(handle_, Unit(), code);
    if (logged) {
        LFILE_LOG(u"Eject return %d, sync %d\n", static_cast<int>(result), code == 1 ? 1 : 0);
    }
    return MapResult(result);
}

int PrimoSdkWrapper::EjectAndWait() {
    return MoveMedium(1, true);
}

int PrimoSdkWrapper::Eject() {
    return MoveMedium(65, true);
}

int PrimoSdkWrapper::CloseTrayAndWait() {
    return MoveMedium(2, false);
}

int PrimoSdkWrapper::CloseTray() {
    return MoveMedium(66, false);
}

int PrimoSdkWrapper::ExclusiveBlock(uint32_t action) {
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return ERROR_SDK_NOT_OPEN;
    }
    std::array<char, kNameRoom> name;
    CopyInto(name, OwnerName());
    return MapResult(PrimoSDK_UnitVxBlock(handle_, Unit(), action, name.data()));
}

int PrimoSdkWrapper::TakeExclusiveAccess() {
    return ExclusiveBlock(4);
}

int PrimoSdkWrapper::ReleaseExclusiveAccess() {
    return ExclusiveBlock(8);
}

int PrimoSdkWrapper::LockAutoInsert() {
    QelMonitor monitor(this);
    return IsOpen() ? MapResult(PrimoSDK_UnitAIN(handle_, Unit(), 4)) : ERROR_SDK_NOT_OPEN;
}

int PrimoSdkWrapper::UnlockAutoInsert() {
    QelMonitor monitor(this);
    return IsOpen() ? MapResult(PrimoSDK_UnitAIN(handle_, Unit(), 8)) : ERROR_SDK_NOT_OPEN;
}

int PrimoSdkWrapper::TrayLock(bool lock) {
    QelMonitor monitor(this);
    if (!IsOpen()) {
        return ERROR_SDK_NOT_OPEN;
    }
    uint32_t result = PrimoSDK_UnitLock(handle_, Unit(), lock ? 4 : 8);
    LFILE_LOG(lock ? u"Drive Lock: return %d\n" : u"Drive Unlock: return %d\n", static_cast<int>(result));
    if (result == 0) {
        locked_ = lock;
        cacheValid_ = cacheValid_ && lock; // an unlocked tray may get another disc
    }
    return MapResult(result);
}

int PrimoSdkWrapper::LockDrive() {
    return TrayLock(true);
}

int PrimoSdkWrapper::UnlockDrive() {
    return TrayLock(false);
}

int PrimoSdkWrapper::OccupyDrive() {
    QelMonitor monitor(this);
    int result = TakeExclusiveAccess();
    if (result != 0) {
        return result;
    }
    result = LockAutoInsert();
    if (result != 0) {
        ReleaseExclusiveAccess();
        return result; // the step that failed, not the clean-up that followed it
    }
    operationStatus_ = OPERATION_IDLE;
    result = LockDrive();
    if (result != 0) {
        ReleaseExclusiveAccess();
        UnlockAutoInsert();
    }
    return result;
}

int PrimoSdkWrapper::ReleaseDrive() {
    QelMonitor monitor(this);
    UnlockDrive();
    UnlockAutoInsert();
    int result = ReleaseExclusiveAccess();
    operationStatus_ = OPERATION_IDLE;
    return result;
}

} // namespace Velmora
