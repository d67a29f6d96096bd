// The authoring job file "rlqdata.xml": how to treat the disc, the menu theme and the selected
// programmes, as the authoring server reads it.
#pragma once

#include "COM/ComBase.h"

#include <string>

namespace Velmora {

class CProgramList;

struct JobSettings {
    std::u16string mediaFormat = u"BlankOnly"; // "BlankOnly", "Format" or "Add"
    std::u16string adjustBitrate = u"No";      // "No" or "CBR"
    bool playAll = false;                      // FirstPlay "PlayAll", else "RootMenu"
    GUID themeId = GUID_NULL;
};

// The job file's path: "rlqdata.xml" in the per-user private folder (0700, never a link). False
// (and `path` empty) when there is no such folder.
bool JobFilePath(std::u16string& path);

// Writes the job of `settings` and the list's selection (in selection order) to `path`, as a new
// file renamed over the old one, and returns the number of programmes written. A failed write
// leaves the old file as it was and still returns the count.
int WriteJobFile(const std::u16string& path, const JobSettings& settings, CProgramList& list);

} // namespace Velmora
