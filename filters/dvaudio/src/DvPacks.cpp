// The pack reader and writer of SD DV frames.
#include "dvaudio/DvPacks.h"

#include <initializer_list>

namespace Velmora {

namespace {

constexpr int kVauxBlocks = 3;
// Fifteen five-byte packs follow the three ID bytes and take up bytes 3 to 77 of a VAUX block.
constexpr int kPacksPerVauxBlock = 15;
constexpr int kAudioBlocks = 9;
constexpr int kSyncBlocks = 6;

// The first byte of a pack names its kind. kPackNone fills all five bytes of an empty pack.
enum : uint8_t {
    kPackTimecode = 0x13,
    kPackAauxSource = 0x50,
    kPackAauxControl = 0x51,
    kPackAauxRecDate = 0x52,
    kPackAauxRecTime = 0x53,
    kPackVauxSource = 0x60,
    kPackVauxControl = 0x61,
    kPackVauxRecDate = 0x62,
    kPackVauxRecTime = 0x63,
    kPackNone = 0xFF,
};

// Any nonzero flag means 625 lines. The same convention holds for each `is625` integer here.
int Sequences(int is625) {
    return is625 != 0 ? 12 : 10;
}

// Does no range check: `sequence` must stay below Sequences() and `index` below 150.
const uint8_t* Block(const uint8_t* frame, int sequence, int index) {
    return frame + static_cast<size_t>(sequence) * kDifSequenceSize +
           static_cast<size_t>(index) * kDifBlockSize;
}
uint8_t* Block(uint8_t* frame, int sequence, int index) {
    return frame + static_cast<size_t>(sequence) * kDifSequenceSize +
           static_cast<size_t>(index) * kDifBlockSize;
}

// Block indices inside a sequence.
int SubcodeBlock(int k) {
    // A sequence is one header block, two subcode blocks, three VAUX blocks, then nine groups of
    // one audio and fifteen video blocks. That puts the audio blocks at 6, 22 and so on up to 134.
    return 1 + k;
}
int VauxBlock(int k) {
    return 3 + k;
}
int AudioBlock(int k) {
    return 6 + 16 * k;
}

// Skips the header byte and puts the first data byte in the lowest eight bits, whatever the byte
// order of the machine.
uint32_t Word(const uint8_t* pack) {
    return uint32_t{pack[1]} | uint32_t{pack[2]} << 8 | uint32_t{pack[3]} << 16 | uint32_t{pack[4]} << 24;
}

// A missing word also blanks the header, so a search for that kind of pack passes over it and a
// field that was missing when read is missing again after writing.
void PutPack(uint8_t* pack, uint8_t header, uint32_t word) {
    if (word == kMissingPack) {
        for (int i = 0; i < 5; ++i) {
            pack[i] = kPackNone;
        }
        return;
    }
    pack[0] = header;
    for (int i = 0; i < 4; ++i) {
        pack[1 + i] = static_cast<uint8_t>(word >> (8 * i));
    }
}

// The first match in sequence order wins; later copies are not compared with it. A pack lost from
// one sequence is thus still found in another.
uint32_t FindVauxPack(const uint8_t* frame, int is625, uint8_t header) {
    for (int s = 0; s < Sequences(is625); ++s) {
        for (int b = 0; b < kVauxBlocks; ++b) {
            const uint8_t* block = Block(frame, s, VauxBlock(b));
            for (int p = 0; p < kPacksPerVauxBlock; ++p) {
                if (block[3 + 5 * p] == header) {
                    return Word(block + 3 + 5 * p);
                }
            }
        }
    }
    return kMissingPack;
}

uint32_t FindSubcodePack(const uint8_t* frame, int is625, uint8_t header) {
    for (int s = 0; s < Sequences(is625); ++s) {
        for (int b = 0; b < 2; ++b) {
            const uint8_t* block = Block(frame, s, SubcodeBlock(b));
            for (int k = 0; k < kSyncBlocks; ++k) {
                // A sync block is eight bytes: three ID bytes, then the pack. The first 3 skips
                // the block's own ID, the second that of the sync block.
                if (block[3 + 8 * k + 3] == header) {
                    return Word(block + 3 + 8 * k + 3);
                }
            }
        }
    }
    return kMissingPack;
}

// The pack of `header` in the audio blocks of the first (audioBlock 0) or second half of the sequences.
uint32_t FindAauxPack(const uint8_t* frame, int is625, int audioBlock, uint8_t header) {
    // The halves belong to the two audio blocks: in a 625-line frame audio block 1 means sequences
    // 6 to 11. An audio block has a single pack, at byte 3.
    const int half = Sequences(is625) / 2;
    for (int s = audioBlock * half; s < (audioBlock + 1) * half; ++s) {
        for (int a = 0; a < kAudioBlocks; ++a) {
            const uint8_t* block = Block(frame, s, AudioBlock(a));
            if (block[3] == header) {
                return Word(block + 3);
            }
        }
    }
    return kMissingPack;
}

// The track number: 24 bits (the number above a blank flag) in the ID bytes of the first three sync
// blocks of the first subcode block of a sequence.
uint32_t ReadAtn(const uint8_t* frame) {
    const uint8_t* block = Block(frame, 0, SubcodeBlock(0));
    uint32_t value = 0;
    for (int k = 0; k < 3; ++k) {
        const uint8_t* id = block + 3 + 8 * k;
        // Each sync block supplies eight bits, low nibble of the first ID byte and high nibble of
        // the second: A1 2F (hex) gives 0x12. The first sync block holds the lowest bits.
        value |= uint32_t((id[0] & 0x0F) << 4 | id[1] >> 4) << (8 * k);
    }
    // Drops the blank flag in bit 0.
    return (value >> 1) & kUnknownAtn;
}

// The number rises by one per sequence, so sequence 4 stores atn + 4; ReadAtn looks at sequence 0
// and gets the base number back. Known numbers are written with a blank flag of 0.
void WriteAtn(uint8_t* frame, int is625, uint32_t atn) {
    for (int s = 0; s < Sequences(is625); ++s) {
        const uint32_t value =
            atn == kUnknownAtn ? 0xFFFFFF : (((atn + static_cast<uint32_t>(s)) & kUnknownAtn) << 1);
        for (int b = 0; b < 2; ++b) {
            uint8_t* block = Block(frame, s, SubcodeBlock(b));
            for (int k = 0; k < 3; ++k) {
                uint8_t* id = block + 3 + 8 * k;
                const auto byte = static_cast<uint8_t>(value >> (8 * k));
                // Only the middle eight bits of the two ID bytes belong to the number, so the
                // outer nibbles must be preserved.
                id[0] = static_cast<uint8_t>((id[0] & 0xF0) | byte >> 4);
                id[1] = static_cast<uint8_t>((byte & 0x0F) << 4 | (id[1] & 0x0F));
            }
        }
    }
}

// Valid for 0 to 99: 59 becomes 0x59.
uint8_t Bcd(int value) {
    return static_cast<uint8_t>((value / 10) << 4 | value % 10);
}

// Builds the same layout that Word(pack) reads, with the first argument lowest. Each argument is
// cut to eight bits.
uint32_t Word(int pc1, int pc2, int pc3, int pc4) {
    return uint32_t(pc1 & 0xFF) | uint32_t(pc2 & 0xFF) << 8 | uint32_t(pc3 & 0xFF) << 16 |
           uint32_t(pc4 & 0xFF) << 24;
}

} // namespace

// The base to which the source pack's six-bit excess is added. At 48 kHz a 525-line frame with an
// excess of 22 has 1580 + 22 = 1602 samples per channel. Unknown codes give 0.
int DvMinimumSamples(bool is625, int smp) {
    switch (smp) {
    case 0:
        return is625 ? 1896 : 1580;
    case 1:
        return is625 ? 1742 : 1452;
    case 2:
        return is625 ? 1264 : 1053;
    default:
        return 0;
    }
}

// 0 marks a code without a rate, which AUXPACKS_GetWaveInfo turns into the unusable type.
int DvSampleRate(int smp) {
    switch (smp) {
    case 0:
        return 48000;
    case 1:
        return 44100;
    case 2:
        return 32000;
    default:
        return 0;
    }
}

// A null frame or record leaves everything unwritten, the mode code included. Packs that are not
// found come back as kMissingPack. The recording date and time are taken from the VAUX blocks, not
// from the audio blocks' copies.
void AUXPACKS_GetSystemData(const uint8_t* frame, int is625, DvSystemData* data, int* audioModeCode) {
    if (frame == nullptr || data == nullptr) {
        return;
    }
    data->atn = ReadAtn(frame);
    data->timecode = FindSubcodePack(frame, is625, kPackTimecode);
    data->aauxSource1 = FindAauxPack(frame, is625, 0, kPackAauxSource);
    data->aauxControl1 = FindAauxPack(frame, is625, 0, kPackAauxControl);
    data->aauxSource2 = FindAauxPack(frame, is625, 1, kPackAauxSource);
    data->aauxControl2 = FindAauxPack(frame, is625, 1, kPackAauxControl);
    data->vauxSource = FindVauxPack(frame, is625, kPackVauxSource);
    data->vauxControl = FindVauxPack(frame, is625, kPackVauxControl);
    data->recDate = FindVauxPack(frame, is625, kPackVauxRecDate);
    data->recTime = FindVauxPack(frame, is625, kPackVauxRecTime);
    if (audioModeCode != nullptr) {
        *audioModeCode = 1;
    }
}

// Repeats the record through every sequence, so that AUXPACKS_GetSystemData finds it early and a
// lost block costs nothing. Missing fields are written as empty packs, which erases what the frame
// held there.
void AUXPACKS_SetSystemData(uint8_t* frame, int is625, const DvSystemData* data, int* audioModeCode) {
    if (frame == nullptr || data == nullptr) {
        return;
    }
    WriteAtn(frame, is625, data->atn);
    const int sequences = Sequences(is625);
    for (int s = 0; s < sequences; ++s) {
        for (int b = 0; b < 2; ++b) {
            uint8_t* block = Block(frame, s, SubcodeBlock(b));
            for (int k = 0; k < kSyncBlocks; ++k) {
                PutPack(block + 3 + 8 * k + 3, kPackTimecode, data->timecode);
            }
        }
        for (int b = 0; b < kVauxBlocks; ++b) {
            uint8_t* block = Block(frame, s, VauxBlock(b));
            // Each VAUX block gets the four packs twice, at positions 0 to 3 and 9 to 12; the
            // other positions are not touched.
            for (int first : {0, 9}) {
                PutPack(block + 3 + 5 * (first + 0), kPackVauxSource, data->vauxSource);
                PutPack(block + 3 + 5 * (first + 1), kPackVauxControl, data->vauxControl);
                PutPack(block + 3 + 5 * (first + 2), kPackVauxRecDate, data->recDate);
                PutPack(block + 3 + 5 * (first + 3), kPackVauxRecTime, data->recTime);
            }
        }
        // The AAUX packs lie in audio blocks 3 to 6 of even sequences and 0 to 3 of odd ones.
        const bool second = s >= sequences / 2;
        const int first = s % 2 == 0 ? 3 : 0;
        for (int a = 0; a < kAudioBlocks; ++a) {
            uint8_t* pack = Block(frame, s, AudioBlock(a)) + 3;
            // In odd sequences `first` is 0; in even ones blocks 0 to 2 give negative values and
            // fall to the default case.
            switch (a - first) {
            case 0:
                PutPack(pack, kPackAauxSource, second ? data->aauxSource2 : data->aauxSource1);
                break;
            case 1:
                PutPack(pack, kPackAauxControl, second ? data->aauxControl2 : data->aauxControl1);
                break;
            case 2:
                PutPack(pack, kPackAauxRecDate, data->recDate);
                break;
            case 3:
                PutPack(pack, kPackAauxRecTime, data->recTime);
                break;
            default:
                // The remaining audio blocks are blanked, so that an old pack there cannot be
                // found ahead of the new one.
                PutPack(pack, kPackNone, kMissingPack);
                break;
            }
        }
    }
    if (audioModeCode != nullptr) {
        *audioModeCode = 1;
    }
}

// Returns the problems found, limited to `mask`: 1 for a wrong type in the header block, 2 in
// subcode or VAUX blocks, 4 in audio or video blocks, 8 for a wrong sequence or block number. 0
// means none of the requested kinds; a null frame reports them all.
int AUXPACKS_CheckID(const uint8_t* frame, int is625, int mask) {
    if (frame == nullptr) {
        return mask;
    }
    int problems = 0;
    for (int s = 0; s < Sequences(is625); ++s) {
        for (int i = 0; i < 150; ++i) {
            const uint8_t* id = Block(frame, s, i);
            const int type = id[0] >> 5;
            int expected = 4;
            int number = 0;
            if (i == 0) {
                expected = 0;
            } else if (i < 3) {
                expected = 1;
                number = i - 1;
            } else if (i < 6) {
                expected = 2;
                number = i - 3;
            } else if ((i - 6) % 16 == 0) {
                expected = 3;
                number = (i - 6) / 16;
            } else {
                // Video blocks are numbered on without counting the audio blocks between them:
                // block 7 is number 0, block 23 is 15 + 1 - 1 = 15 and the last, 149, is 134.
                number = (i - 6) / 16 * 15 + (i - 6) % 16 - 1;
            }
            if (type != expected) {
                problems |= expected == 0 ? 1 : expected < 3 ? 2 : 4;
            }
            if ((id[1] >> 4) != s || id[2] != number) {
                problems |= 8;
            }
        }
    }
    return problems & mask;
}

// Describes the sound from the source packs alone, without looking at samples. Four-channel sound
// comes out as two stereo entries, which ReadWaveInfo later merges.
void AUXPACKS_GetWaveInfo(const DvSystemData* data, DvWaveInfo* info) {
    if (data == nullptr || info == nullptr) {
        return;
    }
    *info = DvWaveInfo{};
    // No first audio block, or one that says it carries no sound.
    if (data->aauxSource1 == kMissingPack || (DvPackByte(data->aauxSource1, 2) & 0x0F) == 0x0F) {
        return;
    }
    const int pc4 = DvPackByte(data->aauxSource1, 4);
    const int smp = (pc4 >> 3) & 7;
    const int qu = pc4 & 7;
    const int afSize = DvPackByte(data->aauxSource1, 1) & 0x3F;
    // Must follow the same precedence as Is625 in DvAudio.cpp, or the sample count and the
    // decoding layout would disagree.
    const bool is625 = data->vauxSource != kMissingPack ? (DvPackByte(data->vauxSource, 3) & 0x20) != 0
                                                        : (DvPackByte(data->aauxSource1, 3) & 0x20) != 0;
    const int rate = DvSampleRate(smp);
    // Accepts sixteen-bit sound (qu 0) at all three rates and twelve-bit sound (qu 1) at 32 kHz
    // only.
    if (rate == 0 || qu > 1 || (qu == 1 && smp != 2)) {
        info->type = kDvAudioUnusable;
        return;
    }
    DvWaveEntry entry;
    entry.formatTag = 1;
    entry.channels = 2;
    entry.samplesPerSecond = static_cast<uint32_t>(rate);
    entry.avgBytesPerSecond = static_cast<uint32_t>(rate) * 4;
    entry.blockAlign = 4;
    entry.bitsPerSample = 16;
    entry.samples = DvMinimumSamples(is625, smp) + afSize;
    entry.codeB = smp;
    entry.codeC = qu;
    if (qu == 0) {
        info->type = smp == 0 ? kDvAudio16Bit48k : smp == 1 ? kDvAudio16Bit44k : kDvAudio16Bit32k;
        entry.codeA = 0;
        info->count = 1;
        info->entries[0] = entry;
        return;
    }
    entry.codeA = 2;
    // The second half of the sequences counts as sound only if its source pack exists and its
    // audio mode is not 0x0F, the mark for no sound.
    const bool secondPair =
        data->aauxSource2 != kMissingPack && (DvPackByte(data->aauxSource2, 2) & 0x0F) != 0x0F;
    info->type = secondPair ? kDvAudioFourChannel : kDvAudio12BitOneBlock;
    info->count = secondPair ? 2 : 1;
    info->entries[0] = entry;
    // Filled even when `count` is 1, so readers must go by `count`.
    info->entries[1] = entry;
}

// 01:23:45 frame 10 with drop frame gives the bytes 50 C5 A3 C1 (hex), frames first. The constants
// set bits above the BCD digits, so a reader has to mask them off.
uint32_t DvTimecodePack(int hours, int minutes, int seconds, int frames, bool dropFrame) {
    return Word(Bcd(frames) | (dropFrame ? 0x40 : 0), Bcd(seconds) | 0x80, Bcd(minutes) | 0x80,
                Bcd(hours) | 0xC0);
}

uint32_t DvRecDatePack(const std::tm& date) {
    // A weekday outside 0 to 6 is stored as 7, all three bits set. It shares its byte with the
    // month, whose BCD needs only the lower five bits.
    const int week = date.tm_wday >= 0 && date.tm_wday <= 6 ? date.tm_wday : 7;
    // tm_mon counts from 0 and tm_year from 1900, so March 2024 is stored as 03 and 124 % 100 =
    // 24.
    return Word(0xFF, Bcd(date.tm_mday) | 0xC0, week << 5 | Bcd(date.tm_mon + 1), Bcd(date.tm_year % 100));
}

// The first data byte, which holds the frames in a timecode pack, stays 0xFF because std::tm has
// no frame number.
uint32_t DvRecTimePack(const std::tm& time) {
    return Word(0xFF, Bcd(time.tm_sec) | 0x80, Bcd(time.tm_min) | 0x80, Bcd(time.tm_hour) | 0xC0);
}

// Only bit 0x20 of the third byte depends on the argument; it is the bit that Is625 tests.
uint32_t DvVauxSourcePack(bool is625) {
    return Word(0xFF, 0xFF, 0xC0 | (is625 ? 0x20 : 0), 0xFF);
}

// The start flag is inverted: the top bit is 0 on the frame where a recording starts. `disp` keeps
// three bits and `bcsys` two.
uint32_t DvVauxControlPack(bool recordingStart, int disp, int bcsys) {
    return Word(0x3F, (recordingStart ? 0 : 0x80) | 0x48 | (disp & 7), 0xFC | (bcsys & 3), 0xFF);
}

// `afSize` is the excess over DvMinimumSamples, not the count itself: 1602 samples at 48 kHz in
// 525 lines need 22, stored as 0xD6. Values above 63 lose their high bits.
uint32_t DvAauxSourcePack(int afSize, bool pa, int audioMode, bool is625, int smp, int qu) {
    return Word(0xC0 | (afSize & 0x3F), (pa ? 0x10 : 0) | (audioMode & 0x0F), 0xC0 | (is625 ? 0x20 : 0),
                0x80 | (smp & 7) << 3 | (qu & 7));
}

// The start flag is inverted here as well. Mode 1 and speed 0x20 without a start give the bytes 1C
// CF A0 FF (hex).
uint32_t DvAauxControlPack(int recordingMode, int speed, bool recordingStart) {
    return Word(0x1C, (recordingStart ? 0 : 0x80) | 0x40 | (recordingMode & 7) << 3 | 0x07,
                0x80 | (speed & 0x7F), 0xFF);
}

} // namespace Velmora
