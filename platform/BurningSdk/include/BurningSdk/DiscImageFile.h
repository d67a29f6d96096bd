// The "Disc image file" unit: a drive whose disc is a file at a path the program chooses, for a machine
// without an optical drive as much as for one with. Once offered, the machine's drive table holds it
// beside the optical drives libburn finds and the pseudo-drives of VELMORA_BURN_DRIVES, at the last
// letter that none of them and no drive of the drive map has. Its disc is always a blank single-layer
// DVD+RW: each write makes the whole image in a file of its own beside the path and renames it over the
// path only when it is whole, so a failed or cancelled write leaves an earlier image as it was.
#pragma once

#include "BurningSdk/BurningSdk.h"

#include <cstdint>
#include <string>

namespace Velmora::BurningSdk {

// What the unit's identification reads: vendor "VELMORA", product "DISC-IMAGE", version "1.00".
inline constexpr const char* kDiscImageIdentification = "VELMORA DISC-IMAGE 1.00";
inline constexpr const char* kDiscImageVendor = "VELMORA";
inline constexpr const char* kDiscImageProduct = "DISC-IMAGE";
// The bytes of its disc: a single-layer DVD's 2 295 104 sectors.
inline constexpr uint64_t kDiscImageCapacityBytes = 2295104ull * 2048ull;

// Whether the machine's drive table holds the unit: SDK sessions opened from now on have it (or not).
// Off until a program offers it; a unit backend installed in place of the machine's drives has its own
// units only.
BURNINGSDK_API void OfferDiscImageFile(bool offered);
BURNINGSDK_API bool IsDiscImageFileOffered();

// The file the unit's next write makes (a POSIX path, UTF-8); read when the write starts, so it may be
// changed between writes. Empty: a write fails. Any thread.
BURNINGSDK_API void SetDiscImageFilePath(const std::string& path);
BURNINGSDK_API std::string GetDiscImageFilePath();

} // namespace Velmora::BurningSdk
