// The MPEG-2 encoder library's operations over libavcodec and libavformat: DV frames decoded
// (dvvideo), scaled to 4:2:0 and encoded as MPEG-2 video, 16-bit sound encoded as MPEG-1 layer II,
// both multiplexed into an MPEG-2 program stream whose bytes collect in the bitstream until the
// caller writes them out and flushes them.
//
// The parameter block of DvMpeg2Init, eight int32: [0] the kind code (0: groups of pictures with B
// pictures, 1: I and P pictures only, 3: I pictures only), [1] the video bit rate in bits per second
// (6 Mbit/s when not above 0), [2] the layout (4: interlaced coding, else progressive), [3] the
// length of a group of pictures when between 1 and 300 (else 15 for 525/60, 12 for 625/50), [4] to
// [7] not used.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Velmora {

struct DvMpeg2Bitstream;

constexpr int kDvMpeg2Parameters = 8;

// A new bitstream; 0 on success, -1 without memory.
int DvMpeg2CreateBitstream(DvMpeg2Bitstream** bitstream);
// Sets the encoders up for the frames of `firstFrame`'s system; 0 on success, -1 when a codec or the
// multiplexer cannot be made (or Init ran before).
int DvMpeg2Init(DvMpeg2Bitstream* bitstream, const uint8_t* firstFrame, const int32_t* parameters);
// Adds `samples` interleaved 16-bit samples of `channels` (1 or 2) at `rate`. The stream's sound
// takes the rate and channels of the first call; sound of another rate or channel count is added as
// silence of its length. 0 on success.
int DvMpeg2PutWave(DvMpeg2Bitstream* bitstream, const int16_t* pcm, int samples, int rate, int channels);
// Adds up to three DV frames (null ones are skipped); 0 on success, -1 when a frame cannot be decoded
// or encoded.
int DvMpeg2PutVideo(DvMpeg2Bitstream* bitstream, const uint8_t* frame1, const uint8_t* frame2,
                    const uint8_t* frame3);
// The bytes produced since the last flush.
const uint8_t* DvMpeg2Produced(const DvMpeg2Bitstream* bitstream, size_t* bytes);
// Forgets the produced bytes (after they were written).
int DvMpeg2FlushBitstream(DvMpeg2Bitstream* bitstream);
// Encodes what the encoders hold and ends the stream; its last bytes are produced. 0 on success.
int DvMpeg2Exit(DvMpeg2Bitstream* bitstream);
void DvMpeg2DestroyBitstream(DvMpeg2Bitstream* bitstream);

} // namespace Velmora
