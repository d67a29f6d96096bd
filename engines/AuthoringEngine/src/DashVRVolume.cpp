// The DVD-VR volume description: one line per value, binary records in hexadecimal.
#include "DashVRVolume.h"

#include "os/File.h"
#include "os/FolderListing.h"
#include "os/Path.h"
#include "os/Text.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

namespace Velmora::AsEngine {

namespace {

// The subfolder of a volume folder that holds the description and the stream files; Folder() puts
// it into each path built here.
constexpr char16_t kFolderName[] = u"DVD_RTAV";
// The whole first line of a description. LoadDashVRVolume compares it exactly and gives up on any
// difference, so a change to the line layout that old readers would misread needs a new text here.
constexpr const char* kMagic = "velmora-dashvr 1";

// Bytes in hexadecimal ("-" for none), written straight into the stream they are put to: the
// volume is saved after every change, entry points included.
struct Hex {
    // Borrowed, not copied: the bytes must outlive the output expression, which is why
    // SaveDashVRVolume keeps the converted volume name in a local variable before it writes it.
    const void* data;
    size_t size;
};

// Puts two digits per byte, high half first, so byte 0x2F becomes "2f". The text has no spaces or
// line breaks, which lets the loader read it back as a single field whatever the bytes are.
std::ostream& operator<<(std::ostream& out, const Hex& hex) {
    if (hex.size == 0) {
        // Without a placeholder an empty value would leave nothing after the key, and the loader's
        // read of that field would fail.
        return out << '-';
    }
    static const char digits[] = "0123456789abcdef";
    const auto* bytes = static_cast<const uint8_t*>(hex.data);
    char buffer[128];
    size_t used = 0;
    for (size_t i = 0; i < hex.size; ++i) {
        buffer[used++] = digits[bytes[i] >> 4];
        buffer[used++] = digits[bytes[i] & 15];
        // Two digits are added per round and the buffer size is even, so the fill level meets 128
        // exactly, after 64 bytes; the rest goes out after the loop.
        if (used == sizeof buffer) {
            out.write(buffer, static_cast<std::streamsize>(used));
            used = 0;
        }
    }
    return out.write(buffer, static_cast<std::streamsize>(used));
}

// The inverse of Hex: "-" gives no bytes, "2f" gives 0x2F. An odd length or a character outside
// 0-9 and a-f fails, capital letters included; `out` may then already hold the bytes before the
// bad pair.
bool Unhex(const std::string& text, std::string& out) {
    out.clear();
    if (text == "-") {
        return true;
    }
    if (text.size() % 2 != 0) {
        return false;
    }
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]), low = value(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

// Restores a record from its raw memory image. The size must match exactly, so a description made
// with another layout size of the record is refused instead of half filled. It suits plain
// structures without pointers, since memcpy runs no constructor.
template <class Record> bool UnhexRecord(const std::string& text, Record& record) {
    std::string bytes;
    if (!Unhex(text, bytes) || bytes.size() != sizeof record) {
        return false;
    }
    std::memcpy(&record, bytes.data(), sizeof record);
    return true;
}

std::u16string Folder(const std::u16string& volumeFolder) {
    return volumeFolder + u"/" + kFolderName;
}

} // namespace

// Adds up the byte counts recorded for the programs. The files on disk are not looked at, so the
// sum is as current as the `bytes` fields; no programs give 0.
uint64_t DashVRVolume::UsedBytes() const {
    uint64_t used = 0;
    for (const DashVRProgramState& program : programs) {
        used += program.bytes;
    }
    return used;
}

std::u16string DashVRVolumePath(const std::u16string& folder) {
    return Folder(folder) + u"/VOLUME.txt";
}

std::u16string DashVRStreamPath(const std::u16string& folder, uint32_t serial) {
    std::string name = std::to_string(serial);
    // Pads to four digits: 7 becomes PROG0007.VRO, while 12345 stays whole as PROG12345.VRO. The
    // size test keeps the unsigned 4 - size from wrapping for such longer numbers.
    name.insert(0, name.size() < 4 ? 4 - name.size() : 0, '0');
    return Folder(folder) + u"/PROG" + Os::Utf8ToUtf16(name) + u".VRO";
}

// Builds the whole text in memory before touching the disk. A program is a block from its
// "program" line to "end", and the lines between belong to it, so their place in the order carries
// meaning for the loader.
bool SaveDashVRVolume(const std::u16string& folder, const DashVRVolume& volume) {
    std::ostringstream out;
    out << kMagic << "\n";
    out << "tv " << volume.tv << "\n";
    out << "charset " << volume.charset << "\n";
    out << "discname " << Hex{&volume.discName, sizeof volume.discName} << "\n";
    out << "discpicture " << Hex{&volume.discPicture, sizeof volume.discPicture} << "\n";
    // The name goes through UTF-8 and hexadecimal, so spaces or line breaks in it cannot disturb
    // the one-line-per-value form.
    const std::string name = Os::Utf16ToUtf8(volume.volumeName);
    out << "volume " << Hex{name.data(), name.size()} << "\n";
    out << "nextserial " << volume.nextSerial << "\n";
    for (const DashVRProgramState& program : volume.programs) {
        out << "program " << program.serial << " " << program.bytes << "\n";
        out << "text " << Hex{&program.text, sizeof program.text} << "\n";
        out << "textdata " << Hex{program.textData.data(), program.textData.size()} << "\n";
        out << "picture " << Hex{&program.picture, sizeof program.picture} << "\n";
        for (const DashVRCell& cell : program.cells) {
            out << "cell " << cell.ticks << " " << Hex{&cell.date, sizeof cell.date} << "\n";
        }
        for (const AS_DashVRTime& entry : program.entryPoints) {
            out << "entry " << Hex{&entry, sizeof entry} << "\n";
        }
        out << "end\n";
    }
    if (Os::CreateFolders(Folder(folder)) != 0) {
        return false;
    }
    const std::string bytes = out.str();
    return Os::SaveFileAtomically(DashVRVolumePath(folder), bytes.data(), bytes.size()) == 0;
}

bool LoadDashVRVolume(const std::u16string& folder, DashVRVolume& volume) {
    std::ifstream file(Os::ToNativePath(DashVRVolumePath(folder)), std::ios::binary);
    if (!file) {
        return false;
    }
    std::string line;
    if (!std::getline(file, line) || line != kMagic) {
        return false;
    }
    // Everything is read into this local volume and moved to the caller after the last line, so a
    // failure leaves the caller's volume as it was. Values without a line keep their defaults.
    DashVRVolume read;
    // Points at the last element of read.programs, or is null outside a block. Adding a program
    // may move the vector's elements, so the pointer is taken again right after each emplace_back.
    DashVRProgramState* program = nullptr;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string key, value;
        fields >> key;
        bool ok = true;
        if (key == "tv") {
            ok = static_cast<bool>(fields >> read.tv);
        } else if (key == "charset") {
            ok = static_cast<bool>(fields >> read.charset);
        } else if (key == "discname") {
            ok = (fields >> value) && UnhexRecord(value, read.discName);
        } else if (key == "discpicture") {
            ok = (fields >> value) && UnhexRecord(value, read.discPicture);
        } else if (key == "volume") {
            std::string name;
            ok = (fields >> value) && Unhex(value, name);
            read.volumeName = Os::Utf8ToUtf16(name);
        } else if (key == "nextserial") {
            ok = static_cast<bool>(fields >> read.nextSerial);
        } else if (key == "program") {
            read.programs.emplace_back();
            program = &read.programs.back();
            ok = static_cast<bool>(fields >> program->serial >> program->bytes);
        } else if (key == "end") {
            // From here a line that belongs to a program is an error until the next "program"
            // line.
            program = nullptr;
        } else if (program == nullptr) {
            ok = false;
        } else if (key == "text") {
            ok = (fields >> value) && UnhexRecord(value, program->text);
        } else if (key == "textdata") {
            ok = (fields >> value) && Unhex(value, program->textData);
        } else if (key == "picture") {
            ok = (fields >> value) && UnhexRecord(value, program->picture);
        } else if (key == "cell") {
            DashVRCell cell;
            ok = (fields >> cell.ticks >> value) && UnhexRecord(value, cell.date);
            program->cells.push_back(cell);
        } else if (key == "entry") {
            AS_DashVRTime entry{};
            ok = (fields >> value) && UnhexRecord(value, entry);
            program->entryPoints.push_back(entry);
        } else {
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    volume = std::move(read);
    return true;
}

// Deletes the plain files in the DVD-VR subfolder, whatever their names; subfolders and the folder
// itself stay. A folder that cannot be listed, for instance because it was never made, means there
// is nothing to do.
void EraseDashVRVolume(const std::u16string& folder) {
    std::vector<Os::FolderEntry> entries;
    if (Os::ListFolder(Folder(folder), u"*", entries) != 0) {
        return;
    }
    for (const Os::FolderEntry& entry : entries) {
        if (entry.kind != Os::FolderEntry::Kind::Folder) {
            Os::DeleteFile(Folder(folder) + u"/" + entry.name);
        }
    }
}

} // namespace Velmora::AsEngine
