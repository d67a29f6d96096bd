// The commercial signature library: the audio signatures of detected commercials in least recently
// used order, and its file "PCAL" (big-endian: magic, count, next identifier, level unit, then 32 bytes
// an entry, most recently used first). Reading takes at most 4096 entries and never more than the file
// holds; a path longer than 127 characters means no file.
#include "AvCueScanEngine/AvCueScanEngine.h"
#include "BigEndian.h"
#include "Detector.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace AvCue {
namespace {

// Recognises repeated signatures by squared distance and remembers how recently each was met. Init
// allocates the tables and loads the file, Register looks for a near entry through Nearest and
// then refreshes it, adds one or replaces the stalest, and Destroy writes everything back. Recency
// lives in the `rank` of an entry, not in its place in the array, so an index stays with its entry
// until that entry is replaced. `order` is scratch space that turns ranks back into a writing
// sequence.
constexpr int kHeaderBytes = 16;
constexpr int kEntryBytes = 32;
constexpr size_t kMaxPath = 127;

// Applied both when reading and when writing: a negative unit becomes 40, one above 200 becomes
// 200, and 0 stays 0.
int32_t FileUnit(int32_t unit) {
    if (unit < 0) {
        return 40;
    }
    return std::min(unit, 200);
}

void ReadFile(SignatureLibrary& library) {
    FILE* file = std::fopen(library.path, "rb");
    if (file == nullptr) {
        return;
    }
    uint8_t header[kHeaderBytes];
    // A file with a short header or another magic leaves the library as empty as Init made it.
    if (std::fread(header, 1, kHeaderBytes, file) == kHeaderBytes && std::memcmp(header, "PCAL", 4) == 0) {
        const int32_t count = std::clamp(Get32(header + 4), 0, kLibraryCapacity); // top bit: 0
        library.nextIdentifier = std::max(Get32(header + 8), 0); // identifiers are never negative
        library.unit = FileUnit(Get32(header + 12));
        uint8_t b[kEntryBytes];
        // A truncated file yields the whole entries before the break, since a partial read ends
        // the loop before `count` grows.
        while (library.count < count && std::fread(b, 1, kEntryBytes, file) == kEntryBytes) {
            SignatureEntry& e = library.entries[library.count];
            // Entries are stored most recent first, so the reading order is itself a valid set of
            // ranks 0, 1, 2 and so on.
            e.rank = library.count;
            e.identifier = Get32(b);
            e.uses = Get16(b + 4);
            e.aux1 = Get32(b + 6);
            e.aux2 = Get16(b + 10);
            // The position is not part of the file; -1 marks an entry that was loaded rather than
            // registered in this run.
            e.position = -1;
            std::memcpy(e.signature, b + 12, kSignatureBytes);
            ++library.count;
        }
    }
    std::fclose(file);
}

int32_t WriteFile(SignatureLibrary& library) {
    FILE* file = std::fopen(library.path, "wb");
    if (file == nullptr) {
        return AVCUE_FILE;
    }
    // Ranks are a permutation of 0..count-1 (see Register): the entry of rank r is written r-th.
    for (int32_t i = 0; i < library.count; ++i) {
        // Inverts the ranks: if entry 7 has rank 0, order[0] becomes 7 and that entry is written
        // first.
        library.order[library.entries[i].rank] = i;
    }
    uint8_t header[kHeaderBytes];
    std::memcpy(header, "PCAL", 4);
    Put32(header + 4, library.count);
    Put32(header + 8, library.nextIdentifier);
    Put32(header + 12, FileUnit(library.unit));
    bool ok = std::fwrite(header, 1, kHeaderBytes, file) == kHeaderBytes;
    for (int32_t r = 0; r < library.count; ++r) {
        const SignatureEntry* e = &library.entries[library.order[r]];
        uint8_t b[kEntryBytes];
        Put32(b, e->identifier);
        Put16(b + 4, e->uses);
        Put32(b + 6, e->aux1);
        Put16(b + 10, e->aux2);
        std::memcpy(b + 12, e->signature, kSignatureBytes);
        ok = ok && std::fwrite(b, 1, kEntryBytes, file) == kEntryBytes;
    }
    // fclose comes first in the expression so that the file is closed even after a failed write;
    // its own result counts because buffered bytes may reach the disk only then.
    ok = std::fclose(file) == 0 && ok;
    return ok ? 0 : AVCUE_FILE;
}

} // namespace
} // namespace AvCue

using namespace AvCue;

extern "C" {

int32_t SignatureLibraryCreate(SignatureLibrary** library) {
    if (library == nullptr) {
        return AVCUE_MISSING;
    }
    *library = static_cast<SignatureLibrary*>(std::calloc(1, sizeof(SignatureLibrary)));
    return *library ? 0 : AVCUE_NO_MEMORY;
}

int32_t SignatureLibraryInit(SignatureLibrary* library, const char* path) {
    if (library == nullptr) {
        return AVCUE_MISSING;
    }
    // Init may be repeated: the old tables are released and their contents are not written to the
    // old path. This needs the pointers to be null or owned, which the calloc in Create provides.
    std::free(library->entries);
    std::free(library->order);
    library->entries = static_cast<SignatureEntry*>(std::calloc(kLibraryCapacity, sizeof(SignatureEntry)));
    library->order = static_cast<int32_t*>(std::calloc(kLibraryCapacity, sizeof(int32_t)));
    library->count = 0;
    library->nextIdentifier = 0;
    library->unit = 0;
    // Cleared before the allocation check, so that after a failed allocation Destroy has no path
    // to write to.
    library->path[0] = '\0';
    if (library->entries == nullptr || library->order == nullptr) {
        return AVCUE_NO_MEMORY;
    }
    // Without a usable path the library works in memory alone, and Init still succeeds.
    if (path != nullptr && path[0] != '\0' && std::strlen(path) <= kMaxPath) {
        std::memcpy(library->path, path, std::strlen(path) + 1);
        ReadFile(*library);
    }
    return 0;
}

int32_t SignatureLibraryDestroy(SignatureLibrary** library) {
    if (library == nullptr || *library == nullptr) {
        return AVCUE_MISSING;
    }
    int32_t result = 0;
    // The file is written here and nowhere else, so registrations are lost unless the library is
    // destroyed through this call. A write error is answered, but the memory is released all the
    // same.
    if ((*library)->path[0] != '\0' && (*library)->entries != nullptr && (*library)->order != nullptr) {
        result = WriteFile(**library);
    }
    std::free((*library)->entries);
    std::free((*library)->order);
    std::free(*library);
    *library = nullptr;
    return result;
}

int32_t SignatureLibrarySetUnit(SignatureLibrary* library, int32_t unit) {
    if (library == nullptr) {
        return AVCUE_MISSING;
    }
    library->unit = unit;
    return 0;
}

// Answers 1 for a match and 0 for none, and fills in the closest entry in both cases. An empty
// library gives index -1 and distance INT32_MAX.
int32_t SignatureLibraryNearest(const SignatureLibrary* library, const uint8_t signature[20],
                                int32_t position, int32_t* index, int32_t* distance) {
    (void)position;
    if (library == nullptr || library->entries == nullptr || signature == nullptr || index == nullptr ||
        distance == nullptr) {
        return AVCUE_MISSING;
    }
    *index = -1;
    *distance = INT32_MAX;
    for (int32_t i = 0; i < library->count; ++i) {
        int32_t d = 0;
        for (int j = 0; j < kSignatureBytes; ++j) {
            const int32_t diff = int32_t{library->entries[i].signature[j]} - int32_t{signature[j]};
            d += diff * diff;
        }
        // The strict comparison lets the lowest index win among equal distances.
        if (d < *distance) {
            *distance = d;
            *index = i;
        }
    }
    return *distance < kLibraryMatch ? 1 : 0;
}

// Ranks stay a permutation of 0..count-1: the touched entry becomes 0 and only the entries that were
// more recent than it age, so the least recently used entry always holds the largest rank.
int32_t SignatureLibraryRegister(SignatureLibrary* library, const uint8_t signature[20], int32_t position,
                                 int32_t aux1, int32_t aux2) {
    int32_t index = -1;
    int32_t distance = 0;
    const int32_t match = SignatureLibraryNearest(library, signature, position, &index, &distance);
    if (match < 0) {
        return match;
    }
    int32_t previousRank;
    if (match == 1) {
        SignatureEntry& e = library->entries[index];
        // Stops counting at INT16_MAX, as the file gives the count 16 bits.
        if (e.uses < INT16_MAX) {
            ++e.uses;
        }
        // A match renews the two aux values but keeps the identifier, position and signature of
        // the first registration.
        e.aux1 = aux1;
        e.aux2 = static_cast<int16_t>(aux2);
        previousRank = e.rank;
    } else {
        if (library->count < kLibraryCapacity) {
            index = library->count++;
            previousRank = index; // a new entry: every older one ages
        } else {
            // When the table is full, the entry with the largest rank gives up its slot; its index
            // then stands for the new signature.
            index = 0;
            for (int32_t i = 1; i < library->count; ++i) {
                if (library->entries[i].rank > library->entries[index].rank) {
                    index = i;
                }
            }
            previousRank = library->entries[index].rank;
        }
        SignatureEntry& e = library->entries[index];
        e.identifier = library->nextIdentifier;
        e.position = position;
        e.uses = 0;
        e.aux1 = aux1;
        e.aux2 = static_cast<int16_t>(aux2);
        std::memcpy(e.signature, signature, kSignatureBytes);
        // Identifiers restart at 0 after INT32_MAX, which keeps them from turning negative.
        library->nextIdentifier = library->nextIdentifier == INT32_MAX ? 0 : library->nextIdentifier + 1;
    }
    // With ranks 2, 0, 1 and the third entry touched, `previousRank` is 1: only the 0 grows, and
    // the ranks end as 2, 1, 0.
    for (int32_t i = 0; i < library->count; ++i) {
        if (library->entries[i].rank < previousRank) {
            ++library->entries[i].rank;
        }
    }
    library->entries[index].rank = 0;
    return index;
}

} // extern "C"
