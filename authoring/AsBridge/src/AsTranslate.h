// AsTranslate: the suite's enumerations to the engine's codes and back, and the records that carry
// times and rectangles.
#pragma once

#include "AsBridge/LAsBase.h"
#include "AuthoringEngine/AsEngine.h"
#include "os/Win32Records.h"

#include <cstdint>
#include <optional>

namespace AsTranslate {

// Track types: 0, 1, 3 to 1, 2, 4; anything else has no engine code.
inline std::optional<int32_t> TrackToEngine(int type) {
    switch (type) {
    case 0: return 1;
    case 1: return 2;
    case 3: return 4;
    default: return std::nullopt;
    }
}
// Inverse of TrackToEngine for codes 1, 2 and 4. Other codes give 2, the one value from 0 to 3
// that TrackToEngine refuses, so an unknown type cannot be sent back as a known one.
inline int TrackFromEngine(int32_t code) { return code == 1 ? 0 : code == 2 ? 1 : code == 4 ? 3 : 2; }

// The pairs follow no fixed offset, so they are listed one by one; code 5 and codes outside 1 to 7
// end in 6.
inline int ProgramFromEngine(int32_t code) {
    switch (code) {
    case 1: return 4;
    case 2: return 0;
    case 3: return 1;
    case 4: return 2;
    case 6: return 5;
    case 7: return 3;
    default: return 6;
    }
}

inline int StreamFromEngine(int32_t code) { return code >= 1 && code <= 5 ? code - 1 : 5; }

// Transcode quality: 0, 1, other to 0, 32, 63; back 0 gives 0, 63 gives 2, other 1.
inline int32_t QualityToEngine(int quality) { return quality == 0 ? 0 : quality == 1 ? 32 : 63; }
inline LAsBase::TranscodeQuality QualityFromEngine(int32_t code) {
    return code == 0 ? LAsBase::TRANSCODE_QUALITY_LOW
                     : code == 63 ? LAsBase::TRANSCODE_QUALITY_HIGH : LAsBase::TRANSCODE_QUALITY_MIDDLE;
}

// Directions 0 to 2 shift up by one; 3 gives 4, and so does a value out of range.
inline int32_t NextToEngine(int next) { return next >= 0 && next <= 2 ? next + 1 : 4; }
inline int32_t ColorSetToEngine(int type) { return type >= 1 && type <= 6 ? type + 1 : 1; }

// Formats 0 to 2 become 1 to 3. The empty result lets LAsAudio::SetFormat keep the format it has
// instead of storing a guess.
inline std::optional<int32_t> AudioFormatToEngine(int format) {
    if (format < 0 || format > 2) {
        return std::nullopt;
    }
    return format + 1;
}
inline int AudioFormatFromEngine(int32_t code) { return code == 1 ? 0 : code == 2 ? 1 : 2; }

inline int32_t AlignToEngine(int align) { return align >= 1 && align <= 3 ? align + 1 : 1; }

// Codes 1 and 4 have no case of their own and share the answer 2 with unknown ones.
inline int MediaStateFromEngine(int32_t code) {
    switch (code) {
    case 2: return 0;
    case 3: return 1;
    case 5: return 3;
    case 6: return 4;
    default: return 2;
    }
}
inline int MediaTypeFromEngine(int32_t code) { return code >= 1 && code <= 13 ? code - 1 : 13; }
inline int DeviceStateFromEngine(int32_t code) { return code >= 1 && code <= 4 ? code - 1 : 4; }
inline int DeviceTypeFromEngine(int32_t code) { return code >= 1 && code <= 3 ? code - 1 : 3; }
inline int32_t EditToEngine(int edit) { return edit == 1 ? 2 : 1; }

// Buttons 0 to 15 become 1 to 16; a value outside that range becomes 4, the same code as button 3.
inline int32_t PreviewButtonToEngine(int button) { return button >= 0 && button <= 15 ? button + 1 : 4; }
inline int PreviewStateFromEngine(int32_t code) { return code >= 2 && code <= 4 ? code - 1 : 0; }
inline LAsBase::Audio PreviewAudioFromEngine(int32_t code) {
    switch (code) {
    case 1: return LAsBase::AUDIO_AC3;
    case 2: return LAsBase::AUDIO_MPEG;
    case 3: return LAsBase::AUDIO_PCM;
    default: return LAsBase::AUDIO_NONE;
    }
}

inline int32_t ApsToEngine(int aps) { return aps >= 1 && aps <= 3 ? aps : 0; }
inline int32_t CgmsToEngine(int cgms) { return cgms == 2 || cgms == 3 ? cgms : 0; }
inline int32_t Layer1DirToEngine(int direction) { return direction == 1 ? 1 : 0; }
// Layer counts and side counts both pass through here, and a value other than 2 is sent as 1.
inline int32_t CountToEngine(int count) { return count == 2 ? 2 : 1; }
inline int32_t SideToEngine(int side) { return side == 1 ? 1 : 2; }
// Keeps the low eight bits: 0x1FF is sent as 0xFF.
inline uint8_t RegionToEngine(unsigned long region) { return static_cast<uint8_t>(region & 0xFF); }

inline AS_Time Time(double seconds) { return AS_Time{1, 0, seconds}; }
// The two records order their fields differently and are filled by position, so the order here
// matters: left 10, top 20, right 110, bottom 70 becomes {20, 10, 70, 110}.
inline AS_Rect Rect(const Velmora::RECT& r) { return AS_Rect{r.top, r.left, r.bottom, r.right}; }
inline Velmora::RECT Rect(const AS_Rect& r) { return Velmora::RECT{r.left, r.top, r.right, r.bottom}; }

} // namespace AsTranslate
