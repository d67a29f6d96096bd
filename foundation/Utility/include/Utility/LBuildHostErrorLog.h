// LBuildHostErrorLog: the authoring server's list of files that failed, written for its client.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class LErrorFileList;
class LFile;
class LString;

// The log is UTF-16LE text that starts with the byte-order mark FF FE when this class created it;
// each entry is one log line "%10lu: %08X: BUILD_HOST_FILE_ERROR:<code>:<path>" CR LF (tick count,
// thread id), appended to what the file holds. Holds no data; the log lock keeps lines whole.
class UTILITY_API LBuildHostErrorLog {
public:
    static const char16_t* const ERROR_FILE_INFO_HEADER; // "BUILD_HOST_FILE_ERROR"
    static const char16_t* const ERROR_FILE_INFO_FORMAT; // "BUILD_HOST_FILE_ERROR:%d:%s\n"

    LBuildHostErrorLog() = default;
    ~LBuildHostErrorLog() = default;

    // Writes the mark into an empty file, then one line per entry in list order. Throws
    // SystemApiErrorException ("LBuildHostErrorLog::setBom") when the file cannot be opened for
    // appending (nothing is written then); a line that cannot be written is skipped.
    void WriteLog(const LFile& file, const LErrorFileList& list);
    // Makes the file when missing (LFile), then as above.
    void WriteLog(const LString& path, const LErrorFileList& list);

private:
    static void setBom(const LFile& file);
    static void writeToFile(const LFile& file, const LErrorFileList& list);
};

} // namespace Velmora
