// SoundPieces: a sound stream's packets decoded and resampled in pieces on several threads, each
// piece with a decoder and a resampler of its own started a few packets early, the pieces' samples
// handed on in order. Every seam is checked: the two pieces beside it must have decoded the packets
// around it to the same samples and resampled to the same samples past it; where they differ, the
// rest is converted by one decoder and one resampler from the start, so the samples handed on are
// always those of a single decoder and resampler.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <functional>
#include <vector>

namespace Velmora {

struct SoundPieceLayout {
    int workers = 2;          // threads decoding and resampling pieces
    int packetsPerPiece = 64; // a piece's own packets
    int prerollPackets = 2;   // packets decoded before a piece's own, warming up its transforms
    int reservoirBytes = 511; // and before them as many as the bit reservoir can reach back into
};

enum class PieceOutcome {
    Pieces,     // every seam matched
    OneDecoder, // a seam differed, or the stream was too short: the rest came from one decoder
    Failed,     // the packets cannot go in pieces, or a decoder, a resampler or `write` failed
};

struct SoundPieceSource {
    std::function<AVCodecContext*()> makeDecoder;  // a fresh opened decoder of the stream
    std::function<SwrContext*()> makeResampler;    // a fresh initialised resampler to the output
    int inRate = 0;                                // the decoder's sampling rate
    int outRate = 0;                               // the resampler's
    int outChannels = 0;                           // the resampler's channels, of an interleaved
    AVSampleFormat outFormat = AV_SAMPLE_FMT_NONE; // sample format
};

// Whether a stream of fixed-size frames (`frameSize` samples) can go in pieces: more than one worker,
// packed output.
bool CanConvertInPieces(int frameSize, const SoundPieceSource& source, const SoundPieceLayout& layout);

// Reads the stream's packets with `read` (null at the end; each packet is the pieces' to free),
// decodes and resamples them (the resampler flushed at the end) and hands every output sample to
// `write` in order (interleaved samples and their count per channel). The workers start while the
// rest is read. A stream of fewer than two pieces, or whose first packet drops a whole frame or
// more, goes through one decoder.
PieceOutcome ConvertInPieces(const std::function<AVPacket*()>& read, int frameSize, const SoundPieceSource& source,
                             const SoundPieceLayout& layout, const std::function<bool(const uint8_t*, int)>& write);

} // namespace Velmora
