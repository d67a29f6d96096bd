// The disc information file ("DiscInfo.ini") at the root of an HD data disc the suite writes: UTF-16
// text of "[Name]" header lines, each followed by lines of "KEY=value" up to the next header line.
#pragma once

#include "os/SystemTime.h"
#include "os/Win32Records.h"

#include <cstdint>
#include <string>

namespace Velmora {

class PKRDiscInfo {
public:
    // Files larger than this are refused unread.
    static constexpr uint64_t kMaxFileSize = 1024 * 1024;

    PKRDiscInfo();
    virtual ~PKRDiscInfo();

    // Every value empty or zero, the creation time now; the GUID's text keeps its value.
    void Clear();
    // Reads the file (a picker or POSIX path); false, with the record cleared, for a missing, empty,
    // too large or unreadable file, text that is not UTF-16, a missing section, or a missing or
    // malformed number or flag. Missing texts and a missing GUID read as empty.
    bool LoadFile(const char16_t* path);
    // The same over the file's bytes.
    bool LoadBytes(const uint8_t* bytes, size_t size);

    const std::u16string& GetProjectGuidText() const { return guidText_; }
    const GUID& GetProjectGuid() const { return guid_; }
    const std::u16string& GetProjectTitle() const { return title_; }
    int64_t GetTotalSize() const { return totalSize_; }
    int64_t GetTotalTime() const { return totalTime_; }
    const std::u16string& GetApplicationName() const { return applicationName_; }
    const std::u16string& GetApplicationVersion() const { return applicationVersion_; }
    const std::u16string& GetProjectFileName() const { return projectFileName_; }
    const std::u16string& GetHtmlTopFileName() const { return htmlTopFileName_; }
    const std::u16string& GetPlaylistFileName() const { return playlistFileName_; }
    uint32_t GetDiscNo() const { return discNo_; }
    bool IsContinued() const { return continued_ != 0; }
    const Os::FileTime& GetCreationTime() const { return creationTime_; }
    int64_t GetWrittenSize() const { return writtenSize_; }
    int64_t GetWritingSize() const { return writingSize_; }

    // The lines of section `name` after its header line, up to the next header line; false when the
    // text has no such header.
    static bool ReadSection(std::u16string& out, const char16_t* name, const std::u16string& text);
    // The value of the first line of `section` that starts with "KEY="; an absent key gives an empty
    // value (true).
    static bool ReadValue(std::u16string& out, const char16_t* key, const std::u16string& section);
    // The value as a braced GUID (a malformed or missing one reads as zero).
    static bool ReadGuid(GUID& out, const char16_t* key, const std::u16string& section);
    // "true" 1, "false" 0 (either case); false for anything else.
    static bool ReadBool(uint8_t& out, const char16_t* key, const std::u16string& section);
    // Decimal digits up to the first other character; false for an empty value.
    static bool ReadUInt32(uint32_t& out, const char16_t* key, const std::u16string& section);
    static bool ReadInt64(int64_t& out, const char16_t* key, const std::u16string& section);
    static bool ReadFileTime(Os::FileTime& out, const char16_t* key, const std::u16string& section);

private:
    bool Parse(const std::u16string& text);

    std::u16string guidText_;
    GUID guid_{};
    std::u16string title_;
    int64_t totalSize_ = 0;
    int64_t totalTime_ = 0;
    std::u16string applicationName_;
    std::u16string applicationVersion_;
    std::u16string projectFileName_;
    std::u16string htmlTopFileName_;
    std::u16string playlistFileName_;
    uint32_t discNo_ = 0;
    uint8_t continued_ = 0;
    Os::FileTime creationTime_{};
    int64_t writtenSize_ = 0;
    int64_t writingSize_ = 0;
};

} // namespace Velmora
