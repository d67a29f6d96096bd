// LUnique: the process singleton that owns the suite's work, temporary and cache folders, the
// work-folder history file and the log file, and chooses the process video system at start.
#pragma once

#include "Utility/LGuid.h"
#include "Utility/LWorkFolder.h"
#include "Utility/UtilityExport.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LString.h"

#include <atomic>
#include <memory>

namespace Velmora {

class LRunRecord;

// Folder layout below the work-and-capture base (registry `WorkAndCaptureFolder` of the product key):
// "P<yyyy-mmdd-hhmmss>[nn]" (this run; with "OriginalPhotos" inside), "Temp" (with "DvdImage") and
// "cache" (with one folder per style set). Created by the first GetInstance on the main thread before
// other threads run (creation is serialised); ended by Destroy at exit, which removes the temporary
// and cache folders and the run folder when it is empty. Not copyable: a copy would remove the
// process's folders when it went. The folder accessors may be used from any thread, but the
// operations that replace folders (CreateAndSetWorkAndCaptureFolder, SetWorkAndCaptureFolderBase,
// ChangeWorkAndCaptureFolderIfPossible, GetStyleFileCacheFolder) free the objects earlier accessor
// calls returned, so they must not run while another thread still uses such a reference.
// A run records itself in the base (LRunRecord ".velmora-run-<pid>.lock", naming its run folders);
// the first GetInstance of a later run takes away what a run that was killed left: the temporary
// files of its run folders (LTemporaryNameCreator names, imported photo copies) and, when no other
// run is alive, the "Temp" folder.
class UTILITY_API LUnique {
public:
    static const char16_t* const CACHE_FOLDER_NAME;             // "cache"
    static const char16_t* const TEMP_FOLDER_NAME;              // "Temp"
    static const char16_t* const DVD_IMAGE_FOLDER_NAME;         // "DvdImage"
    static const char16_t* const STILL_IMPORT_FOLDER_NAME;      // "OriginalPhotos"
    static const char16_t* const WORK_FOLDER_HISTORY_FILE_NAME; // "WorkFolderHistory.log"

    LUnique(const LUnique&) = delete;
    LUnique& operator=(const LUnique&) = delete;

    // Creates the singleton on the first call; a constructor failure propagates and the next call
    // tries again. Throws SingletonHasDestroyedException ("LUnique::GetInstance") after Destroy.
    static LUnique* GetInstance();
    // Destroys the singleton (this object); GetInstance throws afterwards.
    void Destroy();
    // Releases the log file object, destroys the temporary and cache folders and clears the
    // work-and-capture folder; afterwards the object holds no folders.
    void ClearElements();

    // Destroys the cache folders, then makes a new dated work-and-capture folder. Throws
    // SystemApiErrorException ("LUnique::createWorkAndCaptureFolder") when the dated name and its
    // forms 01 to 98 are all taken, FileErrorException when a folder cannot be made.
    void CreateAndSetWorkAndCaptureFolder();
    // Records the current base in the history, saves the new base and makes a new run folder below it.
    void SetWorkAndCaptureFolderBase(const LFolder& base);
    // Makes `path` the work-and-capture folder when its parent is the current or a recorded base that
    // exists and is not empty; false (nothing changed) otherwise.
    bool ChangeWorkAndCaptureFolderIfPossible(const LString& path);

    const LString& GetWorkAndCaptureBasePath() const;
    const LFolder& GetWorkAndCaptureFolder() const;
    const LFolder& GetCaptureFolder() const { return GetWorkAndCaptureFolder(); }
    const LFolder& GetStillFolder() const;
    const LFolder& GetDvdStillFolder() const { return GetStillFolder(); }
    const LFolder& GetTempFolder() const;
    const LFolder& GetDvdImageFolder() const;
    const LFolder& GetMceFolder() const;
    LFile& GetWorkFolderHistoryFile();
    // The log file object, or null when it could not be made.
    LFile* GetLogFile() const;
    // The cache folder of a style set, filled from the installed `StylesFolder` when new. The copies
    // are the user's only (owner read and write). Throws SystemApiErrorException
    // ("LUnique::GetStyleFileCacheFolder") when there is no style folder.
    const LFolder& GetStyleFileCacheFolder(const LGuid& styleSet);
    // Machine only: AuthoringEngine `StylesFolder`. Without it, and when no settings folder is named
    // (VELMORA_REGISTRY_DIR), the installation's own style set: the folder share/velmora/styles beside
    // the program's bin folder, when it exists.
    bool GetStyleFolderForAuthorScript(LString& path);
    // Recreates RLQLOG.txt empty and writes the runtime-environment dump into it; failures are swallowed.
    void ClearLogFile();

    void SetCamcorderCollaborationMode(bool collaboration);
    bool IsCamcorderCollaborationMode() const;
    // DWORD `ForMCE` of the product key is non-zero; read on every call.
    bool IsForMCE() const;
    // DWORD General `IsUsingVideoServerForLineInIntake` is exactly 1; read on every call.
    bool IsUsingVideoServer() const;
    // Machine `InitialWaitTime` (seconds) as whole minutes rounded up, in ms: 0 when missing or 0,
    // else (value / 60 + 1) * 60000.
    unsigned long GetTimeRequiredToCompletePreparationForVideoServer() const;
    // Machine General `ShouldKeepMmvErrorFile` non-zero; read once per process.
    bool ShouldKeepMmvErrorFile() const;

private:
    LUnique();
    ~LUnique();

    static LUnique* createSingletonObject();
    LString generateWorkAndCaptureFolderBaseName() const;
    LString createWorkAndCaptureFolder() const;
    void createAndSetWorkAndCaptureFolder();
    void setWorkAndCaptureFolderMembers(const LString& path);
    void setMemberFolder(std::unique_ptr<LFolder>& member, const LString& parent, const char16_t* name,
                         const char* allocationMessage);
    void createMemberFolder(std::unique_ptr<LFolder>& member, const char16_t* name);
    void createTempFolders();
    void destroyTempFolders();
    void clearCacheFolders();
    void destroyCacheFolders();
    void clearWorkAndCaptureFolder();
    static void clearFolder(std::unique_ptr<LFolder>& folder);
    static void destroyFolder(std::unique_ptr<LFolder>& folder);
    void createWorkFolderHistoryFile();
    void openRunRecord();
    void createLogFile();
    void destroyLogFile();
    void chooseVideoSystem();
    void addEnvInfoTo(LFile* file);

    LWorkFolder m_workAndCaptureBase;
    std::unique_ptr<LRunRecord> m_runRecord;
    std::unique_ptr<LFolder> m_pWorkAndCaptureFolder;
    std::unique_ptr<LFolder> m_pStillFolder;
    std::unique_ptr<LFolder> m_pTempFolder;
    std::unique_ptr<LFolder> m_pDvdImageFolder;
    std::unique_ptr<LFolder> m_pCacheFolder;
    std::unique_ptr<LFolder> m_pStyleFileCacheFolder;
    LGuid m_styleGuid;
    LFile m_historyFile;
    LWorkFolder m_mceFolder;
    std::unique_ptr<LFile> m_pLogFile;
    std::atomic<bool> m_isCamcorderCollaborationMode{false};

    static std::atomic<LUnique*> m_pInstance;
    static std::atomic<bool> m_isDestroyed;
};

} // namespace Velmora
