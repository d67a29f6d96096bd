// MovieFrameReader: decodes single frames of a movie file at millisecond positions, scaled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora {

class FormatInput;

class MovieFrameReader {
public:
    // Opens the first video stream of the file (UTF-8 path) and its decoder; null when there is none.
    // With `threads` above 1 the decoder works on that many threads (pictures come out a few later).
    static std::unique_ptr<MovieFrameReader> Open(const std::string& path, int threads = 1);
    ~MovieFrameReader();
    MovieFrameReader(const MovieFrameReader&) = delete;
    MovieFrameReader& operator=(const MovieFrameReader&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The width at the picture's display aspect (the coded width when its pixels are square).
    int DisplayWidth() const { return displayWidth_; }

    // Decodes the frame shown at `milliseconds` from the start (the last frame when the position is
    // past the end) and scales it to width x height into rows of 24-bit blue-green-red pixels,
    // `stride` bytes apart. False when no frame could be decoded.
    bool DecodeAt(uint32_t milliseconds, int width, int height, uint8_t* pixels, int stride);
    // The frame after the one decoded last, in the same way.
    bool DecodeNext(int width, int height, uint8_t* pixels, int stride);
    // Both without `pixels` decode only; the frame decoded last is then scaled by one of these.
    bool ScaleLast(int width, int height, uint8_t* pixels, int stride);
    // Into 4:2:0 planes of the movie's own (limited) range: luma `width` x `height`, each chroma plane
    // half that (rounded up). Only for pictures that are not turned (Turned()).
    bool ScaleLastToPlanes(int width, int height, uint8_t* const planes[3], const int strides[3]);
    bool Turned() const;
    // The index of the frame decoded last (0 is the first frame of the movie), -1 before any decode.
    int64_t FrameIndex() const;
    // The time stamp of the frame decoded last (stream time-base units; counted from its index where
    // the stream gives none), and how long a frame shows.
    int64_t FramePts() const;
    int64_t FrameDuration() const;
    // The time stamp DecodeAt looks for at `milliseconds`: the frame shown there is the first whose
    // display interval (its time stamp plus FrameDuration) reaches past it.
    int64_t TargetPts(uint32_t milliseconds) const;
    // Pictures for a much smaller copy from now on: an interlaced picture scaled to at most half its
    // height is scaled from its first field alone (the lines of the other field, a moment later, do
    // not comb the smaller picture), pictures are scaled by area averaging, and the decoder leaves
    // out its deblocking filters (their few pixels at the block edges are averaged away). Takes effect
    // when the decoder is opened (the next SetReduction of another value, or at once before a decode).
    void SetCopyMode(bool copy);
    // Pictures decoded from now on at 1 / 2^reduction of the full size (rounded up) in each direction,
    // where the decoder offers it and every picture stands alone (at most MaxReduction: DV, Motion
    // JPEG); a change drops the frame decoded last. False when the decoder cannot be opened again.
    bool SetReduction(int reduction);
    int MaxReduction() const;
    // Frames decoded by every reader of the process since it started (whatever their size), and those
    // decoded at their full size (no reduction).
    static int64_t DecodedFrames();
    static int64_t FullSizeDecodedFrames();

private:
    MovieFrameReader() = default;
    bool Seek(int64_t targetPts);
    bool SeekToStart();
    void ResetDecoder();
    bool ReadFrame();
    int64_t TakeFrame();
    bool Scale(int width, int height, uint8_t* pixels, int stride);
    bool OpenDecoder(int reduction);

    struct State;
    std::unique_ptr<FormatInput> input_;
    std::unique_ptr<State> state_;
    int width_ = 0;
    int height_ = 0;
    int displayWidth_ = 0;
};

} // namespace Velmora
