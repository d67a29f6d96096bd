// ImportCommands: the still manager's threaded imports of picture files, camera cards and music.
#pragma once

#include "PhotoKeeper/LPhotoKeeperCommandResult.h"

#include "ActionRunner/ILThreadedCommand.h"
#include "CoreKit/LString.h"
#include "CoreKit/LStringArray.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Velmora {

class ILAssetItemManager;
class ILDvdStructManager;
class ILStructAudioList;
class LErrorFileList;

// What every import shares: its result, the abort flag (owned by the manager, which outlives the
// import) and the reports. Each import's ProceedExecution is its whole thread body: it reports
// started, progress after (music: before) each file, and completed, aborted (with the work done so
// far kept) or failed; files it cannot use are listed in the result. Nothing escapes the thread.
class ImportCommand : public ILThreadedCommand {
public:
    ImportCommand(ILCommandObservable& observable, LCommandId id, std::atomic<uint8_t>& abortFlag);
    ~ImportCommand() override;
    void* ProceedExecution() override;

protected:
    void* DoCommand() override { return nullptr; }
    // The loop over the files; answers false when it stopped for an abort.
    virtual bool run() = 0;
    void report(LCommandResultId kind, uint32_t progress);
    // Clears the flag and answers true when an abort was asked for.
    bool abortAsked();
    LPhotoKeeperCommandResult& result() { return m_result; }

private:
    LPhotoKeeperCommandResult m_result;
    std::atomic<uint8_t>& m_abort;
};

// Copies of picture files into the selected list.
class CommandAddStillFileListAsync final : public ImportCommand {
public:
    CommandAddStillFileListAsync(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                 ILAssetItemManager& catalogue, std::vector<LString> paths,
                                 std::atomic<uint8_t>& abortFlag);

private:
    bool run() override;
    ILDvdStructManager& m_structure;
    ILAssetItemManager& m_catalogue;
    std::vector<LString> m_paths;
};

// Copies of a camera card's pictures into lists 0 to 4, 99 a list.
class CommandAddDcimStillsFileListAsync final : public ImportCommand {
public:
    CommandAddDcimStillsFileListAsync(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                      ILAssetItemManager& catalogue, std::vector<LString> paths,
                                      std::atomic<uint8_t>& abortFlag);

private:
    bool run() override;
    ILDvdStructManager& m_structure;
    ILAssetItemManager& m_catalogue;
    std::vector<LString> m_paths;
};

// Copies of music files appended to an audio list; files that are not usable music go to the
// caller's error list (code 6) and leave the catalogue again.
class CommandAddBgmsFileListAsync final : public ImportCommand {
public:
    CommandAddBgmsFileListAsync(ILCommandObservable& observable, ILAssetItemManager& catalogue,
                                const LStringArray& paths, ILStructAudioList* audioList,
                                LErrorFileList& failed, std::atomic<uint8_t>& abortFlag);

private:
    bool run() override;
    ILAssetItemManager& m_catalogue;
    LStringArray m_paths;
    ILStructAudioList* m_audioList;
    LErrorFileList& m_failed;
};

// Registers `file` as music and appends it to `audioList`; a file without a usable format goes to
// `failed` with code 6 and is removed from the catalogue again. Shared by the plain and threaded
// music imports.
void AddMusicFile(ILAssetItemManager& catalogue, const LFile& file, ILStructAudioList& audioList,
                  LErrorFileList& failed);

} // namespace Velmora
