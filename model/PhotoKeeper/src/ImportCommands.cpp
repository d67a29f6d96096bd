// ImportCommands: the thread bodies of the picture, camera-card and music imports.
#include "ImportCommands.h"

#include "MediaRegistration.h"

#include "PhotoKeeper/PhotoKeeperCommandId.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LErrorFileList.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructAudioList.h"
#include "DiscLayoutInterface/ILStructStillList.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace Velmora {
namespace {

// Runs the file imports on their own thread, one file at a time. ProceedExecution calls the run()
// of the concrete import and turns its answer into the last report, while run() itself sends the
// progress in between. Pictures go through ImportPicture, which copies, registers and appends
// them; music goes through CopyMusic and AddMusicFile. A file that cannot be used is listed in the
// result's error list and the loop goes on. The abort flag is shared with the manager and is
// looked at between files.
constexpr unsigned kMaxLists = 5;

// Rounds down, so 1 of 3 gives 33 and only the last file gives 100. A total of 0 counts as
// finished, which also avoids dividing by zero.
uint32_t Percent(size_t done, size_t total) {
    return total == 0 ? 100u : static_cast<uint32_t>(done * 100 / total);
}

// Copies `path` as a temporary picture and adds it to `list`; a missing or unusable file is listed
// in `failed` instead.
void ImportPicture(ILAssetItemManager& catalogue, const LString& path, ILStructStillList* list,
                   LErrorFileList& failed) {
    // Has to come before the copy, since an LFile on a missing path would make the file.
    if (!FileExists(path)) {
        failed.AddErrorFile(path, PHOTOKEEPER_FILE_MISSING);
        return;
    }
    // A runtime_error costs only this picture. Other exceptions pass through to ProceedExecution,
    // which ends the import as failed.
    try {
        const LFile copy = CopyIntoStillFolder(path, true);
        // Without a list the picture is neither added nor listed as failed, though an unreadable
        // source has already thrown above and is listed.
        if (list == nullptr) {
            return;
        }
        // The copy is registered, not the source, so the item does not depend on the card. The
        // error entries still name the source path, which the caller knows.
        std::shared_ptr<ILAssetItemPicture> picture = RegisterPicture(catalogue, copy);
        if (!picture) {
            failed.AddErrorFile(path, PHOTOKEEPER_FILE_UNUSABLE);
            return;
        }
        list->MakeStructStill(picture);
    } catch (const std::runtime_error&) {
        failed.AddErrorFile(path, PHOTOKEEPER_FILE_UNUSABLE); // unreadable, or no room for the copy
    }
}

} // namespace

ImportCommand::ImportCommand(ILCommandObservable& observable, LCommandId id, std::atomic<uint8_t>& abortFlag)
    : ILThreadedCommand(observable, COMMAND_TYPE_DEFAULT), m_result(id), m_abort(abortFlag) {}

ImportCommand::~ImportCommand() = default;

// An exception keeps the progress last reported, and so does an abort: stopped after 2 of 4
// pictures, the final report says aborted at 50.
void* ImportCommand::ProceedExecution() {
    report(COMMAND_RESULT_STARTED, 0);
    try {
        if (run()) {
            report(COMMAND_RESULT_COMPLETED, 100);
        } else {
            report(COMMAND_RESULT_ABORTED, m_result.GetProgress());
        }
    } catch (const std::exception&) {
        report(COMMAND_RESULT_FAILED, m_result.GetProgress());
    }
    return nullptr;
}

// The same result object is sent each time and its error list grows along the way, so an observer
// that needs an earlier state has to copy it.
void ImportCommand::report(LCommandResultId kind, uint32_t progress) {
    m_result.SetResult(kind);
    m_result.SetProgress(progress);
    notifyObservers(&m_result);
}

// Reading and clearing are one atomic step, so a request is answered once and one set at that very
// moment is not lost.
bool ImportCommand::abortAsked() {
    return m_abort.exchange(0) != 0;
}

// The paths are taken by value and moved in, so the thread works on its own list.
CommandAddStillFileListAsync::CommandAddStillFileListAsync(ILCommandObservable& observable,
                                                           ILDvdStructManager& structManager,
                                                           ILAssetItemManager& catalogue,
                                                           std::vector<LString> paths,
                                                           std::atomic<uint8_t>& abortFlag)
    : ImportCommand(observable, PHOTOKEEPER_ADD_STILL_FILE_LIST_ASYNC, abortFlag), m_structure(structManager),
      m_catalogue(catalogue), m_paths(std::move(paths)) {}

bool CommandAddStillFileListAsync::run() {
    size_t count = m_paths.size();
    if (ILStructStillList* list = m_structure.GetSelectedStillList()) {
        const unsigned maximum = m_structure.GetMaxStillCount();
        const unsigned held = list->GetStillCount();
        // Files beyond the free places are left out without an error entry: with a maximum of 99,
        // 95 held and 10 paths, 4 are imported. The comparison keeps the unsigned subtraction from
        // wrapping when the list is already full.
        count = std::min<size_t>(count, held < maximum ? maximum - held : 0);
    }
    for (size_t i = 0; i < count; ++i) {
        ImportPicture(m_catalogue, m_paths[i], m_structure.GetSelectedStillList(),
                      result().GetErrorFileList());
        report(COMMAND_RESULT_PROGRESS, Percent(i + 1, count));
        // Checked after the file is finished, so an abort leaves no half-made picture. One that
        // arrives during the last file still ends as aborted, with progress 100.
        if (abortAsked()) {
            return false;
        }
    }
    return true;
}

CommandAddDcimStillsFileListAsync::CommandAddDcimStillsFileListAsync(ILCommandObservable& observable,
                                                                     ILDvdStructManager& structManager,
                                                                     ILAssetItemManager& catalogue,
                                                                     std::vector<LString> paths,
                                                                     std::atomic<uint8_t>& abortFlag)
    : ImportCommand(observable, PHOTOKEEPER_ADD_DCIM_STILLS_ASYNC, abortFlag), m_structure(structManager),
      m_catalogue(catalogue), m_paths(std::move(paths)) {}

// `next` runs on across the lists while `place` starts again in each. With 99 places a list, the
// path at index 120 goes to list 1, place 21. An unusable picture still uses up its place, so
// later ones do not move forward and that list ends up shorter.
bool CommandAddDcimStillsFileListAsync::run() {
    const size_t total = m_paths.size();
    const unsigned perList = m_structure.GetMaxStillCount();
    size_t next = 0;
    for (unsigned list = 0; list < kMaxLists && next < total; ++list) {
        // The lists must already exist and be empty; PhotoKeeper::AddDcimStillsAsync sees to that
        // before it submits this command.
        ILStructStillList* target = m_structure.GetStillList(list);
        for (unsigned place = 0; place < perList && next < total; ++place) {
            ImportPicture(m_catalogue, m_paths[next], target, result().GetErrorFileList());
            ++next;
            report(COMMAND_RESULT_PROGRESS, Percent(next, total));
            if (abortAsked()) {
                return false;
            }
        }
    }
    return true;
}

// The paths are copied, but the audio list and the caller's error list are only referred to, so
// both must outlive the import.
CommandAddBgmsFileListAsync::CommandAddBgmsFileListAsync(ILCommandObservable& observable,
                                                         ILAssetItemManager& catalogue,
                                                         const LStringArray& paths,
                                                         ILStructAudioList* audioList, LErrorFileList& failed,
                                                         std::atomic<uint8_t>& abortFlag)
    : ImportCommand(observable, PHOTOKEEPER_ADD_BGMS_ASYNC, abortFlag), m_catalogue(catalogue),
      m_paths(paths), m_audioList(audioList), m_failed(failed) {}

bool CommandAddBgmsFileListAsync::run() {
    // With no list to fill, the import ends as completed without touching a file.
    if (m_audioList == nullptr) {
        return true;
    }
    const unsigned count = m_paths.GetCount();
    for (unsigned i = 0; i < count; ++i) {
        // Reported before the file, at the middle of its share: of 4 files the first gives 12 and
        // the last 87. The 100 comes with the completed report.
        report(COMMAND_RESULT_PROGRESS, (i * 100 + 50) / count);
        const LString& path = m_paths.GetString(i);
        if (!FileExists(path)) {
            m_failed.AddErrorFile(path, PHOTOKEEPER_FILE_MISSING);
            result().GetErrorFileList().AddErrorFile(path, PHOTOKEEPER_FILE_MISSING);
        } else {
            // AddMusicFile answers nothing, so a longer error list is the sign of failure. It
            // lists the copy's path in `m_failed`; the result gets the source path instead.
            const unsigned before = m_failed.GetCount();
            // An exception from CopyMusic is not caught here; it leaves run() and ends the whole
            // import.
            AddMusicFile(m_catalogue, CopyMusic(path), *m_audioList, m_failed);
            if (m_failed.GetCount() > before) {
                result().GetErrorFileList().AddErrorFile(path, PHOTOKEEPER_FILE_UNUSABLE);
            }
        }
        if (abortAsked()) {
            return false;
        }
    }
    return true;
}

void AddMusicFile(ILAssetItemManager& catalogue, const LFile& file, ILStructAudioList& audioList,
                  LErrorFileList& failed) {
    std::shared_ptr<ILAssetItemAudio> music = RegisterMusic(catalogue, file);
    if (!music) {
        failed.AddErrorFile(file, PHOTOKEEPER_FILE_UNUSABLE);
        return;
    }
    std::shared_ptr<ILAssetItemInfo> info = music->GetSourceInfo();
    // An item can be registered without a readable format, so registration alone does not prove
    // the file is music.
    if (!info || info->GetFormat() == nullptr) {
        failed.AddErrorFile(file, PHOTOKEEPER_FILE_UNUSABLE);
        // Registration has already put the item in the catalogue, so it would stay there without
        // being in any audio list.
        catalogue.RemoveItem(music->GetID());
        return;
    }
    audioList.AddStructAudio(music);
}

} // namespace Velmora
