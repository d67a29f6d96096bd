// LDriveInformationWithoutMediaInfo: a writer drive's identity and its letter index.
#include "Utility/LDriveInformationWithoutMediaInfo.h"

namespace Velmora {

LDriveInformationWithoutMediaInfo::LDriveInformationWithoutMediaInfo(uint32_t deviceId, const LString& letter,
                                                                     const LString& vendor,
                                                                     const LString& product,
                                                                     const LString& version, bool writable) {
    // Construction goes through the same method as a later update, so a new field has to be added
    // in one place only.
    SetDriveInformationOnly(deviceId, letter, vendor, product, version, writable);
}

LDriveInformationWithoutMediaInfo::~LDriveInformationWithoutMediaInfo() = default;

void LDriveInformationWithoutMediaInfo::SetDriveInformationOnly(uint32_t deviceId, const LString& letter,
                                                                const LString& vendor, const LString& product,
                                                                const LString& version, bool writable) {
    m_deviceId = deviceId;
    // The letter is stored as given, without a check; whether it names a drive is decided when the
    // index is asked for.
    m_driveLetter = letter;
    m_vendorName = vendor;
    m_productName = product;
    m_productVersion = version;
    m_writable = writable;
}

// Gives the zero-based place of the letter in the alphabet, looking at the first character only:
// "E:", "e" and "E:\" all give 4.
uint32_t LDriveInformationWithoutMediaInfo::GetDriveLetterIndexWithoutMedia() const {
    // This test must come before the first character is read, and a record without a letter is an
    // ordinary case, not an error.
    if (m_driveLetter.IsEmpty()) {
        return NO_DRIVE_LETTER;
    }
    // Only A to Z name a drive; arithmetic on any other first character would name a wrong one.
    const char16_t first = m_driveLetter.GetString()[0];
    // Both cases are handled separately, so "d:" and "D:" give the same index, 3.
    if (first >= u'a' && first <= u'z') {
        return static_cast<uint32_t>(first - u'a');
    }
    if (first >= u'A' && first <= u'Z') {
        return static_cast<uint32_t>(first - u'A');
    }
    // A text such as "1:" or one starting with a backslash ends up here and is treated like a
    // missing letter.
    return NO_DRIVE_LETTER;
}

} // namespace Velmora
