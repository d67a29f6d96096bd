// The auxiliary packs of SD DV frames (IEC 61834, 25 Mbit/s): the pack record of one frame, its
// audio description, and the reader and writer of both. A frame is 10 (525/60) or 12 (625/50) DIF
// sequences of 150 blocks of 80 bytes: a header block, two subcode blocks (six sync blocks each, a
// 5-byte pack behind a 3-byte ID), three VAUX blocks (15 packs each) and nine audio blocks (a 5-byte
// AAUX pack and 72 bytes of samples) between the 135 video blocks. The first half of the sequences
// carries the first audio block (the first channel pair), the second half the second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace Velmora {

constexpr size_t kDifBlockSize = 80;
constexpr size_t kDifSequenceSize = 150 * kDifBlockSize;
constexpr size_t kDvFrameSize525 = 10 * kDifSequenceSize; // 120000
constexpr size_t kDvFrameSize625 = 12 * kDifSequenceSize; // 144000

// A pack word: PC1 in the lowest byte, then PC2, PC3, PC4 (the pack's header byte PC0 left out).
constexpr uint32_t kMissingPack = 0xFFFFFFFF;
// The absolute track number when the frame carries none.
constexpr uint32_t kUnknownAtn = 0x7FFFFF;

// The packs of one frame, ten words; a pack the frame does not carry is kMissingPack.
struct DvSystemData {
    uint32_t atn = kUnknownAtn;           // absolute track number of the frame's first track (23 bits)
    uint32_t timecode = kMissingPack;     // subcode pack 0x13
    uint32_t aauxSource1 = kMissingPack;  // AAUX source (0x50) of the first audio block
    uint32_t aauxControl1 = kMissingPack; // AAUX source control (0x51) of the first block
    uint32_t aauxSource2 = kMissingPack;  // the same of the second audio block
    uint32_t aauxControl2 = kMissingPack;
    uint32_t vauxSource = kMissingPack;  // VAUX source (0x60)
    uint32_t vauxControl = kMissingPack; // VAUX source control (0x61)
    uint32_t recDate = kMissingPack;     // REC DATE (0x62)
    uint32_t recTime = kMissingPack;     // REC TIME (0x63)
};

// One entry of the audio description.
struct DvWaveEntry {
    uint16_t formatTag = 0; // 1: PCM
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t avgBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
    int32_t samples = 0; // samples of this frame
    int32_t codeA = 0;   // 0: 16-bit samples over the whole frame; 2: 12-bit pairs of one audio block
    int32_t codeB = 0;   // the sampling frequency code (0 48 kHz, 1 44.1 kHz, 2 32 kHz)
    int32_t codeC = 0;   // the quantisation code (0 16-bit, 1 12-bit)
};

// Audio type codes.
constexpr int32_t kDvAudioFourChannel = 0x10003; // 12-bit 32 kHz pairs in both audio blocks
constexpr int32_t kDvAudio16Bit48k = 0x100001;   // 16-bit two-channel sound
constexpr int32_t kDvAudio16Bit44k = 0x100322;
constexpr int32_t kDvAudio16Bit32k = 0x10032F;
constexpr int32_t kDvAudio12BitOneBlock = 0x10312; // 12-bit 32 kHz pair in the first block only
constexpr int32_t kDvAudioUnusable = 0x10110FFF;   // the audio packs cannot be right
constexpr int32_t kDvAudioNone = 0;                // no sound

struct DvWaveInfo {
    int32_t count = 0; // entries, 0 to 4
    int32_t type = kDvAudioNone;
    int32_t reserved = 0;
    DvWaveEntry entries[4];
};

// The pack library's operations over our own reader and writer.

// Reads the record of `frame` (kDvFrameSize625 bytes when `is625`, else kDvFrameSize525). The
// audio-mode code is always 1 (ten or twelve tracks per frame).
void AUXPACKS_GetSystemData(const uint8_t* frame, int is625, DvSystemData* data, int* audioModeCode);
// Writes the record's packs (and its track number) into the frame at the places of our layout; a
// missing pack clears its places.
void AUXPACKS_SetSystemData(uint8_t* frame, int is625, const DvSystemData* data, int* audioModeCode);
// 0 for a frame whose DIF block identifiers are in order; else bit 0 (a header block), bit 1 (a
// subcode or VAUX block), bit 2 (an audio or video block), bit 3 (a sequence number). Only the bits of
// `mask` are answered.
int AUXPACKS_CheckID(const uint8_t* frame, int is625, int mask);
// The audio description of a record.
void AUXPACKS_GetWaveInfo(const DvSystemData* data, DvWaveInfo* info);

// Building the packs of a record (the writer of test recordings and of the filters).
uint32_t DvTimecodePack(int hours, int minutes, int seconds, int frames, bool dropFrame = false);
uint32_t DvRecDatePack(const std::tm& date);
uint32_t DvRecTimePack(const std::tm& time);
// VAUX source: the system, its 50/60 bit, and STYPE 0.
uint32_t DvVauxSourcePack(bool is625);
// VAUX source control: REC ST (1: not a recording start), DISP and BCSYS.
uint32_t DvVauxControlPack(bool recordingStart, int disp, int bcsys);
// AAUX source: AF_SIZE, PA, audio mode, the system, SMP and QU.
uint32_t DvAauxSourcePack(int afSize, bool pa, int audioMode, bool is625, int smp, int qu);
// AAUX source control: REC ST, recording mode and SPEED (0x20 normal speed forward).
uint32_t DvAauxControlPack(int recordingMode, int speed, bool recordingStart = false);

// The fields of the packs.
inline int DvPackByte(uint32_t word, int pc) { // pc 1 to 4
    return static_cast<int>((word >> (8 * (pc - 1))) & 0xFF);
}
inline int DvBcd(int byte, int tensMask) {
    return ((byte >> 4) & tensMask) * 10 + (byte & 0x0F);
}
// The minimum sample count of a frame by system and SMP (IEC 61834); AF_SIZE adds to it.
int DvMinimumSamples(bool is625, int smp);
// The sampling rate of an SMP code; 0 for a code that has none.
int DvSampleRate(int smp);

} // namespace Velmora
