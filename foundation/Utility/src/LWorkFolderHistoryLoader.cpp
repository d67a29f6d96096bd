// LWorkFolderHistoryLoader and WorkFolderHistorySaver: the history of work-and-capture bases.
#include "Utility/LWorkFolderHistoryLoader.h"

#include "Utf16File.h"
#include "Utility/LUnique.h"
#include "WorkFolderHistory.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LFolderList.h"
#include "CoreKit/LTextFileReader.h"

namespace Velmora {
namespace {

// Adds the path's folder when it exists and is not empty; a missing one is dropped silently.
void addFolder(const LString& path, LFolderList& list) {
    // Held by a unique_ptr until both checks are passed, so the early returns free it.
    auto folder = std::make_unique<LFolder>(path);
    try {
        if (folder->IsEmpty()) {
            return;
        }
    } catch (const FileErrorException&) {
        return;
    }
    // From here the list holds the folder; release() keeps the unique_ptr from deleting it as
    // well.
    list.AddFolder(folder.release());
}

bool LoadFolders(LUnique& unique, LFolderList& list, bool withCurrentBase) {
    // Cleared before the read, so a false result leaves the caller with an empty list and not with
    // earlier entries.
    list.Clear();
    Detail::HistoryPaths paths;
    if (!Detail::ReadHistory(unique.GetWorkFolderHistoryFile(), paths)) {
        return false;
    }
    if (withCurrentBase) {
        // The set ignores case and insert doesn't replace, so a base that the history already
        // lists in another spelling keeps the saved spelling and appears once.
        paths.insert(unique.GetWorkAndCaptureBasePath());
    }
    // Folders come out in the set's order, which is sorted without regard to case, not in the
    // order of the file's lines.
    for (const LString& path : paths) {
        addFolder(path, list);
    }
    return true;
}

} // namespace

namespace Detail {

// Adds to what `paths` already holds and never clears it. Repeated lines and case variants
// collapse into the first one read.
bool ReadHistory(const LFile& file, HistoryPaths& paths) {
    LTextFileReader reader;
    if (!reader.Open(file.GetPathName().GetString())) {
        return false;
    }
    LString line;
    while (reader.Gets(line)) {
        paths.insert(line);
    }
    return true;
}

} // namespace Detail

bool LWorkFolderHistoryLoader::GetFolderList(LUnique& unique, LFolderList& list) {
    return LoadFolders(unique, list, true);
}

bool LWorkFolderHistoryLoader::GetSavedFolderList(LUnique& unique, LFolderList& list) {
    return LoadFolders(unique, list, false);
}

void WorkFolderHistorySaver::AppendFolder(LUnique& unique, const LFolder& folder) {
    LFolderList saved;
    // Asks for the saved folders only. GetFolderList would add the current base itself, which
    // would then look as if it were listed already and never be written. A failed read throws
    // before anything is appended.
    if (!LWorkFolderHistoryLoader::GetSavedFolderList(unique, saved)) {
        throw SystemApiErrorException("WorkFolderHistorySaver::AppendFolder");
    }
    // The history is a set without regard to case, so a case variant of a listed path adds nothing.
    for (unsigned index = 0; index < saved.GetCount(); ++index) {
        if (saved.GetFolder(index).GetPath().CompareWithNoCase(folder.GetPath()) == 0) {
            return;
        }
    }
    appendHistory(unique.GetWorkFolderHistoryFile(), folder);
}

void WorkFolderHistorySaver::appendHistory(const LFile& file, const LFolder& folder) {
    LFileWriter writer;
    if (!Detail::OpenForAppendWithBom(writer, file)) {
        throw SystemApiErrorException("WorkFolderHistorySaver::appendHistory");
    }
    LString line(folder.GetPath());
    // The line end goes out in the same write as the path, so the next append starts on a line of
    // its own.
    line.Append(u"\r\n");
    if (!Detail::WriteUtf16(writer, line)) {
        throw SystemApiErrorException("WorkFolderHistorySaver::appendHistory");
    }
}

} // namespace Velmora
