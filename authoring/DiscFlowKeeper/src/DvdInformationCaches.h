// The workflow's store of what it last learned about the disc drives: the drive lists with their
// media, the write speed of the writing drive and the values of the last DVD-VR disc query; and
// DriveAccess, the door of the image-writing states to the drive manager for the writing drive.
#pragma once

#include "QelThread/QelSyncObject.h"
#include "Utility/LDriveInformation.h"
#include "Utility/LDvdProgramInfoList.h"

#include <cstdint>
#include <vector>

class QelObserver;

namespace Velmora {

class ILBurnerKeeper;
class LDriveInformationList;
class LDvdProgramInfo;

// Every operation holds the caches' lock for its own length only, and every answer is a copy, so a
// reader on the UI thread never sees a record the refresh thread is clearing. Any thread.
class DvdInformationCaches : public virtual QelSyncObject {
public:
    static constexpr int32_t kDvdSingleSpeed = 1385; // KB/s
    static constexpr uint32_t kNoDrive = 0xFFFFFFFF;

    // What the writing medium is checked for.
    enum Target : int32_t { DvdVideo = 1, DvdVr = 2, OtherWriting = 3 };

    DvdInformationCaches();
    ~DvdInformationCaches() override;

    // Empties both drive lists and the DVD-VR free space, limit and programs; write speed 1385.
    void Clear();
    // Always into the list of all drives; into the writable list too when the drive can write.
    void AddDriveInformation(const LDriveInformation& drive);
    unsigned GetWritableDriveCount() const;
    unsigned GetDriveCount(bool all) const;
    // A copy of the drive at `index` of all drives or of the writable ones;
    // ArrayIndexOutOfBoundsException "DvdInformationCaches::GetDriveInformation" past the end.
    LDriveInformation GetDriveInformation(unsigned index, bool all) const;
    void GetDriveInformationList(LDriveInformationList& list, bool all) const;
    // The writing drive's position in the writable list, or kNoDrive.
    uint32_t GetSelectedDriveIndex() const;
    // False when no drive can write (index untouched) or the writing drive is not among them (index
    // then the stored drive index); else the drive and its position.
    bool GetSelectedDriveInformation(uint32_t& index, LDriveInformation& drive) const;
    int32_t GetWriteSpeed() const;
    void SetWriteSpeed(int32_t kbPerSecond);

    // 0 when the writing drive's medium can be written for `target`, else the code of the first rule
    // that refuses it. Never throws.
    int32_t CheckMediumForWriting(bool reject, bool overwritePermitted, int32_t target) const;
    // 0 when an image of `imageBytes` suits the medium; 120018 when it is larger, 120017 when a
    // dual-layer medium would be used for an image that fits one layer.
    static int32_t CheckImageFitsMedium(uint64_t imageBytes, const LMediaInfo& medium);

    // Write speed 1385; DVD-VR program limit, free space and programs cleared.
    void ClearDvdVrInformation();
    int32_t GetProgramLimit() const;
    void SetProgramLimit(int32_t limit);
    uint64_t GetFreeSpace() const;
    void SetFreeSpace(uint64_t bytes);
    int32_t GetDiscAttribute() const;
    void SetDiscAttribute(int32_t attribute);
    int32_t GetQueryStatus() const;
    void SetQueryStatus(int32_t status);
    void AddProgram(const LDvdProgramInfo& program);
    void SetPrograms(const LDvdProgramInfoList& programs);
    unsigned GetProgramCount() const;
    // A copy; ArrayIndexOutOfBoundsException past the end.
    LDvdProgramInfo GetProgram(unsigned index) const;

private:
    uint32_t selectedIndexLocked() const;

    std::vector<LDriveInformation> m_writable;
    std::vector<LDriveInformation> m_all;
    int32_t m_writeSpeed = kDvdSingleSpeed;
    int32_t m_programLimit = 0;
    uint64_t m_freeSpace = 0;
    int32_t m_discAttribute = 0;
    int32_t m_queryStatus = 0;
    LDvdProgramInfoList m_programs;
};

// The drive manager for the writing drive, whose letter is read when the access is made. Lives for
// one writing state; passes the drive manager's codes through.
class DriveAccess {
public:
    // The volume name of an image whose disc title leaves no d-characters.
    static const char16_t* const kVolumeLabel; // "Reelcraft"

    explicit DriveAccess(ILBurnerKeeper& burner);

    void AddObserver(QelObserver* observer);
    void RemoveObserver(QelObserver* observer);
    // Ends exclusive use: tray unlocked, insert notification back on, exclusive access released.
    int ReleaseDrive();
    // Exclusive access, then the tray lock.
    int LockDrive();
    // The tray unlocked, then exclusive access released.
    int UnlockDrive();
    // Formats first and writes the image folder "<DVD image folder>/DVDVolume", its volume id the
    // disc title in d-characters (kVolumeLabel when it leaves none); 0 when it started.
    int WriteImage(const LString& discTitle);
    // DvdInformationCaches::CheckImageFitsMedium for the image folder and the medium in the drive.
    int CheckImageFitsMedium();
    void StopWriting();

private:
    ILBurnerKeeper& m_burner;
    int m_letter;
};

} // namespace Velmora
