// Our DV audio codec (IEC 61834 SD): 16-bit two-channel sound spread over the whole frame, and 12-bit
// non-linear channel pairs, each in one audio block (the first or the second half of the sequences),
// with the shuffling of the samples over the audio DIF blocks.
//
// The parameter block of the decoder and the encoder, seven int32:
//   [0] 1 for a 625/50 frame; [1] code A (decoding) or SMP (encoding); [2] 1 for 12-bit samples
//   (and [3] the same); [4] 1 when the sound is not two-channel; [5] the audio block (0 first, 1
//   second); [6] the samples of the frame. Two-channel 16-bit sound fills the whole frame, its first
//   channel the first half of the sequences and its second the second half; the encoder writes one
//   16-bit channel ([4] 1) into the half of block [5] alone.
#pragma once

#include <cstdint>

namespace Velmora {

constexpr int kDvAudioParameters = 7;

// Nothing to set up; 0.
int DV_AudioInit(int mode);
// Writes the block's samples to `pcm` as interleaved 16-bit pairs; 0 on success, -1 for a sample
// count the frame cannot hold. Error samples (0x8000, 0x800) decode as 0.
int DVDecodeAudio(const uint8_t* frame, int16_t* pcm, const int* parameters);
// Encodes `pcm` (interleaved pairs, the parameter block's samples) into the frame's audio samples;
// the packs are not touched. 0 on success, -1 for a sample count the frame cannot hold.
int DVEncodeAudio(uint8_t* frame, const int16_t* pcm, const int* parameters);

// The largest sample count of a pair in a frame (16-bit: 1620 / 1944; 12-bit: 1080 / 1296).
int DvAudioCapacity(bool is625, bool twelveBit);

// The 12-bit non-linear code of a 16-bit sample, and back.
uint16_t DvAudio16To12(int16_t sample);
int16_t DvAudio12To16(uint16_t code);

} // namespace Velmora
