// BurnerKeeper: enumeration of the SDK's drives and the manager's operations on them.
#include "BurnerKeeper.h"

#include "DriveCommands.h"

#include "BurningSdk/UnitLetters.h"
#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"

#include <new>

namespace Velmora {
namespace {

// Keeps one controller per DVD drive and passes each request for a letter to the matching
// controller, answering with a fixed value when the letter is not listed. Enumerate fills the list
// and ClearDrives empties it; begin, end and reset are built from these two. The public operations
// hold the monitor on the manager while they use the list, and helpers such as Find and Enumerate
// count on their caller holding it. All controllers share one observable, which the destructor
// waits on after the drives are gone.
constexpr int kLastLetter = 25;
constexpr int kNotListed = 10001;
constexpr int kNotListedForFormat = 1;
constexpr int kStateNotListed = 4;

} // namespace

// Only a failed allocation becomes null. No drive is opened here, so the list stays empty until
// BeginDriveControl or ResetDriveControl.
ILBurnerKeeper* CreateBurnerKeeper() {
    try {
        return new BurnerKeeper();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BurnerKeeper::BurnerKeeper() : observable_(std::make_shared<BurnerKeeperObservable>()) {}

BurnerKeeper::~BurnerKeeper() {
    {
        // The inner block gives the monitor back before the wait below, so the manager's lock is
        // not held while the last results go out. Clearing has to come first, since it stops the
        // commands that would otherwise keep sending.
        QelMonitor monitor(this);
        ClearDrives();
    }
    observable_->WaitForSenders(); // every command's last result has been delivered
}

// The caller's pointer is dead after this. No monitor is taken here, because it would be left on
// an object that no longer exists; the destructor takes its own.
void BurnerKeeper::Release() {
    delete this;
}

// The pointer belongs to the list and ends with ClearDrives, so use it only while the monitor is
// held. A negative letter matches nothing, as listed indexes run from 0 to 25.
DvdDriveController* BurnerKeeper::Find(int letter) const {
    for (const auto& drive : drives_) {
        if (static_cast<int>(drive->GetLetterIndex()) == letter) {
            return drive.get();
        }
    }
    return nullptr;
}

// Every DVD kind except DVD-ROM counts as a writer.
bool BurnerKeeper::IsWriter(DvdDriveController& drive) {
    int kind = drive.GetUnitType();
    return IsDvdMediaKind(kind) && kind != LMediaInfo::MEDIA_TYPE_DVDROM;
}

void BurnerKeeper::Enumerate() {
    // The SDK's units are the machine's optical drives and the configured pseudo-drives; each counts
    // as a CD/DVD drive, and only those that handle a DVD medium are kept.
    for (char letter : BurningSdk::GetUnitLetters()) {
        // Only capital letters can become an index, for example 'D' gives 3; anything else is
        // skipped.
        if (letter < 'A' || letter > 'Z') {
            continue;
        }
        // The unit type is known only once the controller exists, so one is built for each letter,
        // and a drive that handles no DVD is destroyed again at the end of the round. If a
        // constructor throws, the drives already added stay listed.
        auto drive = std::make_unique<DvdDriveController>(observable_, static_cast<uint32_t>(letter - 'A'));
        if (IsDvdMediaKind(drive->GetUnitType())) {
            drives_.push_back(std::move(drive));
        }
    }
}

void BurnerKeeper::ClearDrives() {
    drives_.clear();
}

void BurnerKeeper::BeginDriveControl() {
    QelMonitor monitor(this);
    LFILE_LOG(u"-- BeginDriveControl \n");
    // A second call keeps the existing controllers and their running commands. When the earlier
    // search found no drive, it searches again.
    if (drives_.empty()) {
        Enumerate();
    }
}

void BurnerKeeper::EndDriveControl() {
    QelMonitor monitor(this);
    ClearDrives();
    LFILE_LOG(u"-- EndDriveControl\n");
}

void BurnerKeeper::ResetDriveControl() {
    QelMonitor monitor(this);
    LFILE_LOG(u"-- ResetDriveControl start\n");
    // Emptying first keeps drives from being listed twice and ends the old controllers before new
    // ones are made. If Enumerate throws, the closing log line is not written.
    ClearDrives();
    Enumerate();
    LFILE_LOG(u"-- ResetDriveControl end\n");
}

void BurnerKeeper::AddObserver(QelObserver* observer) {
    QelMonitor monitor(this);
    // Observers are held by the observable and not by the drives, so they stay registered when the
    // list is emptied or rebuilt.
    observable_->addObserver(observer);
}

void BurnerKeeper::RemoveObserver(QelObserver* observer) {
    QelMonitor monitor(this);
    observable_->removeObserver(observer);
}

// Converts seconds to milliseconds, so 5 becomes 5000; values up to 4294967 fit in 32 bits. It
// reaches only the drives listed at the time of the call, so enumerate first.
void BurnerKeeper::SetPollingInterval(uint32_t seconds) {
    QelMonitor monitor(this);
    for (auto& drive : drives_) {
        drive->SetPollingInterval(seconds * 1000);
    }
}

// Takes no monitor itself, since the list call does. An unknown kind leaves the local list empty
// and so counts 0.
unsigned BurnerKeeper::GetDriveCount(int kind) {
    std::vector<uint32_t> letters;
    GetDriveLetterIndexList(letters, kind);
    return static_cast<unsigned>(letters.size());
}

void BurnerKeeper::GetDriveLetterIndexList(std::vector<uint32_t>& letters, int kind) {
    QelMonitor monitor(this);
    // An unknown kind leaves the caller's vector as it was; nothing is cleared for a known kind
    // either, because letters are appended.
    if (kind != 0 && kind != 1) {
        return;
    }
    for (auto& drive : drives_) {
        if (kind == 0 || IsWriter(*drive)) {
            letters.push_back(drive->GetLetterIndex());
        }
    }
}

LDriveInformation BurnerKeeper::GetDriveInformation(int letter) {
    QelMonitor monitor(this);
    if (letter < 0 || letter > kLastLetter) {
        return LDriveInformation();
    }
    DvdDriveController* drive = Find(letter);
    return drive ? drive->GetDriveInformation() : LDriveInformation();
}

int BurnerKeeper::GetDriveState(int letter) {
    QelMonitor monitor(this);
    DvdDriveController* drive = Find(letter);
    return drive ? drive->GetDriveState() : kStateNotListed;
}

unsigned BurnerKeeper::GetMaxSpeedToWrite(int letter) {
    QelMonitor monitor(this);
    DvdDriveController* drive = Find(letter);
    return drive ? drive->GetMaxSpeedToWrite() : PrimoSdkWrapper::MIN_WRITE_SPEED;
}

LMediaInfo BurnerKeeper::GetMediaInformation(int letter) {
    QelMonitor monitor(this);
    DvdDriveController* drive = Find(letter);
    return drive ? drive->GetMediaInformation() : LMediaInfo();
}

unsigned BurnerKeeper::EstimateFormatTime(int letter, int formatKind) {
    QelMonitor monitor(this);
    DvdDriveController* drive = Find(letter);
    return drive ? drive->EstimateFormatTime(formatKind) : 0;
}

unsigned BurnerKeeper::EstimateWriteTime(int letter, uint64_t bytes) {
    QelMonitor monitor(this);
    DvdDriveController* drive = Find(letter);
    return drive ? drive->EstimateWriteTime(bytes) : 0;
}

unsigned BurnerKeeper::EstimateFormatAndWriteTime(int letter, uint64_t bytes, int formatKind) {
    QelMonitor monitor(this);
    DvdDriveController* drive = Find(letter);
    return drive ? drive->EstimateFormatAndWriteTime(bytes, formatKind) : 0;
}

uint64_t BurnerKeeper::GetFolderSizeOnDisc(int letter, const LFolder& folder) {
    QelMonitor monitor(this);
    DvdDriveController* drive = Find(letter);
    return drive ? drive->GetFolderSizeOnDisc(folder) : 0;
}

// Runs one SDK step, given as a member pointer, on the drive's wrapper. The monitor is held until
// the step returns, so a step that waits, such as EjectAndWait, also holds up calls for other
// drives, Abort included.
int BurnerKeeper::OnSdk(int letter, int (PrimoSdkWrapper::*step)()) {
    QelMonitor monitor(this);
    DvdDriveController* drive = Find(letter);
    return drive ? (drive->Sdk().*step)() : kNotListed;
}

int BurnerKeeper::EjectAndWait(int letter) {
    return OnSdk(letter, &PrimoSdkWrapper::EjectAndWait);
}
// The step's result is dropped, so a letter that is not listed goes unnoticed by the caller.
void BurnerKeeper::Eject(int letter) {
    OnSdk(letter, &PrimoSdkWrapper::Eject);
}
int BurnerKeeper::CloseTrayAndWait(int letter) {
    return OnSdk(letter, &PrimoSdkWrapper::CloseTrayAndWait);
}
void BurnerKeeper::CloseTray(int letter) {
    OnSdk(letter, &PrimoSdkWrapper::CloseTray);
}
int BurnerKeeper::OccupyDrive(int letter) {
    return OnSdk(letter, &PrimoSdkWrapper::OccupyDrive);
}
int BurnerKeeper::ReleaseDrive(int letter) {
    return OnSdk(letter, &PrimoSdkWrapper::ReleaseDrive);
}
int BurnerKeeper::TakeExclusiveAccess(int letter) {
    return OnSdk(letter, &PrimoSdkWrapper::TakeExclusiveAccess);
}
int BurnerKeeper::ReleaseExclusiveAccess(int letter) {
    return OnSdk(letter, &PrimoSdkWrapper::ReleaseExclusiveAccess);
}
int BurnerKeeper::LockAutoInsert(int letter) {
    return OnSdk(letter, &PrimoSdkWrapper::LockAutoInsert);
}
int BurnerKeeper::UnlockAutoInsert(int letter) {
    return OnSdk(letter, &PrimoSdkWrapper::UnlockAutoInsert);
}
int BurnerKeeper::LockDrive(int letter) {
    return OnSdk(letter, &PrimoSdkWrapper::LockDrive);
}
int BurnerKeeper::UnlockDrive(int letter) {
    return OnSdk(letter, &PrimoSdkWrapper::UnlockDrive);
}

// The monitor covers only the start; the command then runs on the drive's worker thread and
// reports through the observers.
int BurnerKeeper::StartWrite(int letter, const LFolder& imageFolder, const LString& volumeLabel,
                             const LString& temporaryFolder) {
    QelMonitor monitor(this);
    DvdDriveController* drive = Find(letter);
    return drive ? drive->StartWrite(imageFolder, volumeLabel, temporaryFolder) : kNotListed;
}

int BurnerKeeper::StartFormat(int letter, int formatKind) {
    QelMonitor monitor(this);
    DvdDriveController* drive = Find(letter);
    // An unlisted letter answers 1 here and in StartFormatAndWrite, but 10001 in StartWrite, so a
    // caller cannot test for one common code.
    return drive ? drive->StartFormat(formatKind) : kNotListedForFormat;
}

int BurnerKeeper::StartFormatAndWrite(int letter, int formatKind, const LFolder& imageFolder,
                                      const LString& volumeLabel, const LString& temporaryFolder) {
    QelMonitor monitor(this);
    DvdDriveController* drive = Find(letter);
    return drive ? drive->StartFormatAndWrite(formatKind, imageFolder, volumeLabel, temporaryFolder)
                 : kNotListedForFormat;
}

void BurnerKeeper::Abort(int letter) {
    QelMonitor monitor(this);
    // Only requests the stop, and ignores a letter that is not listed. The outcome reaches the
    // observers as the command's last result.
    if (DvdDriveController* drive = Find(letter)) {
        drive->Abort();
    }
}

} // namespace Velmora
