// The recordings the recorder's watched folders hold, as the control's program list takes them.
#pragma once

#include "reelcraftui/RecordingInfo.h"

#include <functional>
#include <string>

namespace Velmora {

// The recorder's settings key under the local machine and its multi-string of folders.
inline constexpr char16_t kRecordingKey[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Media Center\\Service\\Recording";
inline constexpr char16_t kWatchedFolders[] = u"WatchedFolders";

// Every "*.dvr-ms" file (any case) of every watched folder, in the folders' order and the order the
// folder lists them, whose header reads; nothing when the key or the value is missing.
void ForEachRecording(const std::function<void(const std::u16string& path, const RecordingInfo& info)>& add);

class CProgramList;
// Empties `list` and adds every recording of the watched folders to it.
void LoadRecordings(CProgramList& list);

} // namespace Velmora
