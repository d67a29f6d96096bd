/*
 * Finds the recorder's folders in the registry, reads the ASF header of each recording in them and
 * hands the results to the program list. ReadRecordingInfo checks the fixed 30-byte start, loads
 * the whole header and walks its objects through ReadObjects and ReadObject, which call each other
 * for nested objects. Along the way Attributes gathers texts into the caller's RecordingInfo and
 * times as raw 100-nanosecond counts, converted once the walk is over. Header bytes are read
 * through Span, whose failure sticks, so a run of reads needs one Ok() check at its end.
 */
#include "Recordings.h"

#include "ProgramList.h"

#include "os/File.h"
#include "os/FileBytes.h"
#include "os/Win32Find.h"
#include "os/Win32Registry.h"

#include <array>
#include <cstring>
#include <ctime>
#include <vector>

namespace Velmora {
namespace {

using Guid = std::array<uint8_t, 16>;

// Lays the fields out as they stand in the file, ready for a plain byte comparison: a, b and c low
// byte first, d high byte first. 0x75B22630 becomes 30 26 B2 75, while kHeader's last field starts
// with A6.
constexpr Guid MakeGuid(uint32_t a, uint16_t b, uint16_t c, uint64_t d) {
    Guid g{};
    for (int i = 0; i < 4; ++i) {
        g[i] = static_cast<uint8_t>(a >> (8 * i));
    }
    for (int i = 0; i < 2; ++i) {
        g[4 + i] = static_cast<uint8_t>(b >> (8 * i));
        g[6 + i] = static_cast<uint8_t>(c >> (8 * i));
    }
    for (int i = 0; i < 8; ++i) {
        g[8 + i] = static_cast<uint8_t>(d >> (8 * (7 - i)));
    }
    return g;
}

constexpr Guid kHeader = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
constexpr Guid kFileProperties = MakeGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365);
constexpr Guid kContentDescription = MakeGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
constexpr Guid kExtendedContent = MakeGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850);
constexpr Guid kHeaderExtension = MakeGuid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE300C00C205365);
constexpr Guid kMetadata = MakeGuid(0xC5F8CBEA, 0x5BAF, 0x4877, 0x8467AA8C44FA4CCA);

// Caps the buffer that a size field in a file can make ReadRecordingInfo allocate.
constexpr size_t kMaxHeaderBytes = 64u << 20;
constexpr size_t kMaxText = 255;
// 719162 days of 86400 seconds, from 1 January of year 1 to 1 January 1970.
constexpr int64_t kSecondsTo1970 = 62135596800;

enum class ValueType : uint16_t { Text = 0, Bytes = 1, Bool = 2, Dword = 3, Qword = 4, Word = 5 };

// Little-endian reads inside one span; a read past its end fails and leaves the span failed.
class Span {
public:
    Span(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Ok() const { return ok_; }
    size_t Left() const { return size_ - pos_; }
    const uint8_t* Here() const { return data_ + pos_; }
    uint64_t Number(size_t bytes) {
        // A failed read gives 0, so a length taken from it asks for nothing. `bytes` must not
        // exceed 8, the width of the result.
        if (!Take(bytes)) {
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < bytes; ++i) {
            v |= uint64_t{data_[pos_ - bytes + i]} << (8 * i);
        }
        return v;
    }
    bool Skip(size_t bytes) { return Take(bytes); }
    Span Sub(size_t bytes) {
        const uint8_t* start = Here();
        // The empty span given on failure reports Ok() itself, so callers ask the parent span.
        return Take(bytes) ? Span(start, bytes) : Span(nullptr, 0);
    }
    bool IsGuid(const Guid& g) const { return Left() >= 16 && std::memcmp(Here(), g.data(), 16) == 0; }

private:
    bool Take(size_t bytes) {
        // Comparing with what is left, instead of adding to pos_, keeps a huge length from
        // wrapping round.
        if (!ok_ || bytes > Left()) {
            ok_ = false;
            return false;
        }
        pos_ += bytes;
        return true;
    }
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// UTF-16LE text of `bytes` bytes, up to its first NUL.
std::u16string Text(const uint8_t* data, size_t bytes) {
    std::u16string text;
    // An odd last byte is left out.
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0) {
            break;
        }
        text.push_back(c);
    }
    return text;
}

// ReadRecordingInfo takes an encodeTime still at 0 as missing and falls back on the file's own
// time.
struct Attributes {
    RecordingInfo& info;
    uint64_t encodeTime = 0;
    uint64_t endTime = 0;
    uint64_t duration = 0;

    void Add(const std::u16string& name, ValueType type, const uint8_t* value, size_t bytes) {
        std::u16string* text = nullptr;
        uint64_t* number = nullptr;
        if (name == u"Title") {
            text = &info.title;
        } else if (name == u"WM/SubTitle") {
            text = &info.subtitle;
        } else if (name == u"WM/SubTitleDescription") {
            text = &info.description;
        } else if (name == u"WM/MediaOriginalChannel") {
            text = &info.channel;
        } else if (name == u"WM/Genre") {
            text = &info.genre;
        } else if (name == u"WM/WMRVEncodeTime") {
            number = &encodeTime;
        } else if (name == u"WM/WMRVEndTime") {
            number = &endTime;
        } else if (name == u"FileSize") {
            number = &info.fileSize;
        } else if (name == u"Duration") {
            number = &duration;
        }
        // A known name with another value type is ignored, and a later record replaces an earlier
        // one, so the order of the objects decides between two titles.
        if (text && type == ValueType::Text) {
            *text = Text(value, bytes).substr(0, kMaxText);
        } else if (number && type == ValueType::Qword && bytes == 8) {
            *number = Span(value, bytes).Number(8);
        }
    }
};

// The records of an extended content description; the first that leaves the object ends them.
void ReadExtended(Span body, Attributes& out) {
    const uint64_t count = body.Number(2);
    for (uint64_t i = 0; i < count && body.Ok(); ++i) {
        const size_t nameBytes = body.Number(2);
        Span name = body.Sub(nameBytes);
        const auto type = static_cast<ValueType>(body.Number(2));
        const size_t valueBytes = body.Number(2);
        Span value = body.Sub(valueBytes);
        // A record cut short is dropped while the earlier ones stay.
        if (body.Ok()) {
            out.Add(Text(name.Here(), nameBytes), type, value.Here(), valueBytes);
        }
    }
}

// Stream 0's records of a metadata object.
void ReadMetadata(Span body, Attributes& out) {
    const uint64_t count = body.Number(2);
    for (uint64_t i = 0; i < count && body.Ok(); ++i) {
        body.Skip(2);
        const uint64_t stream = body.Number(2);
        // Here the type and a 4-byte value length stand before the name, unlike in the extended
        // records.
        const size_t nameBytes = body.Number(2);
        const auto type = static_cast<ValueType>(body.Number(2));
        const size_t valueBytes = body.Number(4);
        Span name = body.Sub(nameBytes);
        Span value = body.Sub(valueBytes);
        // Other streams' records are read through as well, so that the next record starts in the
        // right place.
        if (body.Ok() && stream == 0) {
            out.Add(Text(name.Here(), nameBytes), type, value.Here(), valueBytes);
        }
    }
}

// The objects of `span`, each a GUID, a 64-bit size (its 24 header bytes included) and a body; false
// when one is shorter than its own header or runs past the span.
bool ReadObjects(Span span, uint64_t count, bool all, Attributes& out);

// False rejects the whole file; unknown ids and attribute records cut short still return true and
// let the walk go on.
bool ReadObject(const Guid& id, Span body, Attributes& out) {
    if (id == kFileProperties) {
        body.Skip(16);
        out.info.fileSize = body.Number(8);
        body.Skip(16);
        const uint64_t play = body.Number(8);
        body.Skip(8);
        // Preroll is in milliseconds, the play time in 100-nanosecond units: 36,050,000,000 less
        // 5000 * 10000 leaves 36,000,000,000, one hour. A preroll at or above the play time gives
        // 0, since the unsigned difference would wrap.
        const uint64_t prerollTicks = body.Number(8) * 10000;
        out.duration = play > prerollTicks ? play - prerollTicks : 0;
        return body.Ok();
    }
    if (id == kContentDescription) {
        // All five lengths come before the texts; the title is the first text, and the other four
        // are not read.
        size_t lengths[5];
        for (size_t& length : lengths) {
            length = body.Number(2);
        }
        Span title = body.Sub(lengths[0]);
        if (!body.Ok()) {
            return false;
        }
        out.Add(u"Title", ValueType::Text, title.Here(), lengths[0]);
        return true;
    }
    if (id == kExtendedContent) {
        ReadExtended(body, out);
        return true;
    }
    if (id == kHeaderExtension) {
        body.Skip(18);
        const size_t dataBytes = body.Number(4);
        Span data = body.Sub(dataBytes);
        // The extension gives a byte length and no object count, hence `all`.
        return body.Ok() && ReadObjects(data, 0, true, out);
    }
    if (id == kMetadata) {
        ReadMetadata(body, out);
    }
    return true;
}

bool ReadObjects(Span span, uint64_t count, bool all, Attributes& out) {
    for (uint64_t i = 0; all ? span.Left() > 0 : i < count; ++i) {
        Guid id{};
        if (span.Left() < 24) {
            return false;
        }
        std::memcpy(id.data(), span.Here(), 16);
        span.Skip(16);
        const uint64_t size = span.Number(8);
        // The first test keeps the subtraction in the second from wrapping; 24 is the smallest
        // size, an object with no body.
        if (size < 24 || size - 24 > span.Left()) {
            return false;
        }
        if (!ReadObject(id, span.Sub(size - 24), out)) {
            return false;
        }
    }
    return true;
}

int64_t LastWriteSeconds(const std::u16string& path) {
    Os::FileInfo file;
    if (Os::GetFileInfo(path, file) != 0 || file.isFolder) {
        return static_cast<int64_t>(std::time(nullptr));
    }
    // Through the local calendar fields and back, as a local time with daylight saving found out.
    const std::time_t written = static_cast<std::time_t>(file.modifiedSeconds);
    std::tm fields{};
    if (!localtime_r(&written, &fields) || fields.tm_year < 0) {
        return 0;
    }
    fields.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&fields));
}

} // namespace

bool ReadRecordingInfo(const std::u16string& path, RecordingInfo& info) {
    info = RecordingInfo{};
    Os::FileInfo file;
    std::vector<uint8_t> start;
    // 30 bytes hold the GUID, the 8-byte header size, the 4-byte object count and two more bytes.
    if (Os::GetFileInfo(path, file) != 0 || file.isFolder || !Os::ReadFileStart(path, 30, start) ||
        start.size() < 30) {
        return false;
    }
    Span head(start.data(), start.size());
    if (!head.IsGuid(kHeader)) {
        return false;
    }
    head.Skip(16);
    const uint64_t headerSize = head.Number(8);
    const uint64_t objects = head.Number(4);
    // Checked before the header is loaded, and also so that the body's length, the size less 30,
    // can't go below zero.
    if (headerSize < 30 || headerSize > file.sizeBytes || headerSize > kMaxHeaderBytes) {
        return false;
    }
    std::vector<uint8_t> header;
    if (!Os::ReadFileStart(path, headerSize, header) || header.size() != headerSize) {
        return false;
    }
    Attributes attributes{info};
    Span body(header.data() + 30, header.size() - 30);
    if (!ReadObjects(body, objects, false, attributes)) {
        // Fields may be filled already when the walk fails, so they are emptied again.
        info = RecordingInfo{};
        return false;
    }
    info.durationSeconds = static_cast<uint32_t>(attributes.duration / 10000000);
    if (attributes.encodeTime == 0) {
        info.start = info.end = LastWriteSeconds(path);
    } else {
        // Ticks to seconds, then to the 1970 epoch: 633,000,000,000,000,000 becomes 63,300,000,000
        // and then 1,164,403,200.
        info.start = static_cast<int64_t>(attributes.encodeTime / 10000000) - kSecondsTo1970;
        info.end = static_cast<int64_t>(attributes.endTime / 10000000) - kSecondsTo1970;
    }
    return true;
}

void ForEachRecording(const std::function<void(const std::u16string&, const RecordingInfo&)>& add) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRecordingKey, 0, KEY_READ, &key) != 0) {
        return;
    }
    DWORD kind = 0;
    DWORD size = 0;
    std::vector<char16_t> folders;
    if (RegQueryValueExW(key, kWatchedFolders, nullptr, &kind, nullptr, &size) == 0 && size > 0) {
        // `size` is in bytes; the two extra zero units end the list even when the stored value
        // lacks its closing NULs.
        folders.assign(size / 2 + 2, u'\0');
        if (RegQueryValueExW(key, kWatchedFolders, nullptr, &kind, reinterpret_cast<BYTE*>(folders.data()),
                             &size) != 0) {
            folders.clear();
        }
    }
    RegCloseKey(key);
    for (size_t at = 0; at < folders.size() && folders[at] != 0;) {
        const std::u16string folder(folders.data() + at);
        // Moves on before the search, so the `continue` for a folder that can't be listed reaches
        // the next one. Folder names of 1 and 2 characters start at 0 and 2, and the closing NUL
        // is found at 5.
        at += folder.size() + 1;
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((folder + u"/*.dvr-ms").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            continue;
        }
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                continue;
            }
            const std::u16string path = folder + u"/" + found.cFileName;
            RecordingInfo info;
            if (ReadRecordingInfo(path, info)) {
                add(path, info);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
}

void LoadRecordings(CProgramList& list) {
    // Only the items change here; Fill has to follow before the view shows them.
    list.Clear();
    ForEachRecording([&](const std::u16string& path, const RecordingInfo& info) {
        list.AddItem(path, info.title, info.subtitle, info.description, info.channel, info.genre, info.start,
                     info.end, info.fileSize, static_cast<int>(info.durationSeconds));
    });
}

} // namespace Velmora
