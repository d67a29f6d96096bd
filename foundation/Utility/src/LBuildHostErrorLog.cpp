// LBuildHostErrorLog: the authoring server's failed-file list.
#include "Utility/LBuildHostErrorLog.h"

#include "Utf16File.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LFile.h"
#include "CoreKit/Log.h"

namespace Velmora {

// Appends one line per failed file to a UTF-16 log, each with a fixed header, the error code and
// the path. The byte order mark step comes first, and the entries are then written through the
// file's path.
const char16_t* const LBuildHostErrorLog::ERROR_FILE_INFO_HEADER = u"BUILD_HOST_FILE_ERROR";
const char16_t* const LBuildHostErrorLog::ERROR_FILE_INFO_FORMAT = u"BUILD_HOST_FILE_ERROR:%d:%s\n";

void LBuildHostErrorLog::WriteLog(const LFile& file, const LErrorFileList& list) {
    // Must precede the entries, since a byte order mark counts only at the start of a file.
    setBom(file);
    writeToFile(file, list);
}

void LBuildHostErrorLog::WriteLog(const LString& path, const LErrorFileList& list) {
    WriteLog(LFile(path, 0), list);
}

void LBuildHostErrorLog::setBom(const LFile& file) {
    LFileWriter writer;
    if (!Detail::OpenForAppendWithBom(writer, file)) {
        // A log that cannot be opened stops the call before any entry is written.
        throw SystemApiErrorException("LBuildHostErrorLog::setBom");
    }
}

void LBuildHostErrorLog::writeToFile(const LFile& file, const LErrorFileList& list) {
    for (unsigned index = 0; index < list.GetCount(); ++index) {
        LDebug2File(file.GetPathName(), ERROR_FILE_INFO_FORMAT, list.GetErrorCode(index),
                    list.GetFilePath(index));
    }
}

} // namespace Velmora
