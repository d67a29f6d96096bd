/*
 * Keeps a locked snapshot of the disc drives, their media and the last DVD-VR query, and answers
 * from it whether the writing drive's medium can take a given kind of disc. The refresh side fills
 * the snapshot with Clear and AddDriveInformation; readers get copies, and the verdicts rest on
 * what was stored last, not on a new look at the drive. The writing drive is found by matching the
 * stored index and letter of LWritingSetting against the writable list. DriveAccess keeps no
 * snapshot: it fixes the drive letter once and passes each call to the burner keeper, borrowing
 * only the size rule from the caches.
 */
#include "DvdInformationCaches.h"

#include "BurnerKeeper/ILBurnerKeeper.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "QelThread/QelMonitor.h"
#include "Utility/LDiscVolumeId.h"
#include "Utility/LDriveInformationList.h"
#include "Utility/LDvdBuringSetting.h"
#include "Utility/LUnique.h"
#include "Utility/LWritingSetting.h"

namespace Velmora {

namespace {

// The last two codes come from CheckImageFitsMedium, the others from CheckMediumForWriting; 0
// stands for acceptance in both, so no code here may be 0.
constexpr int32_t kNoDisc = 120005;
constexpr int32_t kNoWriterDrive = 120004;
constexpr int32_t kNoWriterSelected = 330002;
constexpr int32_t kUnsuitableDisc = 120007;
constexpr int32_t kUnsuitableForDvdVr = 120105;
constexpr int32_t kMustOverwrite = 120006;
constexpr int32_t kMustOverwriteForDvdVr = 120103;
constexpr int32_t kMustOverwriteDvdRam = 120104;
constexpr int32_t kImageTooLarge = 120018;
constexpr int32_t kDualLayerForSingleLayerImage = 120017;

// DVD-RAM is left out on purpose of this test: CheckMediumForWriting gives it a branch of its own,
// because it is accepted for some targets only.
bool IsDvdRecordable(int32_t kind) {
    return kind == LMediaInfo::MEDIA_TYPE_DVDMINUSR || kind == LMediaInfo::MEDIA_TYPE_DVDMINUSRFORAUTHORING ||
           kind == LMediaInfo::MEDIA_TYPE_DVDMINUSRW || kind == LMediaInfo::MEDIA_TYPE_DVDPLUSR ||
           kind == LMediaInfo::MEDIA_TYPE_DVDPLUSRW;
}

// The kinds the DVD-VR writer cannot record on: every recordable DVD but DVD-RW.
bool RefusedForDvdVr(int32_t kind) {
    // False for DVD-RAM as well, since that kind fails IsDvdRecordable; a false answer alone does
    // not mean the kind is a recordable DVD.
    return kind != LMediaInfo::MEDIA_TYPE_DVDMINUSRW && IsDvdRecordable(kind);
}

} // namespace

DvdInformationCaches::DvdInformationCaches() = default;

DvdInformationCaches::~DvdInformationCaches() = default;

// Both lists go under one lock, so no reader sees one emptied and the other still full. The disc
// attribute and the query status keep their values.
void DvdInformationCaches::Clear() {
    QelMonitor monitor(this);
    m_writable.clear();
    m_all.clear();
    m_writeSpeed = kDvdSingleSpeed;
    m_programLimit = 0;
    m_freeSpace = 0;
    m_programs.Clear();
}

void DvdInformationCaches::AddDriveInformation(const LDriveInformation& drive) {
    QelMonitor monitor(this);
    if (drive.IsDriveWritable()) {
        m_writable.push_back(drive);
    }
    m_all.push_back(drive);
}

unsigned DvdInformationCaches::GetWritableDriveCount() const {
    QelMonitor monitor(this);
    return static_cast<unsigned>(m_writable.size());
}

unsigned DvdInformationCaches::GetDriveCount(bool all) const {
    QelMonitor monitor(this);
    return static_cast<unsigned>(all ? m_all.size() : m_writable.size());
}

LDriveInformation DvdInformationCaches::GetDriveInformation(unsigned index, bool all) const {
    QelMonitor monitor(this);
    const std::vector<LDriveInformation>& list = all ? m_all : m_writable;
    if (index >= list.size()) {
        throw ArrayIndexOutOfBoundsException("DvdInformationCaches::GetDriveInformation");
    }
    // A copy: the refresh thread may clear the list as soon as the lock is given back.
    return list[index];
}

// Adds to the caller's list without emptying it first. The lock is held for the whole loop, so the
// entries all belong to the same state of the cache.
void DvdInformationCaches::GetDriveInformationList(LDriveInformationList& list, bool all) const {
    QelMonitor monitor(this);
    for (const LDriveInformation& drive : all ? m_all : m_writable) {
        list.AddInformation(drive);
    }
}

// Takes no lock itself: the caller must hold the monitor, and the position is good only until that
// monitor is released.
uint32_t DvdInformationCaches::selectedIndexLocked() const {
    if (m_writable.empty()) {
        return kNoDrive;
    }
    const unsigned long index = LWritingSetting::GetDriveIndex();
    const unsigned long letter = LWritingSetting::GetDriveLetter();
    if (index != LWritingSetting::INVALID_INDEX) {
        // A stored index counts only while the drive at that place still has the stored letter.
        // With index 1 stored and two drives listed, a different letter at place 1 gives kNoDrive,
        // even if place 0 has the right one. The size test must come first, as it guards the
        // element access.
        if (index < m_writable.size() && m_writable[index].GetDriveLetterIndexWithoutMedia() == letter) {
            return static_cast<uint32_t>(index);
        }
        return kNoDrive;
    }
    // Without a stored index the letter alone decides, and the first writable drive that has it
    // wins.
    for (size_t i = 0; i < m_writable.size(); ++i) {
        if (m_writable[i].GetDriveLetterIndexWithoutMedia() == letter) {
            return static_cast<uint32_t>(i);
        }
    }
    return kNoDrive;
}

uint32_t DvdInformationCaches::GetSelectedDriveIndex() const {
    QelMonitor monitor(this);
    return selectedIndexLocked();
}

bool DvdInformationCaches::GetSelectedDriveInformation(uint32_t& index, LDriveInformation& drive) const {
    QelMonitor monitor(this);
    if (m_writable.empty()) {
        return false;
    }
    index = selectedIndexLocked();
    if (index == kNoDrive) {
        index = static_cast<uint32_t>(LWritingSetting::GetDriveIndex());
        return false;
    }
    // Position and drive are taken under the same lock, so they describe the same list; the
    // position may be stale once the caller has them.
    drive = m_writable[index];
    return true;
}

int32_t DvdInformationCaches::GetWriteSpeed() const {
    QelMonitor monitor(this);
    return m_writeSpeed;
}

void DvdInformationCaches::SetWriteSpeed(int32_t kbPerSecond) {
    QelMonitor monitor(this);
    m_writeSpeed = kbPerSecond;
}

// The rules run from general to particular and the first that refuses gives the code: the reject
// flag, the drive, the medium's state, its kind, the layers, then its contents. Reordering them
// changes which code a caller reports when several rules apply.
int32_t DvdInformationCaches::CheckMediumForWriting(bool reject, bool overwritePermitted,
                                                    int32_t target) const {
    QelMonitor monitor(this);
    if (reject) {
        return kUnsuitableDisc;
    }
    if (m_writable.empty()) {
        return kNoWriterDrive;
    }
    const uint32_t index = selectedIndexLocked();
    if (index == kNoDrive) {
        return kNoWriterSelected;
    }
    const LMediaInfo& medium = m_writable[index].GetMediaInformation();
    if (medium.state == LMediaInfo::MEDIA_NOTPRESENT) {
        return kNoDisc;
    }
    if (medium.state != LMediaInfo::MEDIA_READY) {
        return kUnsuitableDisc;
    }
    const int32_t kind = medium.type;
    if (IsDvdRecordable(kind)) {
        if (target == DvdVr && RefusedForDvdVr(kind)) {
            return kUnsuitableForDvdVr;
        }
    } else if (kind == LMediaInfo::MEDIA_TYPE_DVDRAM) {
        if (target != DvdVr && target != OtherWriting) {
            return kUnsuitableDisc;
        }
    } else {
        return kUnsuitableDisc;
    }
    // Concerns DVD-R alone: a dual-layer DVD+R passes here whatever the setting says.
    if (!LDvdBuringSetting::CanUseDvdMinusRDualLayerMedia() && medium.isDoubleLayer &&
        kind == LMediaInfo::MEDIA_TYPE_DVDMINUSR) {
        return target == DvdVr ? kUnsuitableForDvdVr : kUnsuitableDisc;
    }
    // A blank medium needs neither erasing nor permission, so it is accepted before both are asked
    // about. A written DVD-R stops at the next test, while a written DVD-RW goes on to the
    // overwrite question.
    if (medium.isBlank) {
        return 0;
    }
    if (!medium.isErasable) {
        return kUnsuitableDisc;
    }
    if (overwritePermitted) {
        return 0;
    }
    // For DVD-VR only DVD-RAM and DVD-RW get this far, so the second code always concerns a
    // DVD-RW.
    if (target == DvdVr) {
        return kind == LMediaInfo::MEDIA_TYPE_DVDRAM ? kMustOverwriteDvdRam : kMustOverwriteForDvdVr;
    }
    if (target == OtherWriting && kind == LMediaInfo::MEDIA_TYPE_DVDRAM) {
        return kMustOverwriteDvdRam;
    }
    return kMustOverwrite;
}

int32_t DvdInformationCaches::CheckImageFitsMedium(uint64_t imageBytes, const LMediaInfo& medium) {
    // A negative capacity would turn into a huge unsigned number and let any image pass; as 0 it
    // refuses every image that is not empty.
    const uint64_t total = medium.capacity > 0 ? static_cast<uint64_t>(medium.capacity) : 0;
    if (total < imageBytes) {
        return kImageTooLarge;
    }
    // Half the capacity stands for one layer. On a dual-layer medium of 8000 bytes, an image of
    // 4000 gets 120017, one of 4001 gets 0 and one of 8001 gets 120018.
    if (medium.isDoubleLayer && imageBytes <= total / 2) {
        return kDualLayerForSingleLayerImage;
    }
    return 0;
}

// Unlike Clear, this leaves both drive lists alone, so the writing drive can still be found
// afterwards.
void DvdInformationCaches::ClearDvdVrInformation() {
    QelMonitor monitor(this);
    m_writeSpeed = kDvdSingleSpeed;
    m_programLimit = 0;
    m_freeSpace = 0;
    m_programs.Clear();
}

int32_t DvdInformationCaches::GetProgramLimit() const {
    QelMonitor monitor(this);
    return m_programLimit;
}

void DvdInformationCaches::SetProgramLimit(int32_t limit) {
    QelMonitor monitor(this);
    m_programLimit = limit;
}

uint64_t DvdInformationCaches::GetFreeSpace() const {
    QelMonitor monitor(this);
    return m_freeSpace;
}

void DvdInformationCaches::SetFreeSpace(uint64_t bytes) {
    QelMonitor monitor(this);
    m_freeSpace = bytes;
}

int32_t DvdInformationCaches::GetDiscAttribute() const {
    QelMonitor monitor(this);
    return m_discAttribute;
}

void DvdInformationCaches::SetDiscAttribute(int32_t attribute) {
    QelMonitor monitor(this);
    m_discAttribute = attribute;
}

int32_t DvdInformationCaches::GetQueryStatus() const {
    QelMonitor monitor(this);
    return m_queryStatus;
}

void DvdInformationCaches::SetQueryStatus(int32_t status) {
    QelMonitor monitor(this);
    m_queryStatus = status;
}

void DvdInformationCaches::AddProgram(const LDvdProgramInfo& program) {
    QelMonitor monitor(this);
    m_programs.AddProgramInfo(program);
}

void DvdInformationCaches::SetPrograms(const LDvdProgramInfoList& programs) {
    QelMonitor monitor(this);
    m_programs = programs;
}

unsigned DvdInformationCaches::GetProgramCount() const {
    QelMonitor monitor(this);
    return m_programs.GetCount();
}

LDvdProgramInfo DvdInformationCaches::GetProgram(unsigned index) const {
    QelMonitor monitor(this);
    return m_programs.GetProgramInfo(index);
}

const char16_t* const DriveAccess::kVolumeLabel = u"Reelcraft";

// The letter is read once, so locking, writing and unlocking through one object reach the same
// drive even if the setting changes in between.
DriveAccess::DriveAccess(ILBurnerKeeper& burner)
    : m_burner(burner), m_letter(static_cast<int>(LWritingSetting::GetDriveLetter())) {}

void DriveAccess::AddObserver(QelObserver* observer) {
    m_burner.AddObserver(observer);
}

void DriveAccess::RemoveObserver(QelObserver* observer) {
    m_burner.RemoveObserver(observer);
}

int DriveAccess::ReleaseDrive() {
    return m_burner.ReleaseDrive(m_letter);
}

// The tray lock is tried only after exclusive access is granted; the first code other than 0 is
// the answer.
int DriveAccess::LockDrive() {
    const int code = m_burner.TakeExclusiveAccess(m_letter);
    return code != 0 ? code : m_burner.LockDrive(m_letter);
}

int DriveAccess::UnlockDrive() {
    const int code = m_burner.UnlockDrive(m_letter);
    return code != 0 ? code : m_burner.ReleaseExclusiveAccess(m_letter);
}

namespace {

// WriteImage and CheckImageFitsMedium both take the folder from here, so the folder measured is
// the one written.
LFolder ImageFolder() {
    LString path(LUnique::GetInstance()->GetDvdImageFolder().GetPath());
    path.Append(u"/DVDVolume");
    return LFolder(path);
}

} // namespace

int DriveAccess::WriteImage(const LString& discTitle) {
    constexpr int kFormatFirst = 1;
    return m_burner.StartFormatAndWrite(m_letter, kFormatFirst, ImageFolder(),
                                        DiscVolumeId(discTitle, LString(kVolumeLabel)),
                                        LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath());
}

// The size is asked of the burner keeper for this drive, and the rule itself is the static one of
// the caches.
int DriveAccess::CheckImageFitsMedium() {
    const uint64_t bytes = m_burner.GetFolderSizeOnDisc(m_letter, ImageFolder());
    return DvdInformationCaches::CheckImageFitsMedium(bytes, m_burner.GetMediaInformation(m_letter));
}

void DriveAccess::StopWriting() {
    m_burner.Abort(m_letter);
}

} // namespace Velmora
