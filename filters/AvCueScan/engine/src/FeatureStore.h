// The feature store's sections, as the producers (audio levels, picture signatures, the cut taker)
// and the merge at the end of a recording see them.
#pragma once

#include "AvCueScanEngine/AvCueScanEngine.h"

#include <cstdint>
#include <cstdio>

namespace AvCue {

// A signature (0x01, 0x04) or level (0x02, 0x08) section: a ring of fixed-length records.
struct RecordSection {
    int32_t kind = 0;
    int32_t produced = 0;
    int32_t recordLength = 0;
    int32_t period = 0;
    int32_t reserved = 0;
    uint8_t* ring = nullptr;
    int32_t written = 0;
    int32_t capacity = 0;
    FILE* file = nullptr;
    int32_t headerCount = 0; // read from a dump header
    long room = 0; // bytes a header read leaves for the records
};

struct CutEntry {
    int32_t time;
    int32_t kind;
};

// A section of fixed entries (cuts, events): a ring with its counts and dump stream.
template <class Entry> struct EntrySection {
    Entry* ring = nullptr;
    int32_t produced = 0;
    int32_t written = 0;
    int32_t capacity = 0;
    FILE* file = nullptr;
    int32_t headerCount = 0;
    long room = 0; // bytes a header read leaves for the records
};

struct EventEntry {
    int32_t values[8]; // start ms, duration ms, kind, five more
};

using CutSection = EntrySection<CutEntry>;
using EventSection = EntrySection<EventEntry>;

struct TextSection {
    bool present = false;
    int32_t values[3] = {0, 0, 0};
    uint8_t* strings[3] = {nullptr, nullptr, nullptr};
    int32_t lengths[3] = {0, 0, 0};
    FILE* file = nullptr;
    int32_t headerLength = 0; // T of a dump header read
    long room = 0; // bytes a header read leaves for the records
};

// Level byte coding of the signature and loudness records.
uint8_t EncodeLevel(int32_t v);
int32_t DecodeLevel(uint8_t c);

// The slot of the next record of `section` (at its produced count), or null when it has no buffer;
// the producer fills it and then counts it with `++section.produced`.
uint8_t* NextRecord(RecordSection& section);

// The section of mask bit 0x01, 0x02, 0x04 or 0x08.
RecordSection& RecordSectionOf(FeatureStore* store, int32_t bit);

// How many records a ring holds of those produced (a ring keeps only its newest `capacity`).
inline int32_t Held(int32_t produced, int32_t capacity) {
    return produced < capacity ? produced : capacity;
}

} // namespace AvCue

struct FeatureStore {
    uint8_t format = 0;
    uint8_t version = 0;
    AvCue::RecordSection records[4]; // 0x01, 0x02, 0x04, 0x08
    AvCue::CutSection cuts;
    AvCue::TextSection text;
    AvCue::EventSection events;
};
