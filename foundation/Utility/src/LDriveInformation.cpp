// LDriveInformation: a writer drive record with its medium.
#include "Utility/LDriveInformation.h"

namespace Velmora {

// The drive's identity and writable flag go to the base class; only the medium is held at this
// level.
LDriveInformation::LDriveInformation(uint32_t deviceId, const LString& letter, const LString& vendor,
                                     const LString& product, const LString& version, const LMediaInfo& media,
                                     bool writable)
    : LDriveInformationWithoutMediaInfo(deviceId, letter, vendor, product, version, writable),
      m_mediaInfo(media) {}

LDriveInformation::~LDriveInformation() = default;

// Replaces the whole record in two steps, base part first. Between them the new drive is paired
// with the old medium, so a record shared between threads needs a lock around this call.
void LDriveInformation::SetDriveInformation(uint32_t deviceId, const LString& letter, const LString& vendor,
                                            const LString& product, const LString& version,
                                            const LMediaInfo& media, bool writable) {
    SetDriveInformationOnly(deviceId, letter, vendor, product, version, writable);
    m_mediaInfo = media;
}

} // namespace Velmora
