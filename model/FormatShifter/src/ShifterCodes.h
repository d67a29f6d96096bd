// ShifterCodes: how the converters name media to the DV format shifter - its input and output codes
// for the item's and the target's codecs, the extensions of its outputs, and the temporary output
// names of the audio converters.
#pragma once

#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItem;
class LString;
struct LMediaFormat;

// The shifter's audio code of an AUDIO_CODEC (0 none): 0 -> 5, 1 -> 6, 3 -> 7, 4 -> 8, 5 -> 9,
// 6 -> 4, 11 -> 2, 12 -> 3, 13 -> 1.
int32_t ShifterAudioCode(int codec);
// The extension of a file of that AUDIO_CODEC ("wav", "mp2", "mp3", "ac3", "pcm"); null for none.
const char16_t* ShifterAudioExtension(int codec);
// The shifter's input video code of a VIDEO_CODEC (0 none): 0 -> 1, 1 -> 2, 3..7 -> themselves.
int32_t ShifterVideoCode(int codec);

// Whether `target` is audio of `targetCodec` and the item's own format is MP3 sound (codec 6).
bool IsMp3ToAudio(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target, int targetCodec);

// A new unique "AUD" name with `extension` in the temporary folder (the name is reserved on disk);
// false when none could be made.
bool CreateAudioOutputName(const char16_t* extension, LString& path);

} // namespace Velmora
