// LUnique: the process singleton's folders, history file, log file and modes.
#include "Utility/LUnique.h"

#include "LSecurityAttributes.h"
#include "SessionFolders.h"
#include "SettingsStore.h"
#include "Utility/LAsSessionFolderRemoveSetting.h"
#include "Utility/LRunRecord.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LWorkFolderHistoryLoader.h"
#include "WorkFolderHistory.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFileWriter.h"
#include "CoreKit/LFolderList.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LRegistryLoader.h"
#include "os/File.h"
#include "os/Path.h"
#include "os/SystemTime.h"
#include "os/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <ctime>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace Velmora {
namespace {

const LFolder& NoFolder() {
    static const LFolder* folder = new LFolder(u"");
    return *folder;
}

// The per-user application-data folder: $XDG_CONFIG_HOME, else $HOME/.config; empty when neither is set.
LString ApplicationDataFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return LString(Os::FromNativePath(config));
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        return LString();
    }
    LString path(Os::FromNativePath(home));
    path.Append(u"/.config");
    return path;
}

// The temporary folder with its trailing '/', or false.
bool TempPath(LString& path) {
    std::u16string folder;
    if (!Os::GetTempFolder(folder)) {
        return false;
    }
    path = LString(folder);
    return true;
}

// RLQLOG.txt in the per-user folder of the named objects, where the log functions write it.
bool LogFilePath(LString& path) {
    std::u16string folder;
    if (!Os::GetPrivateFolder(folder)) {
        return false;
    }
    path = LString(folder + u"RLQLOG.txt");
    return true;
}

// Removes `path` when it holds nothing but folders that hold nothing (a run that made no file);
// a file or a link anywhere below keeps it all.
void RemoveIfOnlyEmptyFolders(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (path.empty() || !fs::is_directory(fs::symlink_status(path, error))) {
        return;
    }
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error) || it->is_symlink(error)) {
            return;
        }
    }
    if (!error) {
        fs::remove_all(path, error);
    }
}

// What a killed run left in one of its run folders (a direct child of `base`): the files with the
// suite's temporary names, anywhere below, and the copies of imported photos. Nothing a person put
// there, and no link, is followed or removed. The folder itself goes when only empty folders remain.
void ReclaimRunFolder(const std::string& base, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder(path);
    if (folder.parent_path() != fs::path(base) || !fs::is_directory(fs::symlink_status(folder, error))) {
        return;
    }
    std::vector<fs::path> doomed;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        if (error || !fs::is_regular_file(status)) {
            continue;
        }
        const bool photoCopy =
            it->path().parent_path().filename() == Os::ToNativePath(LUnique::STILL_IMPORT_FOLDER_NAME);
        if (photoCopy || IsTemporaryName(it->path().filename().string())) {
            doomed.push_back(it->path());
        }
    }
    for (const fs::path& file : doomed) {
        fs::remove(file, error);
    }
    RemoveIfOnlyEmptyFolders(path);
}

int64_t ChangedAt(const struct stat& info) {
    return static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
}

// What killed runs left in the temporary folder while other runs are alive: every entry below it
// whose inode last changed before the oldest live run began (`cutoff`), which none of those can have
// made or touched. The folder itself and its image folder stay; nothing is followed through a link.
void ReclaimTemporaryOlderThan(const std::filesystem::path& temp, int64_t cutoff) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(temp, error))) {
        return;
    }
    const fs::path image = temp / Os::ToNativePath(LUnique::DVD_IMAGE_FOLDER_NAME);
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (fs::recursive_directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) {
        struct stat info {};
        if (lstat(it->path().c_str(), &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            if (ChangedAt(info) < cutoff && it->path() != image) {
                folders.push_back(it->path());
            }
        } else if (ChangedAt(info) < cutoff) {
            files.push_back(it->path());
        }
    }
    for (const fs::path& file : files) {
        fs::remove(file, error);
    }
    // Deepest first: a folder goes when nothing is left in it.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        if (fs::is_empty(*folder, error) && !error) {
            fs::remove(*folder, error);
        }
    }
}

// The hidden temporaries of killed saves in the base and its run folders (where projects are kept).
void ClearSaveTemporaries(const std::string& base) {
    namespace fs = std::filesystem;
    std::error_code error;
    Os::ClearStaleSaveTemporaries(Os::FromNativePath(base));
    for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) {
            Os::ClearStaleSaveTemporaries(Os::FromNativePath(it->path().string()));
        }
    }
}

std::mutex& CreationLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

const char16_t* const LUnique::CACHE_FOLDER_NAME = u"cache";
const char16_t* const LUnique::TEMP_FOLDER_NAME = u"Temp";
const char16_t* const LUnique::DVD_IMAGE_FOLDER_NAME = u"DvdImage";
const char16_t* const LUnique::STILL_IMPORT_FOLDER_NAME = u"OriginalPhotos";
const char16_t* const LUnique::WORK_FOLDER_HISTORY_FILE_NAME = u"WorkFolderHistory.log";

std::atomic<LUnique*> LUnique::m_pInstance{nullptr};
std::atomic<bool> LUnique::m_isDestroyed{false};

LUnique::LUnique()
    : m_workAndCaptureBase(LString(Detail::PRODUCT_KEY), LString(u"WorkAndCaptureFolder")),
      m_mceFolder(LString(u"Microsoft\\Windows\\CurrentVersion\\Media Center\\Service\\Recording"),
                  LString(u"RecordPath")) {
    // A cache left by an earlier run goes.
    createMemberFolder(m_pCacheFolder, CACHE_FOLDER_NAME);
    destroyFolder(m_pCacheFolder);
    createWorkFolderHistoryFile();
    createLogFile();
    openRunRecord();
    createAndSetWorkAndCaptureFolder();
    chooseVideoSystem();
}

LUnique::~LUnique() {
    ClearElements();
    m_pInstance.store(nullptr);
    m_isDestroyed.store(true);
}

LUnique* LUnique::GetInstance() {
    LUnique* instance = m_pInstance.load(std::memory_order_acquire);
    if (instance != nullptr) {
        return instance;
    }
    std::lock_guard<std::mutex> guard(CreationLock());
    if (m_isDestroyed.load()) {
        throw SingletonHasDestroyedException("LUnique::GetInstance");
    }
    if (m_pInstance.load() == nullptr) {
        m_pInstance.store(createSingletonObject(), std::memory_order_release);
    }
    return m_pInstance.load();
}

LUnique* LUnique::createSingletonObject() {
    LUnique* made = new LUnique();
    // A process that ends without Destroy still takes away the run folder it made and never used.
    static std::once_flag registered;
    std::call_once(registered, [] {
        std::atexit([] {
            try {
                const LUnique* instance = m_pInstance.load();
                if (instance && instance->m_pWorkAndCaptureFolder) {
                    RemoveIfOnlyEmptyFolders(
                        Os::ToNativePath(instance->m_pWorkAndCaptureFolder->GetPath().Text()));
                }
            } catch (...) {
                // Nothing may leave an exit handler; the folder stays.
            }
        });
    });
    return made;
}

void LUnique::Destroy() {
    delete this;
}

void LUnique::ClearElements() {
    destroyLogFile();
    destroyTempFolders();
    destroyCacheFolders();
    clearWorkAndCaptureFolder();
    if (m_runRecord) {
        m_runRecord->Close(); // an orderly end leaves nothing to reclaim
    }
}

void LUnique::CreateAndSetWorkAndCaptureFolder() {
    destroyCacheFolders();
    createAndSetWorkAndCaptureFolder();
}

void LUnique::SetWorkAndCaptureFolderBase(const LFolder& base) {
    if (base == m_workAndCaptureBase.GetFolder()) {
        return;
    }
    try {
        WorkFolderHistorySaver::AppendFolder(*this, m_workAndCaptureBase.GetFolder());
    } catch (const std::exception&) {
        // The history is a convenience; moving the base must not fail because of it.
    }
    m_workAndCaptureBase.SetFolder(base);
    CreateAndSetWorkAndCaptureFolder();
}

bool LUnique::ChangeWorkAndCaptureFolderIfPossible(const LString& path) {
    LFolder folder(path);
    LFolder parent(folder.GetParentFolderPath());
    LFolderList bases;
    if (!LWorkFolderHistoryLoader::GetFolderList(*this, bases)) {
        throw SystemApiErrorException("LUnique::ChangeWorkAndCaptureFolderIfPossible");
    }
    if (!bases.HasSameFolder(parent)) {
        return false;
    }
    clearWorkAndCaptureFolder();
    setWorkAndCaptureFolderMembers(folder.GetPath());
    return true;
}

const LString& LUnique::GetWorkAndCaptureBasePath() const {
    return m_workAndCaptureBase.GetFolder().GetPath();
}

const LFolder& LUnique::GetWorkAndCaptureFolder() const {
    return m_pWorkAndCaptureFolder ? *m_pWorkAndCaptureFolder : NoFolder();
}

const LFolder& LUnique::GetStillFolder() const {
    return m_pStillFolder ? *m_pStillFolder : NoFolder();
}

const LFolder& LUnique::GetTempFolder() const {
    return m_pTempFolder ? *m_pTempFolder : NoFolder();
}

const LFolder& LUnique::GetDvdImageFolder() const {
    return m_pDvdImageFolder ? *m_pDvdImageFolder : NoFolder();
}

const LFolder& LUnique::GetMceFolder() const {
    return m_mceFolder.GetFolder();
}

LFile& LUnique::GetWorkFolderHistoryFile() {
    return m_historyFile;
}

LFile* LUnique::GetLogFile() const {
    return m_pLogFile.get();
}

const LFolder& LUnique::GetStyleFileCacheFolder(const LGuid& styleSet) {
    if (m_pStyleFileCacheFolder && styleSet == m_styleGuid) {
        return *m_pStyleFileCacheFolder;
    }
    clearFolder(m_pStyleFileCacheFolder);
    if (!m_pCacheFolder) {
        createMemberFolder(m_pCacheFolder, CACHE_FOLDER_NAME);
    }
    LString name = styleSet.GetGuidString();
    setMemberFolder(m_pStyleFileCacheFolder, m_pCacheFolder->GetPath(), name.GetString(),
                    "LUnique::createMemberFolder");
    if (m_pStyleFileCacheFolder->IsEmpty()) {
        LString styles;
        if (!GetStyleFolderForAuthorScript(styles)) {
            throw SystemApiErrorException("LUnique::GetStyleFileCacheFolder");
        }
        LSecurityAttributes ownerOnly;
        LFolder(styles).CopyTo(*m_pStyleFileCacheFolder, ownerOnly.Get());
    }
    m_styleGuid = styleSet;
    return *m_pStyleFileCacheFolder;
}

bool LUnique::GetStyleFolderForAuthorScript(LString& path) {
    if (Detail::LoadMachineValue(u"AuthoringEngine", u"StylesFolder", path)) {
        return true;
    }
    if (Detail::SettingsFolderNamed()) {
        return false;
    }
    // The installation's own style set.
    const LString installed = Detail::InstalledDataFolder(u"styles");
    std::error_code error;
    if (installed.IsEmpty() || !std::filesystem::is_directory(Os::ToNativePath(installed.Text()), error)) {
        return false;
    }
    path = installed;
    return true;
}

void LUnique::SetCamcorderCollaborationMode(bool collaboration) {
    m_isCamcorderCollaborationMode.store(collaboration);
}

bool LUnique::IsCamcorderCollaborationMode() const {
    return m_isCamcorderCollaborationMode.load();
}

bool LUnique::IsForMCE() const {
    unsigned long value = 0;
    return Detail::LoadUserValue(nullptr, u"ForMCE", value) && value != 0;
}

bool LUnique::IsUsingVideoServer() const {
    unsigned long value = 0;
    return Detail::LoadUserValue(u"General", u"IsUsingVideoServerForLineInIntake", value) && value == 1;
}

unsigned long LUnique::GetTimeRequiredToCompletePreparationForVideoServer() const {
    unsigned long seconds = 0;
    LRegistryLoader loader(LString(u"SOFTWARE\\Kovo Corporation\\Wyra Media Platform\\2.0\\System"));
    if (!loader.Load(LString(u"InitialWaitTime"), seconds) || seconds == 0) {
        return 0;
    }
    return (seconds / 60 + 1) * 60000;
}

bool LUnique::ShouldKeepMmvErrorFile() const {
    static Detail::NumberCache keep{Detail::CACHE_UNREAD};
    return Detail::ReadOnce(keep, 0, Detail::MachineNumber(u"General", u"ShouldKeepMmvErrorFile")) != 0;
}

void LUnique::ClearLogFile() {
    try {
        LString path;
        if (!LogFilePath(path)) {
            return;
        }
        // Emptied in place rather than deleted and made again: deleting a file is itself logged, and
        // that line would land in the new log ahead of the dump.
        LFile fresh(path, 0);
        LFileWriter emptier;
        if (!emptier.Open(fresh)) {
            return;
        }
        emptier.Close();
        addEnvInfoTo(&fresh);
    } catch (const std::exception&) {
        // The log is a diagnostic aid; a failure here must not stop the start.
    }
}

// Folder making.

LString LUnique::generateWorkAndCaptureFolderBaseName() const {
    Os::SystemTime now{};
    Os::LocalTimeFromCTime(static_cast<int64_t>(std::time(nullptr)), now);
    LString stamp;
    stamp.Format(u"%04d-%02d%02d-%02d%02d%02d", int{now.wYear}, int{now.wMonth}, int{now.wDay},
                 int{now.wHour}, int{now.wMinute}, int{now.wSecond});
    LString name(GetWorkAndCaptureBasePath());
    name.Append(u"/P");
    name.Append(stamp);
    return name;
}

LString LUnique::createWorkAndCaptureFolder() const {
    LString name = generateWorkAndCaptureFolderBaseName();
    LString candidate = name;
    int counter = 1;
    while (counter < 100 &&
           (LFileUtility::IsFolderExist(candidate) || LFileUtility::IsFileExist(candidate))) {
        LString suffix;
        suffix.Format(u"%02d", counter);
        candidate = name;
        candidate.Append(suffix);
        ++counter;
    }
    if (counter == 100) {
        throw SystemApiErrorException("LUnique::createWorkAndCaptureFolder");
    }
    LFolder(candidate).CreateFolder(nullptr);
    return candidate;
}

void LUnique::createAndSetWorkAndCaptureFolder() {
    LString path = createWorkAndCaptureFolder();
    destroyTempFolders();
    createTempFolders();
    destroyCacheFolders();
    createMemberFolder(m_pCacheFolder, CACHE_FOLDER_NAME);
    clearWorkAndCaptureFolder();
    setWorkAndCaptureFolderMembers(path);
}

void LUnique::setWorkAndCaptureFolderMembers(const LString& path) {
    if (m_runRecord) {
        m_runRecord->Append(Os::ToNativePath(path.Text()));
    }
    m_pWorkAndCaptureFolder = std::make_unique<LFolder>(path);
    setMemberFolder(m_pStillFolder, path, STILL_IMPORT_FOLDER_NAME, "LUnique::createStillFolder");
}

void LUnique::setMemberFolder(std::unique_ptr<LFolder>& member, const LString& parent, const char16_t* name,
                              const char* allocationMessage) {
    LString path(parent);
    path.Append(u"/");
    path.Append(name);
    auto folder = std::unique_ptr<LFolder>(new (std::nothrow) LFolder(path));
    if (!folder) {
        throw OutOfMemoryException(allocationMessage);
    }
    folder->CreateFolder(nullptr);
    member = std::move(folder);
}

void LUnique::createMemberFolder(std::unique_ptr<LFolder>& member, const char16_t* name) {
    setMemberFolder(member, GetWorkAndCaptureBasePath(), name, "LUnique::createMemberFolder");
}

void LUnique::createTempFolders() {
    createMemberFolder(m_pTempFolder, TEMP_FOLDER_NAME);
    setMemberFolder(m_pDvdImageFolder, m_pTempFolder->GetPath(), DVD_IMAGE_FOLDER_NAME,
                    "LUnique::createMemberFolder");
}

void LUnique::destroyTempFolders() {
    destroyFolder(m_pDvdImageFolder);
    destroyFolder(m_pTempFolder);
}

void LUnique::clearCacheFolders() {
    clearFolder(m_pStyleFileCacheFolder);
    clearFolder(m_pCacheFolder);
}

void LUnique::destroyCacheFolders() {
    destroyFolder(m_pStyleFileCacheFolder);
    destroyFolder(m_pCacheFolder);
}

void LUnique::clearWorkAndCaptureFolder() {
    if (m_pWorkAndCaptureFolder) {
        Detail::RemoveSessionFolders(*m_pWorkAndCaptureFolder);
    }
    clearFolder(m_pStillFolder);
    clearFolder(m_pWorkAndCaptureFolder);
}

void LUnique::clearFolder(std::unique_ptr<LFolder>& folder) {
    if (!folder) {
        return;
    }
    try {
        if (folder->IsEmpty()) {
            folder->DestroyFolder();
        }
    } catch (const FileErrorException&) {
        // A folder that cannot be searched is left where it is.
    }
    folder.reset();
}

void LUnique::destroyFolder(std::unique_ptr<LFolder>& folder) {
    if (folder) {
        folder->DestroyFolder();
        folder.reset();
    }
}

void LUnique::openRunRecord() {
    const std::string base = Os::ToNativePath(GetWorkAndCaptureBasePath().Text());
    if (base.empty()) {
        return;
    }
    m_runRecord = std::make_unique<LRunRecord>();
    std::error_code error;
    std::filesystem::create_directories(base, error);
    m_runRecord->Open(base, ".velmora-run-", [&base](const std::vector<std::string>& folders) {
        for (const std::string& folder : folders) {
            ReclaimRunFolder(base, folder);
        }
    });
    const std::filesystem::path temp = std::filesystem::path(base) / Os::ToNativePath(TEMP_FOLDER_NAME);
    int64_t oldestLive = 0;
    if (!m_runRecord->OthersAlive()) {
        // No run that is alive works in the temporary folder: what is there was left by a killed one
        // (partial streams, staging folders, disc images).
        std::filesystem::remove_all(temp, error);
    } else if (m_runRecord->OldestOtherStart(oldestLive)) {
        // Runs alive use the folder: what is older than all of them was a killed run's.
        ReclaimTemporaryOlderThan(temp, oldestLive);
    }
    ClearSaveTemporaries(base);
}

void LUnique::createWorkFolderHistoryFile() {
    LString folder = ApplicationDataFolder();
    if (!folder.IsEmpty()) {
        folder.Append(u"/Kovo Corporation/Reelcraft 2/");
    } else if (!TempPath(folder)) {
        throw SystemApiErrorException("LUnique::createWorkFolderHistoryFile");
    }
    folder.Append(WORK_FOLDER_HISTORY_FILE_NAME);
    m_historyFile = LFile(folder, 0);
}

void LUnique::createLogFile() {
    LString path;
    if (!LogFilePath(path)) {
        return;
    }
    try {
        m_pLogFile = std::make_unique<LFile>(path, 0);
    } catch (const FileErrorException&) {
        m_pLogFile.reset();
    }
}

void LUnique::destroyLogFile() {
    m_pLogFile.reset();
}

void LUnique::chooseVideoSystem() {
    if (LVideoSystemSetting::IsVideoSystemNtsc()) {
        LVideoSystemSetting::SetVideoSystemToNtsc();
    } else if (LVideoSystemSetting::IsVideoSystemPal()) {
        LVideoSystemSetting::SetVideoSystemToPal();
    } else if (LVideoSystemSetting::IsDefaultVideoSystemNtsc()) {
        LVideoSystemSetting::SetVideoSystemToNtsc();
    } else {
        LVideoSystemSetting::SetVideoSystemToPal();
    }
}

} // namespace Velmora
