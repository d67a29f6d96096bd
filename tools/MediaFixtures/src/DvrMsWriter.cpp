/*
 * Builds a complete ASF file in memory from a recipe, and can then store it on disk. Numbers are
 * written least significant byte first, and finished bodies are wrapped with an identifier and
 * their total length, so nested objects are built from the inside out. The header's child objects
 * wait in a vector whose first slot stays empty until the sizes of the others are known, because
 * that slot records the size of the whole file. The header, its children and a data object without
 * packets are then joined in that order.
 */
#include "DvrMsWriter.h"

#include <cstdio>

namespace MediaFixtures {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low `size` bytes of `value`, so 0x0201 in 2 bytes becomes 01 02; higher bytes are
// dropped silently. Past the eighth byte it writes zeros, since shifting a 64-bit value by 64 or
// more is undefined.
void Put(Bytes& out, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(i < 8 ? static_cast<uint8_t>(value >> (8 * i)) : uint8_t{0});
    }
}

// A GUID in its stored order from "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX".
void PutGuid(Bytes& out, const char* text) {
    uint8_t b[16];
    int n = 0;
    for (const char* p = text; *p && n < 32; ++p) {
        if (*p == '-') {
            continue;
        }
        // Clearing bit 0x20 makes a letter upper case: 'b' becomes 'B', then 11. Characters are
        // not validated, so the text must hold 32 hex digits.
        const int v = (*p >= '0' && *p <= '9') ? *p - '0' : (*p & ~0x20) - 'A' + 10;
        if (n % 2 == 0) {
            b[n / 2] = static_cast<uint8_t>(v << 4);
        } else {
            b[n / 2] = static_cast<uint8_t>(b[n / 2] | v);
        }
        ++n;
    }
    // The first three groups are stored byte-reversed and the last eight bytes as written:
    // 75B22630-668E-11CF starts 30 26 B2 75 8E 66 CF 11.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i : order) {
        out.push_back(b[i]);
    }
}

// UTF-16 with a closing zero, so n units take 2n + 2 bytes. Lengths that callers take from the
// result include the terminator.
void PutText(Bytes& out, const std::u16string& text) {
    for (char16_t c : text) {
        Put(out, c, 2);
    }
    Put(out, 0, 2);
}

Bytes Object(const char* guid, const Bytes& body) {
    Bytes out;
    PutGuid(out, guid);
    // The stored size counts the 16-byte GUID and this 8-byte field as well as the body.
    Put(out, body.size() + 24, 8);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Value(const DvrMsAttribute& a) {
    Bytes v;
    switch (a.type) {
    case DvrMsAttribute::Type::Text:
        PutText(v, a.text);
        break;
    case DvrMsAttribute::Type::Bytes:
        // Each UTF-16 unit carries one raw byte in its low half; no terminator is added, unlike
        // Text.
        for (char16_t c : a.text) {
            v.push_back(static_cast<uint8_t>(c));
        }
        break;
    case DvrMsAttribute::Type::Dword:
        Put(v, a.number, 4);
        break;
    case DvrMsAttribute::Type::Qword:
        Put(v, a.number, 8);
        break;
    }
    return v;
}

Bytes StreamProperties(bool video, int number) {
    Bytes body;
    PutGuid(body, video ? "BC19EFC0-5B4D-11CF-A8FD-00805F5C442B" : "F8699E40-5B4D-11CF-A8FD-00805F5C442B");
    PutGuid(body, "20FB5700-5B55-11CF-A8FD-00805F5C442B"); // no error correction
    Put(body, 0, 8);
    Bytes specific;
    if (video) {
        Put(specific, 720, 4);
        Put(specific, 480, 4);
        Put(specific, 2, 1);
        // Announces the 40 bytes that follow, which repeat that size as their first field: 4 + 4 +
        // 4 + 2 + 2 + 4 + 20 = 40.
        Put(specific, 40, 2);
        Put(specific, 40, 4);
        Put(specific, 720, 4);
        Put(specific, 480, 4);
        Put(specific, 1, 2);
        Put(specific, 24, 2);
        specific.insert(specific.end(), {'M', 'P', 'G', '2'});
        Put(specific, 0, 20);
    } else {
        Put(specific, 0x0050, 2); // MPEG audio
        Put(specific, 2, 2);
        Put(specific, 48000, 4);
        Put(specific, 24000, 4);
        Put(specific, 1, 2);
        Put(specific, 0, 2);
        Put(specific, 0, 2);
    }
    // The length goes ahead of the data it describes, which is why `specific` is built separately:
    // 51 bytes for video, 18 for audio.
    Put(body, specific.size(), 4);
    Put(body, 0, 4);
    Put(body, number, 2);
    Put(body, 0, 4);
    body.insert(body.end(), specific.begin(), specific.end());
    return Object("B7DC0791-A9B7-11CF-8EE6-00C00C205365", body);
}

} // namespace

std::vector<uint8_t> DvrMsBytes(const DvrMsRecipe& recipe) {
    std::vector<Bytes> objects;
    objects.push_back({}); // the file properties, once the size is known
    objects.push_back(StreamProperties(true, 1));
    objects.push_back(StreamProperties(false, 2));

    Bytes metadata;
    Bytes extended;
    int metadataCount = 0;
    int extendedCount = 0;
    // Both lists are gathered in one pass, because each object stores its entry count before its
    // entries.
    for (const DvrMsAttribute& a : recipe.attributes) {
        const Bytes value = Value(a);
        Bytes name;
        PutText(name, a.name);
        if (a.place == DvrMsAttribute::Place::Extended) {
            Put(extended, name.size(), 2);
            extended.insert(extended.end(), name.begin(), name.end());
            // The enum's numeric value goes into the file, so renumbering Type would change the
            // format.
            Put(extended, static_cast<uint16_t>(a.type), 2);
            // The value length has 2 bytes here but 4 in the metadata form, so an extended value
            // must stay below 65536 bytes.
            Put(extended, value.size(), 2);
            extended.insert(extended.end(), value.begin(), value.end());
            ++extendedCount;
        } else {
            Put(metadata, 0, 2);
            Put(metadata, a.stream, 2);
            Put(metadata, name.size(), 2);
            Put(metadata, static_cast<uint16_t>(a.type), 2);
            Put(metadata, value.size(), 4);
            metadata.insert(metadata.end(), name.begin(), name.end());
            metadata.insert(metadata.end(), value.begin(), value.end());
            ++metadataCount;
        }
    }
    {
        Bytes inner;
        // Without metadata `inner` stays empty, and the enclosing object is still written with a
        // length of 0.
        if (metadataCount > 0) {
            Bytes body;
            Put(body, metadataCount, 2);
            body.insert(body.end(), metadata.begin(), metadata.end());
            inner = Object("C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA", body);
        }
        Bytes body;
        PutGuid(body, "ABD3D211-A9BA-11CF-8EE6-00C00C205365");
        Put(body, 6, 2);
        Put(body, inner.size(), 4);
        body.insert(body.end(), inner.begin(), inner.end());
        objects.push_back(Object("5FBF03B5-A92E-11CF-8EE3-00C00C205365", body));
    }
    if (!recipe.title.empty()) {
        Bytes title;
        PutText(title, recipe.title);
        Bytes body;
        Put(body, title.size(), 2);
        Put(body, 0, 8); // author, copyright, description and rating: none
        body.insert(body.end(), title.begin(), title.end());
        objects.push_back(Object("75B22633-668E-11CF-A6D9-00AA0062CE6C", body));
    }
    if (extendedCount > 0) {
        Bytes body;
        Put(body, extendedCount, 2);
        body.insert(body.end(), extended.begin(), extended.end());
        objects.push_back(Object("D2D0A440-E307-11D2-97F0-00A0C95EA850", body));
    }

    // Must equal what Object returns for the body below: a 16-byte GUID, six 8-byte and four
    // 4-byte fields make 80, plus 24 for the wrapper.
    const size_t filePropertiesSize = 24 + 80;
    // 30 is the header's own GUID, size, child count and two closing bytes. Slot 0 is still empty
    // and adds nothing in the loop, so its size is added here.
    size_t headerSize = 30 + filePropertiesSize;
    for (const Bytes& o : objects) {
        headerSize += o.size();
    }
    // The data object written at the end: 16 + 8 + 16 + 8 + 2 bytes.
    const size_t dataSize = 50;
    const size_t fileSize = headerSize + dataSize;
    {
        Bytes body;
        PutGuid(body, "5A0B5BE5-3D2E-4D55-A7C0-18CFFF1B3F8B"); // file id
        Put(body, fileSize, 8);
        Put(body, 0, 8);  // creation date
        Put(body, 0, 8);  // data packets
        Put(body, recipe.playDuration, 8);
        Put(body, recipe.playDuration, 8);
        Put(body, recipe.prerollMs, 8);
        Put(body, 2, 4);  // seekable
        Put(body, 3200, 4);
        Put(body, 3200, 4);
        Put(body, 6000000, 4);
        objects[0] = Object("8CABDCA1-A947-11CF-8EE4-00C00C205365", body);
    }

    Bytes out;
    PutGuid(out, "75B22630-668E-11CF-A6D9-00AA0062CE6C");
    Put(out, headerSize, 8);
    Put(out, objects.size(), 4);
    Put(out, 0x0201, 2);
    for (const Bytes& o : objects) {
        out.insert(out.end(), o.begin(), o.end());
    }
    PutGuid(out, "75B22636-668E-11CF-A6D9-00AA0062CE6C");
    Put(out, dataSize, 8);
    // Repeats the file id from the file properties; the two must stay equal.
    PutGuid(out, "5A0B5BE5-3D2E-4D55-A7C0-18CFFF1B3F8B");
    Put(out, 0, 8);
    Put(out, 0x0101, 2);
    return out;
}

bool WriteDvrMs(const DvrMsRecipe& recipe, const std::string& path) {
    const Bytes bytes = DvrMsBytes(recipe);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. It also reports
    // errors from flushing buffered data.
    return std::fclose(file) == 0 && written;
}

} // namespace MediaFixtures
