// LDriveInformation: a writer drive and the medium in it.
#pragma once

#include "Utility/LDriveInformationWithoutMediaInfo.h"
#include "Utility/LMediaInfo.h"
#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

// A value record. One thread at a time, or a copy.
class UTILITY_API LDriveInformation : public LDriveInformationWithoutMediaInfo {
public:
    // The drive letter as a number: 0 for A to 25 for Z, 0xFFFFFFFF when the drive has no letter.
    using DriveLetterIndex = uint32_t;

    LDriveInformation() = default;
    LDriveInformation(uint32_t deviceId, const LString& letter, const LString& vendor, const LString& product,
                      const LString& version, const LMediaInfo& media, bool writable);
    LDriveInformation(const LDriveInformation& other) = default;
    LDriveInformation& operator=(const LDriveInformation& other) = default;
    ~LDriveInformation() override;

    void SetDriveInformation(uint32_t deviceId, const LString& letter, const LString& vendor,
                             const LString& product, const LString& version, const LMediaInfo& media,
                             bool writable);
    void SetMediaInfo(const LMediaInfo& media) { m_mediaInfo = media; }
    const LMediaInfo& GetMediaInformation() const { return m_mediaInfo; }
    DriveLetterIndex GetDriveLetterIndex() const { return GetDriveLetterIndexWithoutMedia(); }

private:
    LMediaInfo m_mediaInfo;
};

} // namespace Velmora
