// Our analysing MPEG decoder for transport streams: the calls the transport-stream analyzer makes,
// over our own reading of the stream's tables, video sequence headers and MPEG audio frame headers.
//
// Output records are arrays of 32-bit words: word 1 holds the record's version in its low byte, its
// fields start at word 2, a word that locates a part holds the part's offset in words from the start
// of the record holding that word, and 64-bit values are two words, high word first.
//   Segment (kAnalyzeRecordSegment), one per run of one audio mode, at its first audio packet. Parts
//   located by words 2, 3, 4. Part 2: words 6-7 the packet's position in the stream. Part 3 (version
//   0x51): words 2-3 the audio PTS, word 4 rate A and word 8 rate B (one frame lasts B / A seconds,
//   from the video frame rate), word 16 the type (2 dual channel, 1 otherwise).
//   Division (kAnalyzeRecordDivision), at the first picture and where the picture size changes. Part
//   1: word 2 the length of the header data (the PAT and PMT packets; none for the first); part 2:
//   words 4-5 the position of the packet that starts the picture; part 3: words 2-3 its PTS, words
//   11 and 12 the width and height.
// Stream information (the result of status 0): word 3 locates the record; its word 7 is the number of
// entries and word 8 locates the first. An entry has its version in word 1, type in word 2, subtype
// in word 3 and locates its body (nine words, right behind it; 0 for none) in word 4; an entry is five
// words plus its body. The video entry (type kAnalyzeRecordSegment, subtype 0x30004) holds the end
// time, the last picture's PTS plus one frame, in words 7-8 of its body.
#pragma once

#include <cstdint>

extern "C" {

constexpr uint32_t kAnalyzeRecordSegment = 0x20001;
constexpr uint32_t kAnalyzeRecordDivision = 0x20002;
constexpr uint32_t kAnalyzeVideoSubtype = 0x30004;

constexpr uint32_t kAnalyzeStatusEnd = 0;
constexpr uint32_t kAnalyzeStatusRecord = 0x11E831;
constexpr uint32_t kAnalyzeStatusDivision = 0x11E832;
constexpr uint32_t kAnalyzeStatusNeedInput = 0x11E850;

// 0 and a new handle.
__attribute__((visibility("default"))) uint32_t ulInitAnalyzeDecoder(uint32_t* handle);
__attribute__((visibility("default"))) uint32_t
ulSetAnalyzeDecodeParams(uint32_t a, uint32_t b, const uint32_t* values, uint32_t handle);
// With no data: `*length` receives how many bytes the decoder wants next. With data: takes `length`
// bytes (`*taken` receives how many); `end` 1 with no data marks the end of the stream.
__attribute__((visibility("default"))) uint32_t
ulInputAnalyzeDecodeDataWithErr(const uint8_t* data, uint32_t length, uint32_t* taken, uint32_t end,
                                uint32_t reserved, uint32_t handle);
// A status; with status 0 `*result` points to the stream information (valid until the next call).
__attribute__((visibility("default"))) uint32_t ulAnalyzeDecode(const uint32_t** result, uint32_t reserved,
                                                                uint32_t handle);
// 0 and the next record: its type, its data (division header data, or null), the record's words
// (valid until the next call) and the skip flag.
__attribute__((visibility("default"))) uint32_t
ulOutputAnalyzeDecodeDataWithErr(uint32_t* type, const uint8_t** data, const uint32_t** record,
                                 uint32_t* skip, uint32_t handle);
__attribute__((visibility("default"))) void vExitAnalyzeDecoder(uint32_t handle);
}
