// LWorkFolderHistoryLoader: the earlier work-and-capture bases recorded in WorkFolderHistory.log.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class LFolderList;
class LUnique;

// The history file (LUnique::GetWorkFolderHistoryFile) is UTF-16LE with the byte-order mark FF FE
// first (or empty), one path per line ending CR LF; reading stops at the first empty line. Paths are
// collected in a set ordered and compared without regard to case. One thread at a time.
class UTILITY_API LWorkFolderHistoryLoader {
public:
    // Clears the list, then one LFolder per recorded path and for the current base that exists and is
    // not empty, in set order. False when the history cannot be read (no mark, cannot be opened).
    static bool GetFolderList(LUnique& unique, LFolderList& list);
    // The same without the current base.
    static bool GetSavedFolderList(LUnique& unique, LFolderList& list);
};

} // namespace Velmora
