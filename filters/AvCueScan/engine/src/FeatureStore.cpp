// The feature store: seven sections, their dump files while a recording runs, and the result file
// merged from the dumps (and an older result file) when it ends. Every integer on file is big-endian;
// every count and length read from a file is bounded by what the file holds.
#include "FeatureStore.h"

#include "BigEndian.h"
#include "VideoScanner.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace AvCue {
namespace {

// The position in this table is the section index used throughout: 0 to 3 are record rings, 4 the
// cuts, 5 the text and 6 the events. The result file stores its section lengths in the same order,
// so reordering would change the file format.
constexpr int32_t kSectionBits[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
constexpr const char* kExtensions[7] = {"zqa", "zqp", "zqv", "zqq", "zqc", "zqt", "zqe"};
// A record header is the magic plus five integers: kind, count, record length, period and a
// reserved value. The short header is the magic, a zero and a count, so the count sits at offset 8
// in both forms; FeatureStoreCloseDumps depends on that.
constexpr int kRecordHeader = 24;
constexpr int kShortHeader = 12;
// The result header holds the magic, the format and version bytes at 6 and 7, and seven section
// lengths from offset 8 to 35; the remaining bytes are written as zero.
constexpr int kResultHeader = 48;
constexpr int kEventBytes = 32;

bool Write(FILE* file, const void* data, size_t size) {
    // A size of 0 succeeds without touching the pointer, which matters because an empty section
    // has a null ring.
    return size == 0 || std::fwrite(data, 1, size, file) == size;
}

bool Write32(FILE* file, int32_t v) {
    uint8_t b[4];
    Put32(b, v);
    return Write(file, b, 4);
}

bool Read(FILE* file, void* data, size_t size) {
    return size == 0 || std::fread(data, 1, size, file) == size;
}

bool IsSignature(int index) {
    // Sections 0 and 2 take their record length from the kind; sections 1 and 3 have records of 4
    // bytes whatever the kind.
    return index == 0 || index == 2;
}

// The record length a signature section's kind gives, or -10.
int32_t SignatureLength(int32_t kind) {
    switch (kind) {
    case 0: case 1: case 128: case 129: return 130;
    case 2: case 130: return 64;
    case 3: case 131: return 32;
    default: return AVCUE_WRONG_KIND;
    }
}

int32_t PeriodOf(int32_t kind) {
    return (kind & 0x80) ? 500 : 256;
}

const char* RecordMagic(int index, int32_t kind) {
    // The magic depends on both the section and bit 0x80 of the kind, so ReadHeader can catch a
    // file whose kind and magic disagree or that belongs to the other type of section.
    const bool slow = (kind & 0x80) != 0;
    return IsSignature(index) ? (slow ? "ZQXV" : "ZQXA") : (slow ? "ZQXQ" : "ZQXP");
}

// "%s.%s" of the base and the section's extension, in a buffer of the caller's.
char* DumpPath(const char* base, int index) {
    // The 5 extra bytes are the dot, the three letters of the extension and the terminator.
    const size_t size = std::strlen(base) + 5;
    char* path = static_cast<char*>(std::malloc(size));
    if (path) {
        std::snprintf(path, size, "%s.%s", base, kExtensions[index]);
    }
    return path;
}

FILE* OpenSection(const char* base, int index, const char* mode) {
    char* path = DumpPath(base, index);
    if (path == nullptr) {
        return nullptr;
    }
    FILE* file = std::fopen(path, mode);
    std::free(path);
    return file;
}

// Takes the handle by reference and clears it, so closing the same section twice does no harm.
void CloseFile(FILE*& file) {
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}

long SizeOf(FILE* file) {
    // The read position is restored afterwards, so the header can be read straight after asking
    // for the size.
    const long here = std::ftell(file);
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size;
}

// --- Sizing.

int32_t SizeRecords(RecordSection& s, int32_t capacity) {
    std::free(s.ring);
    s.ring = nullptr;
    s.capacity = 0;
    s.produced = s.written = 0;
    if (capacity > 0) {
        s.ring = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(capacity), static_cast<size_t>(s.recordLength)));
        if (s.ring == nullptr) {
            return AVCUE_NO_MEMORY;
        }
        s.capacity = capacity;
    }
    return 0;
}

// Sizes an entry section to `capacity` entries, each `empty`.
template <class Entry> int32_t SizeEntries(EntrySection<Entry>& s, int32_t capacity, const Entry& empty) {
    std::free(s.ring);
    s.ring = nullptr;
    s.capacity = s.produced = s.written = 0;
    if (capacity > 0) {
        s.ring = static_cast<Entry*>(std::malloc(sizeof(Entry) * static_cast<size_t>(capacity)));
        if (s.ring == nullptr) {
            return AVCUE_NO_MEMORY;
        }
        // Each slot gets the caller's empty entry, whose first value is -1 for cuts and events, as
        // malloc leaves the memory undefined.
        for (int32_t i = 0; i < capacity; ++i) {
            s.ring[i] = empty;
        }
        s.capacity = capacity;
    }
    return 0;
}

constexpr CutEntry kEmptyCut = {-1, 0};
constexpr EventEntry kEmptyEvent = {{-1, 0, 0, 0, 0, 0, 0, 0}};

int32_t SizeCuts(CutSection& s, int32_t capacity) {
    return SizeEntries(s, capacity, kEmptyCut);
}

int32_t SizeEvents(EventSection& s, int32_t capacity) {
    return SizeEntries(s, capacity, kEmptyEvent);
}

void FreeText(TextSection& t) {
    for (int i = 0; i < 3; ++i) {
        std::free(t.strings[i]);
        t.strings[i] = nullptr;
        t.lengths[i] = 0;
    }
    t.present = false;
}

// The old strings are freed and their lengths cleared before `lengths` is read, so the caller must
// not pass the section's own array. Any failure leaves the section absent, not half sized.
int32_t SizeText(TextSection& t, const int32_t lengths[3]) {
    FreeText(t);
    for (int i = 0; i < 3; ++i) {
        // The extra zero byte terminates each string and makes a string of length 0 still get a
        // real allocation.
        t.strings[i] = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(lengths[i]) + 1, 1));
        if (t.strings[i] == nullptr) {
            FreeText(t);
            return AVCUE_NO_MEMORY;
        }
        t.lengths[i] = lengths[i];
    }
    t.present = true;
    return 0;
}

int32_t TextLength(const TextSection& t) {
    // The 24 bytes are the three values and the three lengths that precede the strings; the short
    // header is not included.
    return 24 + t.lengths[0] + t.lengths[1] + t.lengths[2];
}

// --- Writing section images (a dump's header and records).

bool WriteRecordHeader(FILE* f, int index, const RecordSection& s, int32_t count) {
    return Write(f, RecordMagic(index, s.kind), 4) && Write32(f, s.kind) && Write32(f, count) &&
           Write32(f, s.recordLength) && Write32(f, s.period) && Write32(f, s.reserved);
}

bool WriteShortHeader(FILE* f, const char* magic, int32_t count) {
    return Write(f, magic, 4) && Write32(f, 0) && Write32(f, count);
}

// Records `from` .. `to` - 1 of a ring (the caller keeps them among those held).
bool WriteRecords(FILE* f, const RecordSection& s, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
        // Indexes count records since the section was sized, and the modulo turns them into slots.
        // That lets a range run across the wrap of the ring without special handling.
        if (!Write(f, s.ring + static_cast<size_t>(i % s.capacity) * static_cast<size_t>(s.recordLength),
                   static_cast<size_t>(s.recordLength))) {
            return false;
        }
    }
    return true;
}

bool WriteCuts(FILE* f, const CutSection& s, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
        const CutEntry& e = s.ring[i % s.capacity];
        // A cut takes four bytes: the kind in the upper half of the first, then 24 bits of time.
        // Kind 3 at 70000 (0x011170) becomes 30 01 11 70. Higher bits of either value are dropped,
        // so times from 16777216 on do not survive the file.
        const uint32_t time = static_cast<uint32_t>(e.time) & 0xFFFFFFu;
        const uint8_t b[4] = {static_cast<uint8_t>((e.kind & 15) << 4), static_cast<uint8_t>(time >> 16),
                              static_cast<uint8_t>(time >> 8), static_cast<uint8_t>(time)};
        if (!Write(f, b, 4)) {
            return false;
        }
    }
    return true;
}

bool WriteEvents(FILE* f, const EventSection& s, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
        for (int32_t v : s.ring[i % s.capacity].values) {
            if (!Write32(f, v)) {
                return false;
            }
        }
    }
    return true;
}

bool WriteText(FILE* f, const TextSection& t) {
    // For text, the field that holds a count in the other short headers holds the body length in
    // bytes.
    bool ok = Write(f, "ZQXT", 4) && Write32(f, 0) && Write32(f, TextLength(t));
    for (int i = 0; i < 3 && ok; ++i) {
        ok = Write32(f, t.values[i]);
    }
    for (int i = 0; i < 3 && ok; ++i) {
        ok = Write32(f, t.lengths[i]);
    }
    for (int i = 0; i < 3 && ok; ++i) {
        ok = Write(f, t.strings[i], static_cast<size_t>(t.lengths[i]));
    }
    return ok;
}

// The number of records of section `index` the result file carries (0: the section is empty).
int32_t HeldCount(const FeatureStore* store, int index) {
    if (index < 4) {
        const RecordSection& s = store->records[index];
        // Once a ring has wrapped, the number held is what can be written, not the number ever
        // produced.
        return s.ring ? Held(s.produced, s.capacity) : 0;
    }
    if (index == 4) {
        return store->cuts.ring ? Held(store->cuts.produced, store->cuts.capacity) : 0;
    }
    if (index == 5) {
        return store->text.present ? 1 : 0;
    }
    return store->events.ring ? Held(store->events.produced, store->events.capacity) : 0;
}

// The result file header is filled from this before any section is written, so it must agree byte
// for byte with WriteImage: 10 cuts give 10 x 4 + 12 = 52. A reader rejects a section whose length
// does not match.
int32_t ImageLength(const FeatureStore* store, int index) {
    const int32_t count = HeldCount(store, index);
    if (count == 0) {
        return 0;
    }
    if (index < 4) {
        return count * store->records[index].recordLength + kRecordHeader;
    }
    if (index == 4) {
        return count * 4 + kShortHeader;
    }
    if (index == 5) {
        return TextLength(store->text) + kShortHeader;
    }
    return count * kEventBytes + kShortHeader;
}

bool WriteImage(FILE* f, const FeatureStore* store, int index) {
    const int32_t count = HeldCount(store, index);
    if (index < 4) {
        const RecordSection& s = store->records[index];
        // The range covers the newest `count` records, oldest first, so a wrapped ring comes out
        // in time order.
        return WriteRecordHeader(f, index, s, count) && WriteRecords(f, s, s.produced - count, s.produced);
    }
    if (index == 4) {
        return WriteShortHeader(f, "ZQXC", count) &&
               WriteCuts(f, store->cuts, store->cuts.produced - count, store->cuts.produced);
    }
    if (index == 5) {
        return WriteText(f, store->text);
    }
    return WriteShortHeader(f, "ZQXE", count) &&
           WriteEvents(f, store->events, store->events.produced - count, store->events.produced);
}

int32_t IndexOfBit(int32_t bit) {
    for (int i = 0; i < 7; ++i) {
        // The match is exact, so a mask with several bits set gives -1.
        if (kSectionBits[i] == bit) {
            return i;
        }
    }
    return -1;
}

// Returns the handle itself, not a copy, so that callers can open, close and clear it in place.
FILE*& FileOf(FeatureStore* store, int index) {
    if (index < 4) {
        return store->records[index].file;
    }
    if (index == 4) {
        return store->cuts.file;
    }
    if (index == 5) {
        return store->text.file;
    }
    return store->events.file;
}

long& RoomOf(FeatureStore* store, int index) {
    if (index < 4) {
        return store->records[index].room;
    }
    if (index == 4) {
        return store->cuts.room;
    }
    if (index == 5) {
        return store->text.room;
    }
    return store->events.room;
}

// --- Reading section images. `limit` is how many bytes the image may take from the file's position.

// Reads and checks the header of section `index`; `limit` is what the image may take from here, so
// what its records may take is noted for ReserveSection to bound the count by.
int32_t ReadHeader(FILE* f, FeatureStore* store, int index, long limit) {
    uint8_t h[kRecordHeader];
    const int size = index < 4 ? kRecordHeader : kShortHeader;
    if (limit < size || !Read(f, h, static_cast<size_t>(size))) {
        return AVCUE_FILE;
    }
    // The room is kept in the section because the count is checked later, in ReserveSection, when
    // the header has already been consumed.
    RoomOf(store, index) = limit - size;
    if (index < 4) {
        RecordSection& s = store->records[index];
        const int32_t kind = Get32(h + 4);
        if (std::memcmp(h, RecordMagic(index, kind), 4) != 0) {
            return AVCUE_WRONG_MAGIC;
        }
        // The length in the file is not used on its own: it must equal the one implied by the
        // kind, since the ring slots are sized by it.
        const int32_t length = IsSignature(index) ? SignatureLength(kind) : 4;
        if (length < 0 || Get32(h + 12) != length) {
            return AVCUE_WRONG_KIND;
        }
        // The record fields are stored only after the magic, kind and length have passed, so a
        // rejected header leaves the previous ones in place.
        s.kind = kind;
        s.recordLength = length;
        s.period = Get32(h + 16);
        s.reserved = Get32(h + 20);
        s.headerCount = Get32(h + 8);
        return 0;
    }
    static constexpr const char* kMagic[3] = {"ZQXC", "ZQXT", "ZQXE"};
    if (std::memcmp(h, kMagic[index - 4], 4) != 0) {
        return AVCUE_WRONG_MAGIC;
    }
    const int32_t count = Get32(h + 8);
    if (index == 4) {
        store->cuts.headerCount = count;
    } else if (index == 5) {
        store->text.headerLength = count;
    } else {
        store->events.headerCount = count;
    }
    return 0;
}

// Sizes section `index` to the count of the header read, which the bytes behind the header must hold.
int32_t ReserveSection(FeatureStore* store, int index) {
    const long room = RoomOf(store, index);
    // Bounding the count by the bytes present stops a damaged header from causing a huge
    // allocation: 1000 records of 32 bytes need 32000 bytes of room. The product is taken in 64
    // bits so that it cannot wrap and pass.
    const auto fits = [room](int32_t count, int32_t length) {
        return count >= 0 && static_cast<int64_t>(count) * length <= room;
    };
    if (index < 4) {
        RecordSection& s = store->records[index];
        return fits(s.headerCount, s.recordLength) ? SizeRecords(s, s.headerCount) : AVCUE_FILE;
    }
    if (index == 4) {
        return fits(store->cuts.headerCount, 4) ? SizeCuts(store->cuts, store->cuts.headerCount) : AVCUE_FILE;
    }
    if (index == 6) {
        return fits(store->events.headerCount, kEventBytes) ? SizeEvents(store->events, store->events.headerCount)
                                                            : AVCUE_FILE;
    }
    // The text section is sized by its body, whose lengths come with it.
    return store->text.headerLength >= 24 && fits(store->text.headerLength, 1) ? 0 : AVCUE_FILE;
}

// Reads the records of section `index` after its header (sized by ReserveSection).
int32_t ReadBody(FILE* f, FeatureStore* store, int index) {
    if (index < 4) {
        RecordSection& s = store->records[index];
        // A positive count without a ring means ReserveSection has not run for this header.
        if (s.headerCount > 0 && s.ring == nullptr) {
            return AVCUE_NO_BUFFER;
        }
        if (!Read(f, s.ring, static_cast<size_t>(s.headerCount) * static_cast<size_t>(s.recordLength))) {
            return AVCUE_FILE;
        }
        // The section now looks like a ring exactly full and already flushed. Its capacity equals
        // its count, so one more record would overwrite the oldest unless the ring is enlarged
        // first.
        s.produced = s.written = s.headerCount;
        return 0;
    }
    if (index == 4) {
        CutSection& s = store->cuts;
        if (s.headerCount > 0 && s.ring == nullptr) {
            return AVCUE_NO_BUFFER;
        }
        for (int32_t i = 0; i < s.headerCount; ++i) {
            uint8_t b[4];
            if (!Read(f, b, 4)) {
                return AVCUE_FILE;
            }
            // The inverse of WriteCuts: the time comes back from 24 bits and is never negative,
            // and the lower half of the first byte is ignored.
            s.ring[i] = {static_cast<int32_t>((uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3]), b[0] >> 4};
        }
        s.produced = s.written = s.headerCount;
        return 0;
    }
    if (index == 6) {
        EventSection& s = store->events;
        if (s.headerCount > 0 && s.ring == nullptr) {
            return AVCUE_NO_BUFFER;
        }
        for (int32_t i = 0; i < s.headerCount; ++i) {
            uint8_t b[kEventBytes];
            if (!Read(f, b, kEventBytes)) {
                return AVCUE_FILE;
            }
            for (int v = 0; v < 8; ++v) {
                s.ring[i].values[v] = Get32(b + 4 * v);
            }
        }
        s.produced = s.written = s.headerCount;
        return 0;
    }
    TextSection& t = store->text;
    uint8_t b[24];
    if (!Read(f, b, 24)) {
        return AVCUE_FILE;
    }
    int32_t lengths[3];
    int64_t total = 24;
    for (int i = 0; i < 3; ++i) {
        lengths[i] = Get32(b + 12 + 4 * i);
        total += lengths[i];
        // Each length is checked on its own because a negative one could cancel a large one and
        // still give the right total.
        if (lengths[i] < 0) {
            return AVCUE_FILE;
        }
    }
    // The header length was already bounded by the room in the file, so demanding equality here
    // bounds all three allocations too.
    if (total != t.headerLength) {
        return AVCUE_FILE;
    }
    if (const int32_t sized = SizeText(t, lengths); sized < 0) {
        return sized;
    }
    for (int i = 0; i < 3; ++i) {
        t.values[i] = Get32(b + 4 * i);
        if (!Read(f, t.strings[i], static_cast<size_t>(lengths[i]))) {
            FreeText(t);
            return AVCUE_FILE;
        }
    }
    return 0;
}

void InitStore(FeatureStore* store) {
    for (int i = 0; i < 4; ++i) {
        RecordSection& s = store->records[i];
        // The first two sections start as kind 3 and the other two as kind 130. Section 0 thus has
        // 32-byte records and section 2 has 64-byte ones, with periods of 256 and 500.
        s.kind = i < 2 ? 3 : 130;
        s.recordLength = IsSignature(i) ? SignatureLength(s.kind) : 4;
        s.period = PeriodOf(s.kind);
    }
}

// Releases what the store owns but not the store itself; FeatureStoreDestroy frees that
// afterwards.
void FreeStore(FeatureStore* store) {
    for (int i = 0; i < 7; ++i) {
        CloseFile(FileOf(store, i));
    }
    for (RecordSection& s : store->records) {
        std::free(s.ring);
        s.ring = nullptr;
    }
    std::free(store->cuts.ring);
    std::free(store->events.ring);
    store->cuts.ring = nullptr;
    store->events.ring = nullptr;
    FreeText(store->text);
}

FeatureStore* NewStore() {
    // The memory comes from calloc because FeatureStoreDestroy returns it with std::free; using
    // plain new here would mismatch the two.
    void* memory = std::calloc(1, sizeof(FeatureStore));
    if (memory == nullptr) {
        return nullptr;
    }
    FeatureStore* store = new (memory) FeatureStore();
    InitStore(store);
    return store;
}

// A deep copy of section `index` of `source` into `target` (the records held, oldest first).
int32_t CopySection(FeatureStore* target, const FeatureStore* source, int index) {
    // The target must be a different store from the source, since sizing a target section frees
    // its ring before anything is copied.
    const int32_t count = HeldCount(source, index);
    if (index < 4) {
        const RecordSection& from = source->records[index];
        RecordSection& to = target->records[index];
        // The layout fields go first because SizeRecords allocates by the record length.
        to.kind = from.kind;
        to.recordLength = from.recordLength;
        to.period = from.period;
        to.reserved = from.reserved;
        if (const int32_t sized = SizeRecords(to, count); sized < 0) {
            return sized;
        }
        for (int32_t i = 0; i < count; ++i) {
            // Unrolls the ring: with 12 produced in a capacity of 10, the copy starts at slot 2
            // and lands at slot 0 of the target.
            const int32_t at = (from.produced - count + i) % from.capacity;
            std::memcpy(to.ring + static_cast<size_t>(i) * static_cast<size_t>(to.recordLength),
                        from.ring + static_cast<size_t>(at) * static_cast<size_t>(from.recordLength),
                        static_cast<size_t>(to.recordLength));
        }
        to.produced = to.written = count;
    } else if (index == 4) {
        if (const int32_t sized = SizeCuts(target->cuts, count); sized < 0) {
            return sized;
        }
        for (int32_t i = 0; i < count; ++i) {
            target->cuts.ring[i] = source->cuts.ring[(source->cuts.produced - count + i) % source->cuts.capacity];
        }
        target->cuts.produced = target->cuts.written = count;
    } else if (index == 5) {
        if (const int32_t sized = SizeText(target->text, source->text.lengths); sized < 0) {
            return sized;
        }
        for (int i = 0; i < 3; ++i) {
            target->text.values[i] = source->text.values[i];
            std::memcpy(target->text.strings[i], source->text.strings[i], static_cast<size_t>(source->text.lengths[i]));
        }
    } else {
        if (const int32_t sized = SizeEvents(target->events, count); sized < 0) {
            return sized;
        }
        for (int32_t i = 0; i < count; ++i) {
            target->events.ring[i] =
                source->events.ring[(source->events.produced - count + i) % source->events.capacity];
        }
        target->events.produced = target->events.written = count;
    }
    return 0;
}

} // namespace

// Packs a level into a byte in four segments with steps of 1, 4, 16 and 64, so small levels keep
// the finest resolution. A level of 100 becomes 64 + 36 / 4 = 73. Negative levels give 0.
uint8_t EncodeLevel(int32_t v) {
    if (v < 0) {
        return 0;
    }
    if (v < 64) {
        return static_cast<uint8_t>(v);
    }
    if (v < 320) {
        return static_cast<uint8_t>(64 + (v - 64) / 4);
    }
    if (v < 1344) {
        return static_cast<uint8_t>(128 + (v - 320) / 16);
    }
    // Levels are capped at 5375, which gives code 254; 255 is never produced.
    const int32_t c = 192 + ((v < 5375 ? v : 5375) - 1344) / 64;
    return static_cast<uint8_t>(c < 254 ? c : 254);
}

int32_t DecodeLevel(uint8_t c) {
    static constexpr int32_t kBase[4] = {0, 64, 320, 1344};
    static constexpr int32_t kStep[4] = {1, 4, 16, 64};
    const int q = c / 64;
    // Half a step is added to land in the middle of the coded interval: code 73 gives 64 + 9 x 4 +
    // 2 = 102 for an original 100. Codes below 64 decode exactly.
    return kBase[q] + (c % 64) * kStep[q] + kStep[q] / 2;
}

uint8_t* NextRecord(RecordSection& s) {
    if (s.ring == nullptr || s.capacity <= 0) {
        return nullptr;
    }
    // Hands out the slot of the next record without advancing `produced`, so repeated calls give
    // the same slot until that counter moves. On a full ring this is the oldest record, and its
    // old bytes are still there. An unsized section gives null.
    return s.ring + static_cast<size_t>(s.produced % s.capacity) * static_cast<size_t>(s.recordLength);
}

RecordSection& RecordSectionOf(FeatureStore* store, int32_t bit) {
    // The bit must be one of the first four section bits, because the index is used on the record
    // array directly.
    return store->records[IndexOfBit(bit)];
}

} // namespace AvCue

using namespace AvCue;

extern "C" {

int32_t FeatureStoreCreate(FeatureStore** store) {
    if (store == nullptr) {
        return AVCUE_MISSING;
    }
    *store = NewStore();
    return *store ? 0 : AVCUE_NO_MEMORY;
}

// Sizes just the sections named in the mask, all with the same capacity; text has no capacity and
// starts as three strings of one zero byte. On a failed allocation the sections already sized stay
// so until the store is destroyed.
int32_t FeatureStoreInit(FeatureStore* store, int32_t capacity, int32_t mask) {
    if (store == nullptr || capacity <= 0) {
        return AVCUE_MISSING;
    }
    store->format = 0;
    store->version = 19;
    for (int i = 0; i < 7; ++i) {
        if ((mask & kSectionBits[i]) == 0) {
            continue;
        }
        int32_t sized = 0;
        if (i < 4) {
            sized = SizeRecords(store->records[i], capacity);
        } else if (i == 4) {
            sized = SizeCuts(store->cuts, capacity);
        } else if (i == 5) {
            const int32_t one[3] = {1, 1, 1};
            sized = SizeText(store->text, one);
        } else {
            sized = SizeEvents(store->events, capacity);
        }
        if (sized < 0) {
            return sized;
        }
    }
    return 0;
}

int32_t FeatureStoreOpenDumps(const char* base, FeatureStore* store, int32_t mask) {
    if (store == nullptr || base == nullptr) {
        return AVCUE_MISSING;
    }
    for (int i = 0; i < 7; ++i) {
        if ((mask & kSectionBits[i]) == 0) {
            continue;
        }
        FILE*& file = FileOf(store, i);
        // Events and text may be reopened, which starts their dump afresh. For the other sections
        // an open file is an error, because the mode below truncates and would discard what has
        // been dumped.
        if (file && i == 6) {
            CloseFile(file);
        } else if (file && i != 5) {
            return AVCUE_FILE;
        }
        CloseFile(file);
        file = OpenSection(base, i, "wb+");
        if (file == nullptr) {
            return AVCUE_FILE;
        }
        bool ok = true;
        if (i < 4) {
            // The count starts at 0 and is filled in by FeatureStoreCloseDumps. Until then the
            // header on disk announces no records, however many follow it.
            ok = WriteRecordHeader(file, i, store->records[i], 0);
        } else if (i == 4) {
            ok = WriteShortHeader(file, "ZQXC", 0);
        } else if (i == 5) {
            // Without text the dump stays empty. FeatureStoreReadDumpHeaders then finds no header
            // in it and treats the section as not found.
            ok = !store->text.present || WriteText(file, store->text);
        } else {
            ok = WriteShortHeader(file, "ZQXE", 0);
        }
        if (!ok || std::fflush(file) != 0) {
            return AVCUE_FILE;
        }
    }
    return 0;
}

// A section that fails does not stop the others: the error is remembered and the loop goes on, so
// one bad file costs as little data as possible.
int32_t FeatureStoreFlush(FeatureStore* store, int32_t mask) {
    if (store == nullptr) {
        return AVCUE_MISSING;
    }
    int32_t result = 0;
    for (int i = 0; i < 7; ++i) {
        if ((mask & kSectionBits[i]) == 0) {
            continue;
        }
        FILE* file = FileOf(store, i);
        if (file == nullptr) {
            result = AVCUE_FILE;
            continue;
        }
        // The records not yet written that the ring still holds; a failed write leaves them unwritten.
        const auto append = [file](auto& s, auto write) {
            if (s.ring == nullptr) {
                return true;
            }
            // Starts at the first unwritten record or the oldest one held, whichever is later.
            // With 100 written, 400 produced and a capacity of 256 it starts at 144, since the
            // slots of the earlier ones have been reused.
            const int32_t from = s.written > s.produced - s.capacity ? s.written : s.produced - s.capacity;
            if (!write(file, s, from, s.produced)) {
                return false;
            }
            s.written = s.produced;
            return true;
        };
        bool ok = true;
        if (i < 4) {
            ok = append(store->records[i], WriteRecords);
        } else if (i == 4) {
            ok = append(store->cuts, WriteCuts);
        } else if (i == 5) {
            // Text is one body, not a growing list, so each flush rewrites it from the start of
            // the file.
            ok = !store->text.present || (std::fseek(file, 0, SEEK_SET) == 0 && WriteText(file, store->text));
        } else {
            ok = append(store->events, WriteEvents);
        }
        // The flush hands the buffered bytes to the system now, so a write error shows up here and
        // not only at closing.
        if (!ok || std::fflush(file) != 0) {
            result = AVCUE_FILE;
        }
    }
    return result;
}

// Drains the scanner until it reports no further cut with a negative index. The store is checked
// first, so without a cut ring nothing is taken from the scanner. Returns 2 when at least one cut
// was moved and 0 when none was.
int32_t FeatureStoreTakeCuts(FeatureStore* store, VideoScanner* scanner) {
    if (store == nullptr || scanner == nullptr) {
        return AVCUE_MISSING;
    }
    CutSection& s = store->cuts;
    if (s.ring == nullptr || s.capacity <= 0) {
        return AVCUE_MISSING;
    }
    int32_t moved = 0;
    for (int32_t index = VideoScannerNextCut(scanner); index >= 0; index = VideoScannerNextCut(scanner)) {
        // The write wraps, so more cuts than the capacity between two flushes replace the oldest
        // ones.
        s.ring[s.produced % s.capacity] = {VideoScannerThumbnailTime(scanner, index),
                                           VideoScannerThumbnailValue(scanner, index)};
        ++s.produced;
        ++moved;
    }
    return moved > 0 ? 2 : 0;
}

int32_t FeatureStoreCloseDumps(FeatureStore* store, int32_t mask) {
    if (store == nullptr) {
        return AVCUE_MISSING;
    }
    int32_t result = 0;
    for (int i = 0; i < 7; ++i) {
        FILE*& file = FileOf(store, i);
        if ((mask & kSectionBits[i]) == 0 || file == nullptr) {
            continue;
        }
        // Text is left out because its header holds a byte length that is already right; writing a
        // count there would corrupt it.
        if (i != 5) {
            const int32_t written = i < 4 ? store->records[i].written
                                          : (i == 4 ? store->cuts.written : store->events.written);
            // Offset 8 is the count field that was written as 0 when the dump was opened.
            if (std::fseek(file, 8, SEEK_SET) != 0 || !Write32(file, written) || std::fseek(file, 0, SEEK_END) != 0) {
                result = AVCUE_FILE;
            }
        }
        // Closing can still fail while writing out buffered data, so its result counts. The handle
        // is cleared either way, since it may not be used after fclose even when that fails.
        if (std::fclose(file) != 0) {
            result = AVCUE_FILE;
        }
        file = nullptr;
    }
    return result;
}

int32_t FeatureStoreRemoveDumps(const char* base, int32_t mask) {
    if (base == nullptr) {
        return AVCUE_MISSING;
    }
    for (int i = 0; i < 7; ++i) {
        if (mask & kSectionBits[i]) {
            char* path = DumpPath(base, i);
            if (path == nullptr) {
                return AVCUE_NO_MEMORY;
            }
            // The result is ignored on purpose of the return value: a dump that does not exist is
            // not an error here.
            std::remove(path);
            std::free(path);
        }
    }
    return 0;
}

int32_t FeatureStoreDestroy(FeatureStore** store) {
    if (store == nullptr || *store == nullptr) {
        return AVCUE_MISSING;
    }
    // The contents go before the struct that points to them, and the caller's pointer is cleared
    // so that a second call returns AVCUE_MISSING.
    FreeStore(*store);
    std::free(*store);
    *store = nullptr;
    return 0;
}

// First of the reading steps, followed by FeatureStoreReserve, FeatureStoreReadDumpBodies and
// FeatureStoreCloseReaders. Each file found is left open just behind its header, which is where
// the body reader continues. A missing or malformed dump is no error; its bit is simply absent
// from the returned mask.
int32_t FeatureStoreReadDumpHeaders(const char* base, FeatureStore* store, int32_t mask) {
    if (store == nullptr || base == nullptr) {
        return AVCUE_MISSING;
    }
    int32_t found = 0;
    for (int i = 0; i < 7; ++i) {
        if ((mask & kSectionBits[i]) == 0) {
            continue;
        }
        FILE*& file = FileOf(store, i);
        CloseFile(file);
        file = OpenSection(base, i, "rb");
        if (file == nullptr) {
            continue;
        }
        const long size = SizeOf(file);
        if (size < 0 || ReadHeader(file, store, i, size) < 0) {
            CloseFile(file);
            continue;
        }
        found |= kSectionBits[i];
    }
    return found;
}

// Pass the mask returned by the header step. A text section whose header was not read has length
// 0, below the required 24, and would fail the whole call.
int32_t FeatureStoreReserve(FeatureStore* store, int32_t mask) {
    if (store == nullptr) {
        return AVCUE_MISSING;
    }
    for (int i = 0; i < 7; ++i) {
        if (mask & kSectionBits[i]) {
            if (const int32_t r = ReserveSection(store, i); r < 0) {
                return r;
            }
        }
    }
    return 0;
}

int32_t FeatureStoreReadDumpBodies(FeatureStore* store, int32_t mask) {
    if (store == nullptr) {
        return AVCUE_MISSING;
    }
    for (int i = 0; i < 7; ++i) {
        if ((mask & kSectionBits[i]) == 0) {
            continue;
        }
        FILE*& file = FileOf(store, i);
        if (file == nullptr) {
            return AVCUE_FILE;
        }
        if (const int32_t r = ReadBody(file, store, i); r < 0) {
            // Only the file that failed is closed here; the others remain open until
            // FeatureStoreCloseReaders.
            CloseFile(file);
            return r;
        }
    }
    return 0;
}

int32_t FeatureStoreCloseReaders(FeatureStore* store, int32_t mask) {
    if (store == nullptr) {
        return AVCUE_MISSING;
    }
    for (int i = 0; i < 7; ++i) {
        if (mask & kSectionBits[i]) {
            CloseFile(FileOf(store, i));
        }
    }
    return 0;
}

int32_t FeatureStoreReadResultFile(const char* base, FeatureStore* store, int32_t mask) {
    if (store == nullptr || base == nullptr) {
        return AVCUE_MISSING;
    }
    const size_t size = std::strlen(base) + 5;
    char* path = static_cast<char*>(std::malloc(size));
    if (path == nullptr) {
        return AVCUE_NO_MEMORY;
    }
    std::snprintf(path, size, "%s.zqf", base);
    FILE* file = std::fopen(path, "rb");
    std::free(path);
    if (file == nullptr) {
        return AVCUE_FILE;
    }
    // Holds either a negative error or the bits of the sections read so far, which is why the loop
    // condition tests its sign.
    int32_t result = 0;
    uint8_t h[kResultHeader];
    const long fileSize = SizeOf(file);
    if (fileSize < kResultHeader || !Read(file, h, kResultHeader)) {
        result = AVCUE_FILE;
    } else if (std::memcmp(h, "ZQXF", 4) != 0) {
        result = AVCUE_WRONG_MAGIC;
    } else if (h[6] != 0) {
        result = AVCUE_WRONG_FORMAT;
    } else {
        store->format = h[6];
        store->version = h[7];
        // The lengths are summed in 64 bits and checked against the file size before any section
        // is read, so seven large values cannot wrap to a plausible total.
        int64_t total = kResultHeader;
        for (int i = 0; i < 7; ++i) {
            const int32_t length = Get32(h + 8 + 4 * i);
            total += length;
            if (length < 0 || total > fileSize) {
                result = AVCUE_FILE;
            }
        }
        for (int i = 0; i < 7 && result >= 0; ++i) {
            const int32_t length = Get32(h + 8 + 4 * i);
            if (length == 0) {
                continue;
            }
            if ((mask & kSectionBits[i]) == 0) {
                // An unwanted section must still be stepped over, as the sections follow one
                // another with no offsets stored.
                if (std::fseek(file, length, SEEK_CUR) != 0) {
                    result = AVCUE_FILE;
                }
                continue;
            }
            const long start = std::ftell(file);
            // The limit is the section's own length, not the rest of the file, so a wrong count
            // cannot make one section read into the next.
            int32_t r = ReadHeader(file, store, i, length);
            if (r >= 0) {
                r = ReserveSection(store, i);
            }
            if (r >= 0) {
                r = ReadBody(file, store, i);
            }
            // The section's length names exactly its header and records.
            if (r >= 0 && std::ftell(file) - start != length) {
                r = AVCUE_FILE;
            }
            if (r < 0) {
                result = r;
            } else {
                result |= kSectionBits[i];
            }
        }
    }
    std::fclose(file);
    return result;
}

int32_t FeatureStoreCopySections(FeatureStore* target, const FeatureStore* source, int32_t mask) {
    if (target == nullptr || source == nullptr) {
        return AVCUE_MISSING;
    }
    for (int i = 0; i < 7; ++i) {
        // An empty source section is passed over, so the target keeps what it had. In
        // FeatureStoreFinalize this preserves the section of the older result when the new dump
        // has no records.
        if ((mask & kSectionBits[i]) && HeldCount(source, i) > 0) {
            if (const int32_t r = CopySection(target, source, i); r < 0) {
                return r;
            }
        }
    }
    return 0;
}

int32_t FeatureStoreWriteResultFile(const char* base, const FeatureStore* store, int32_t mask) {
    if (store == nullptr || base == nullptr) {
        return AVCUE_MISSING;
    }
    uint8_t h[kResultHeader] = {};
    std::memcpy(h, "ZQXF", 4);
    h[6] = 0;
    h[7] = 19;
    for (int i = 0; i < 7; ++i) {
        // Sections outside the mask and empty ones get length 0, which the reader takes as not
        // present. The same test decides below whether an image is written, so header and contents
        // stay in step.
        Put32(h + 8 + 4 * i, (mask & kSectionBits[i]) ? ImageLength(store, i) : 0);
    }
    const size_t size = std::strlen(base) + 5;
    char* path = static_cast<char*>(std::malloc(size));
    if (path == nullptr) {
        return AVCUE_NO_MEMORY;
    }
    std::snprintf(path, size, "%s.zqf", base);
    FILE* file = std::fopen(path, "wb");
    std::free(path);
    if (file == nullptr) {
        return AVCUE_FILE;
    }
    bool ok = Write(file, h, kResultHeader);
    for (int i = 0; i < 7 && ok; ++i) {
        if ((mask & kSectionBits[i]) && ImageLength(store, i) > 0) {
            ok = WriteImage(file, store, i);
        }
    }
    // The close stands first in the expression so that it runs even after a failed write.
    ok = std::fclose(file) == 0 && ok;
    return ok ? 0 : AVCUE_FILE;
}

// Finds quiet runs in the loudness byte of section 1 and adds an event for each that contains a
// cut. A run is judged only when a louder step ends it, so one still open at the last record adds
// nothing.
int32_t FeatureStoreMarkSilences(FeatureStore* store) {
    if (store == nullptr) {
        return AVCUE_MISSING;
    }
    const RecordSection& levels = store->records[1];
    const int32_t steps = levels.ring ? Held(levels.produced, levels.capacity) : 0;
    const int32_t first = levels.produced - steps;
    const int32_t period = levels.period;
    EventSection& events = store->events;
    const CutSection& cuts = store->cuts;
    bool inRun = false;
    int32_t n = 0;
    for (int32_t i = 0; i < steps; ++i) {
        const uint8_t* record = levels.ring + static_cast<size_t>((first + i) % levels.capacity) * 4;
        const int32_t loudness = DecodeLevel(record[0]);
        if (!inRun) {
            if (loudness < 3) {
                inRun = true;
                n = 1;
            }
            continue;
        }
        if (loudness <= 2) {
            ++n;
            continue;
        }
        inRun = false;
        // At a period of 256, ten steps are 2560 ms; shorter runs are dropped.
        if (n < 10) {
            continue;
        }
        // The period comes from a file: times that leave 32 bits mark nothing.
        const int64_t start64 = static_cast<int64_t>(i - n) * period;
        const int64_t end64 = static_cast<int64_t>(i) * period;
        // The margin of 1000 keeps `end + 1000` below within 32 bits.
        if (period <= 0 || end64 > INT32_MAX - 1000) {
            continue;
        }
        const auto start = static_cast<int32_t>(start64);
        const auto end = static_cast<int32_t>(end64);
        bool skip = false;
        const int32_t heldEvents = events.ring ? Held(events.produced, events.capacity) : 0;
        for (int32_t e = 0; e < heldEvents && !skip; ++e) {
            const int32_t* v = events.ring[(events.produced - heldEvents + e) % events.capacity].values;
            // The sum is widened because the event values may come from a file and could overflow
            // 32 bits.
            const auto contains = [v](int32_t t) { return v[0] <= t && t < int64_t{v[0]} + v[1]; };
            // A run is ignored when an event whose third value is 2 covers the point one second
            // before it or one second after it, so runs bordering on such an event are not marked.
            skip = v[2] == 2 && (contains(start - 1000) || contains(end + 1000));
        }
        bool cutInside = false;
        const int32_t heldCuts = cuts.ring ? Held(cuts.produced, cuts.capacity) : 0;
        for (int32_t c = 0; c < heldCuts && !cutInside; ++c) {
            const int32_t t = cuts.ring[(cuts.produced - heldCuts + c) % cuts.capacity].time;
            // The interval is half-open: a cut exactly at the end of the run does not count.
            cutInside = start <= t && t < end;
        }
        if (skip || !cutInside) {
            continue;
        }
        // A ring filled from a file has no free slot, and a plain write would replace the oldest
        // event. This also covers a missing ring, where nothing is held and the new one has a
        // single entry.
        if (events.produced >= events.capacity) {
            // Grow the ring by one entry, keeping the held entries in their order.
            const int32_t held = heldEvents;
            auto* grown = static_cast<EventEntry*>(std::malloc(sizeof(EventEntry) * static_cast<size_t>(held + 1)));
            if (grown == nullptr) {
                return AVCUE_NO_MEMORY;
            }
            for (int32_t e = 0; e < held; ++e) {
                grown[e] = events.ring[(events.produced - held + e) % events.capacity];
            }
            std::free(events.ring);
            events.ring = grown;
            // The written counter is shifted by the same amount as `produced`, so the unwritten
            // remainder stays the same: 11 written of 12 produced with 10 held becomes 9 of 10.
            events.written = events.written - (events.produced - held);
            events.produced = held;
            events.capacity = held + 1;
        }
        // The values are the start, the duration and a third value of 1, so events added here
        // never trigger the skip test for later runs.
        events.ring[events.produced % events.capacity] = {{start, end - start, 1, 0, 0, 0, 0, 0}};
        ++events.produced;
    }
    return 0;
}

// Reads the old result and the dumps into two stores, marks silences in the dumps, copies them
// over the old sections and writes the merged store. Returns the mask of sections from both
// sources or a negative error. The dump files are not deleted here.
int32_t FeatureStoreFinalize(const char* resultBase, const char* dumpBase) {
    if (resultBase == nullptr || dumpBase == nullptr) {
        return AVCUE_MISSING;
    }
    FeatureStore* dumps = NewStore();
    FeatureStore* old = NewStore();
    if (dumps == nullptr || old == nullptr) {
        // One of the two may be null; FeatureStoreDestroy answers that with an error code that is
        // ignored here.
        FeatureStoreDestroy(&dumps);
        FeatureStoreDestroy(&old);
        return AVCUE_NO_MEMORY;
    }
    int32_t oldMask = FeatureStoreReadResultFile(resultBase, old, 0xFF);
    if (oldMask < 0) {
        // An old result file that cannot be read counts as none.
        FeatureStoreDestroy(&old);
        // A fresh store is needed because the failed read may have filled some sections before it
        // stopped.
        old = NewStore();
        oldMask = 0;
    }
    int32_t result = old ? 0 : AVCUE_NO_MEMORY;
    const int32_t found = result < 0 ? 0 : FeatureStoreReadDumpHeaders(dumpBase, dumps, 0xFF);
    if (result >= 0) {
        result = FeatureStoreReserve(dumps, found);
    }
    if (result >= 0) {
        result = FeatureStoreReadDumpBodies(dumps, found);
    }
    // Runs whatever the result, so the dump files are closed on the error paths too.
    FeatureStoreCloseReaders(dumps, 0xFF);
    // With no dump found the result file is left untouched and the mask of the old one is
    // returned.
    if (result >= 0 && found != 0) {
        // Must come before the copy, which carries the marks over along with the events section.
        result = FeatureStoreMarkSilences(dumps);
        if (result >= 0) {
            result = FeatureStoreCopySections(old, dumps, found);
        }
        if (result >= 0) {
            // The old mask is included so that sections without a new dump are written back; the
            // file is truncated on opening and would lose them otherwise.
            result = FeatureStoreWriteResultFile(resultBase, old, oldMask | found);
        }
    }
    FeatureStoreDestroy(&dumps);
    FeatureStoreDestroy(&old);
    return result < 0 ? result : (oldMask | found);
}

} // extern "C"
