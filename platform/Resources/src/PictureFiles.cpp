// Bitmap, icon and cursor files taken apart into their resources.
#include "PictureFiles.h"

#include "XmlForm.h"

namespace Velmora::ResourcesDetail {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kCoreHeaderBytes = 12;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;
constexpr size_t kIconDirBytes = 6;
constexpr size_t kIconEntryBytes = 16;
constexpr size_t kMaxImages = 256;

// Little-endian and unchecked: the caller must have made sure that `at` + 1 lies inside `bytes`.
// The bytes 0x28 0x00 give 40.
uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t Dword(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(Word(bytes, at)) | (static_cast<uint32_t>(Word(bytes, at + 2)) << 16);
}

// The bytes between the header's end and the pixels that a packed bitmap carries: the masks of a
// 40-byte bit-field header and the colour table. False for a header it cannot read.
bool TableBytes(const std::vector<uint8_t>& file, size_t header, size_t headerSize, size_t& table) {
    // The 12-byte header has no colour count, so the table is always full, with 3 bytes a colour:
    // 4 bits give 16 * 3 = 48 bytes.
    if (headerSize == kCoreHeaderBytes) {
        const uint16_t bits = Word(file, header + 10);
        table = bits <= 8 ? (size_t{1} << bits) * 3 : 0;
        return true;
    }
    if (headerSize < 40) {
        return false;
    }
    const uint16_t bits = Word(file, header + 14);
    const uint32_t compression = Dword(file, header + 16);
    const uint32_t used = Dword(file, header + 32);
    size_t colours = used;
    // A count of 0 means the full table up to 8 bits, and no table above that. An 8-bit bitmap
    // with count 0 has 256 colours, 1024 bytes.
    if (used == 0 && bits <= 8) {
        colours = size_t{1} << bits;
    }
    if (colours > 256 && bits <= 8) {
        return false;
    }
    if (colours > 65536) {
        return false;
    }
    size_t masks = 0;
    // Only the 40-byte header is followed by separate masks, three or four DWORDs. Longer headers
    // hold them inside, so counting them again would shift the colour table.
    if (headerSize == 40 && compression == kBiBitfields) {
        masks = 12;
    } else if (headerSize == 40 && compression == kBiAlphaBitfields) {
        masks = 16;
    }
    table = masks + colours * 4;
    return true;
}

} // namespace

bool PackBitmapFile(const std::vector<uint8_t>& file, std::vector<uint8_t>& packed, std::string& error) {
    if (file.size() < kFileHeaderBytes + kCoreHeaderBytes || file[0] != 'B' || file[1] != 'M') {
        error = "not a bitmap file";
        return false;
    }
    const uint32_t pixels = Dword(file, 10);
    const size_t headerSize = Dword(file, kFileHeaderBytes);
    size_t table = 0;
    // The size test must come first: TableBytes reads header fields unchecked and relies on the
    // header lying inside the file. The subtraction cannot wrap, as at least 26 bytes are there.
    if (headerSize > file.size() - kFileHeaderBytes ||
        !TableBytes(file, kFileHeaderBytes, headerSize, table)) {
        error = "the bitmap header is broken";
        return false;
    }
    const size_t info = kFileHeaderBytes + headerSize;
    // `info` is at most the file size by now, so the subtraction cannot wrap. With a 40-byte
    // header and 256 colours, info is 54 and the table 1024, so the pixels may start at 1078 at
    // the earliest.
    if (table > file.size() - info || pixels < info + table || pixels >= file.size()) {
        error = "the colour table or the pixels lie outside the file";
        return false;
    }
    // The file header goes, and so does any gap before the pixels: a packed bitmap has no pixel
    // offset, so its readers expect the pixels right after the table.
    packed.assign(file.begin() + kFileHeaderBytes, file.begin() + static_cast<std::ptrdiff_t>(info + table));
    packed.insert(packed.end(), file.begin() + pixels, file.end());
    return true;
}

bool SplitIconFile(const std::vector<uint8_t>& file, bool cursor, WORD& nextId, IconGroup& out,
                   std::string& error) {
    const uint16_t kind = cursor ? 2 : 1;
    if (file.size() < kIconDirBytes || Word(file, 0) != 0 || Word(file, 2) != kind) {
        error = cursor ? "not a cursor file" : "not an icon file";
        return false;
    }
    const size_t count = Word(file, 4);
    // Lets the loop read every entry unchecked: two images need 6 + 2 * 16 = 38 bytes.
    if (count == 0 || count > kMaxImages || file.size() < kIconDirBytes + count * kIconEntryBytes) {
        error = "the image count does not fit the file";
        return false;
    }
    // From 0xFFFE on there are two ids left, so three images are refused. Once 0xFFFF is given out
    // the counter wraps to 0, which here means that none are left.
    if (nextId == 0 || static_cast<size_t>(0xFFFF - nextId) + 1 < count) {
        error = "no image ids left";
        return false;
    }
    // The results gather in locals and reach `out` and `nextId` only after the last image, so a
    // failure halfway leaves both as they were and uses up no ids.
    IconGroup group;
    WORD next = nextId;
    TemplateBytes directory;
    directory.Word(0);
    directory.Word(kind);
    directory.Word(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = kIconDirBytes + i * kIconEntryBytes;
        const uint32_t size = Dword(file, entry + 8);
        const uint32_t offset = Dword(file, entry + 12);
        // Compared by subtraction, since offset + size could overflow 32 bits and pass.
        if (size == 0 || offset > file.size() || size > file.size() - offset) {
            error = "an image lies outside the file";
            return false;
        }
        std::vector<uint8_t> image;
        const auto first = file.begin() + offset;
        // A bitmap image tells its planes and bit count itself; a PNG image only through the entry.
        const bool bitmap = size >= 40 && Dword(file, offset) >= 40;
        const uint16_t planes = bitmap ? Word(file, offset + 12) : (cursor ? 1 : Word(file, entry + 4));
        const uint16_t bitCount = bitmap ? Word(file, offset + 14) : (cursor ? 32 : Word(file, entry + 6));
        // The file has one byte for each side, where 0 stands for 256. The cursor form has words
        // and gets the real number; the icon form below keeps the byte as it is.
        const uint16_t width = file[entry] == 0 ? 256 : file[entry];
        const uint16_t height = file[entry + 1] == 0 ? 256 : file[entry + 1];
        TemplateBytes hotSpot;
        if (cursor) {
            // In a cursor file's entry these two words are the hot spot. The group has no place
            // for it, so it travels in front of the image.
            hotSpot.Word(Word(file, entry + 4));
            hotSpot.Word(Word(file, entry + 6));
            image = hotSpot.Take();
        }
        image.insert(image.end(), first, first + size);
        const WORD id = next++;
        if (cursor) {
            directory.Word(width);
            // A 32-pixel cursor is listed as 64 high. Even 256 gives 512, which fits the word.
            directory.Word(static_cast<uint16_t>(height * 2));
        } else {
            directory.Byte(file[entry]);
            directory.Byte(file[entry + 1]);
            directory.Byte(file[entry + 2]);
            directory.Byte(0);
        }
        directory.Word(planes);
        directory.Word(bitCount);
        // Taken after the hot spot was put in front, so a cursor image of 1000 bytes is listed
        // with 1004.
        directory.Dword(static_cast<uint32_t>(image.size()));
        // Stands where the file's entry has a 4-byte offset, which makes a group entry 14 bytes
        // long instead of 16. It must equal the id stored with the image below, the only link
        // between the two.
        directory.Word(id);
        group.images.emplace_back(id, std::move(image));
    }
    group.group = directory.Take();
    out = std::move(group);
    nextId = next;
    return true;
}

} // namespace Velmora::ResourcesDetail
