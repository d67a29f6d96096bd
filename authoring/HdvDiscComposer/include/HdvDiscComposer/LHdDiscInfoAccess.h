// LHdDiscInfoAccess: the values of an HD data disc's hidden DiscInfo.ini, and its writer and reader.
#pragma once

#include "HdvDiscComposer/HdvDiscComposerExport.h"
#include "HdvDiscComposer/LCodeConvertor.h"

#include "CoreKit/LString.h"
#include "Utility/LGuid.h"
#include "os/SystemTime.h"

#include <cstdint>

namespace Velmora {

// The file is UTF-16 little-endian with the mark FF FE, lines ended by CR LF, three sections
// (ProjectInfo, DiscInfo, WriteInfo) each after an empty line, and one more CR LF at the end; it is
// written hidden. CR and LF inside values are written as blanks. The reader reads at most 64 KiB,
// finds sections and keys only at the start of a line, and accepts a file without the mark; text keys
// may be missing, every number and the bool are required. Neither operation throws: both answer
// false on failure, a failed write leaves no file and a failed read leaves the initial state (zero
// GUID, empty texts, zero numbers, not continued, the creation date the time of the reset). A value;
// each copy owns its own converter. One thread at a time.
class HDVDISCCOMPOSER_API LHdDiscInfoAccess {
public:
    LHdDiscInfoAccess();
    LHdDiscInfoAccess(const LHdDiscInfoAccess& other) = default;
    LHdDiscInfoAccess& operator=(const LHdDiscInfoAccess& other) = default;
    virtual ~LHdDiscInfoAccess();

    void SetProjectGUID(const GUID& guid) { m_projectGuid = guid; }
    const GUID& GetProjectGUID() const { return m_projectGuid; }
    void SetProjectTitle(const LString& value) { m_projectTitle = value; }
    const LString& GetProjectTitle() const { return m_projectTitle; }
    void SetProjectTotalSize(uint64_t value) { m_projectTotalSize = value; }
    uint64_t GetProjectTotalSize() const { return m_projectTotalSize; }
    void SetProjectTotalTime(uint64_t value) { m_projectTotalTime = value; }
    uint64_t GetProjectTotalTime() const { return m_projectTotalTime; }
    void SetProjectAppName(const LString& value) { m_appName = value; }
    const LString& GetProjectAppName() const { return m_appName; }
    void SetProjectAppVer(const LString& value) { m_appVersion = value; }
    const LString& GetProjectAppVer() const { return m_appVersion; }
    void SetProjectFileName(const LString& value) { m_projectFileName = value; }
    const LString& GetProjectFileName() const { return m_projectFileName; }
    void SetHTMLTopFileName(const LString& value) { m_htmlTopFileName = value; }
    const LString& GetHTMLTopFileName() const { return m_htmlTopFileName; }
    void SetNlplFileName(const LString& value) { m_nlplFileName = value; }
    const LString& GetNlplFileName() const { return m_nlplFileName; }
    void SetDiscNo(uint32_t value) { m_discNo = value; }
    uint32_t GetDiscNo() const { return m_discNo; }
    void SetDiscContinued(bool value) { m_discContinued = value; }
    bool GetDiscContinued() const { return m_discContinued; }
    void SetDiscCreateDate(const Os::FileTime& value) { m_createDate = value; }
    const Os::FileTime& GetDiscCreateDate() const { return m_createDate; }
    void SetWritedSize(uint64_t value) { m_writedSize = value; }
    uint64_t GetWritedSize() const { return m_writedSize; }
    void SetWritingSize(uint64_t value) { m_writingSize = value; }
    uint64_t GetWritingSize() const { return m_writingSize; }

    bool WriteDiscInfo(const LString& path);
    bool ReadDiscInfo(const LString& path);

private:
    void init();
    static void make_section(std::u16string& text, const char16_t* name);
    static void make_bool(std::u16string& text, const char16_t* name, bool value);
    static void make_uint32(std::u16string& text, const char16_t* name, uint32_t value);
    static void make_uint64(std::u16string& text, const char16_t* name, uint64_t value);
    static void make_string(std::u16string& text, const char16_t* name, const LString& value);
    static void make_filetime(std::u16string& text, const char16_t* name, const Os::FileTime& value);
    static void make_guid(std::u16string& text, const char16_t* name, const GUID& value);
    bool parse(const std::u16string& whole);
    static bool get_section(std::u16string& out, const char16_t* name, const std::u16string& whole);
    static bool get_string(LString& out, const char16_t* key, const std::u16string& section);
    static bool get_guid(GUID& out, const char16_t* key, const std::u16string& section);
    static bool get_bool(bool& out, const char16_t* key, const std::u16string& section);
    static bool get_uint32(uint32_t& out, const char16_t* key, const std::u16string& section);
    static bool get_uint64(uint64_t& out, const char16_t* key, const std::u16string& section);
    static bool get_filetime(Os::FileTime& out, const char16_t* key, const std::u16string& section);

    LCodeConvertor m_convertor{6};
    GUID m_projectGuid{};
    LString m_projectTitle;
    uint64_t m_projectTotalSize = 0;
    uint64_t m_projectTotalTime = 0;
    LString m_appName;
    LString m_appVersion;
    LString m_projectFileName;
    LString m_htmlTopFileName;
    LString m_nlplFileName;
    uint32_t m_discNo = 0;
    bool m_discContinued = false;
    Os::FileTime m_createDate{};
    uint64_t m_writedSize = 0;
    uint64_t m_writingSize = 0;
};

} // namespace Velmora
