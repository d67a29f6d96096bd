// The history of work-and-capture bases: reading WorkFolderHistory.log and appending to it.
#pragma once

#include "CoreKit/LString.h"

#include <set>

namespace Velmora {

class LFile;
class LFolder;
class LUnique;

namespace Detail {

// Paths compared as LString::CompareWithNoCase does.
struct NoCaseLess {
    bool operator()(const LString& left, const LString& right) const {
        return left.CompareWithNoCase(right) < 0;
    }
};
using HistoryPaths = std::set<LString, NoCaseLess>;

// The lines of the history file; false when it cannot be opened or lacks the byte-order mark.
bool ReadHistory(const LFile& file, HistoryPaths& paths);

} // namespace Detail

// Appends a folder to the history unless it is listed already.
class WorkFolderHistorySaver {
public:
    // Throws SystemApiErrorException ("WorkFolderHistorySaver::AppendFolder") when the history cannot
    // be read and ("WorkFolderHistorySaver::appendHistory") when it cannot be written.
    static void AppendFolder(LUnique& unique, const LFolder& folder);

private:
    static void appendHistory(const LFile& file, const LFolder& folder);
};

} // namespace Velmora
