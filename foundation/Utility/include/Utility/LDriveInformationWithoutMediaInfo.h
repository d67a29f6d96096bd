// LDriveInformationWithoutMediaInfo: a writer drive's identity, without the medium in it.
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

// A value record. One thread at a time, or a copy.
class UTILITY_API LDriveInformationWithoutMediaInfo {
public:
    // The letter index of a drive without a letter.
    static constexpr uint32_t NO_DRIVE_LETTER = 0xFFFFFFFFu;

    // Device id 0, empty texts, writable.
    LDriveInformationWithoutMediaInfo() = default;
    LDriveInformationWithoutMediaInfo(uint32_t deviceId, const LString& letter, const LString& vendor,
                                      const LString& product, const LString& version, bool writable);
    LDriveInformationWithoutMediaInfo(const LDriveInformationWithoutMediaInfo& other) = default;
    LDriveInformationWithoutMediaInfo& operator=(const LDriveInformationWithoutMediaInfo& other) = default;
    virtual ~LDriveInformationWithoutMediaInfo();

    void SetDriveInformationOnly(uint32_t deviceId, const LString& letter, const LString& vendor,
                                 const LString& product, const LString& version, bool writable);
    void SetDeviceID(uint32_t deviceId) { m_deviceId = deviceId; }
    uint32_t GetDeviceID() const { return m_deviceId; }
    const LString& GetDriveLetter() const { return m_driveLetter; }
    const LString& GetVendorName() const { return m_vendorName; }
    const LString& GetProductName() const { return m_productName; }
    const LString& GetProductVersion() const { return m_productVersion; }
    bool IsDriveWritable() const { return m_writable; }
    // 0 for A to 25 for Z, from the letter's first character in either case; NO_DRIVE_LETTER when the
    // letter is empty or does not start with a letter A to Z.
    uint32_t GetDriveLetterIndexWithoutMedia() const;

private:
    uint32_t m_deviceId = 0;
    LString m_driveLetter;
    LString m_vendorName;
    LString m_productName;
    LString m_productVersion;
    bool m_writable = true;
};

} // namespace Velmora
