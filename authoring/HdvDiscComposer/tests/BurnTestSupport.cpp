// The scripted drive of the burn tests.
#include "BurnTestSupport.h"

#include "DiscFile.h"

#include "os/DriveMap.h"
#include "OsDoubles/TestDriveTable.h"

#include <filesystem>

namespace Velmora::Testing {

namespace fs = std::filesystem;

// Plays an optical drive for the burn tests: media and write outcomes come from queues, and what
// the burn does is counted and copied for the test to check. Ejecting moves the next medium into
// the drive and its files into the mount folder. A write copies the image folder to a numbered
// snapshot, then a sender thread reports the format and write results to the observers. At most
// one sender runs at a time, as it is joined before a new write, an abort and the end of the
// object.
ScriptedMedium BlankDvd(uint64_t capacity, LMediaInfo::MEDIA_TYPE type) {
    ScriptedMedium medium;
    medium.info.isBlank = true;
    medium.info.isWritable = true;
    medium.info.capacity = static_cast<int64_t>(capacity);
    medium.info.availableFreeSpace = static_cast<int64_t>(capacity);
    medium.info.type = type;
    medium.info.state = LMediaInfo::MEDIA_READY;
    return medium;
}

ScriptedMedium UsedDvd(LMediaInfo::MEDIA_TYPE type, bool erasable, bool formattable, const std::string& contents) {
    ScriptedMedium medium = BlankDvd(4700000000ull, type);
    // The medium is no longer blank but stays writable, with the full 4.7 GB still given as free
    // space.
    medium.info.isBlank = false;
    medium.info.isErasable = erasable;
    medium.info.isFormattable = formattable;
    medium.contents = contents;
    return medium;
}

ScriptedMedium NoMedium() {
    ScriptedMedium medium;
    medium.info.type = LMediaInfo::MEDIA_TYPE_NOTPRESENT;
    medium.info.state = LMediaInfo::MEDIA_NOTPRESENT;
    return medium;
}

FakeDriveManager::FakeDriveManager(const std::string& work) : m_work(work), m_mount(work + "/mount") {
    fs::create_directories(m_mount);
    // Makes the mount folder drive E: of the test drive table. The table is registered by its
    // address, so the destructor has to unregister it before the member goes.
    m_table = {Os::DriveEntry(u'E', std::u16string(m_mount.begin(), m_mount.end()), Os::DriveEntry::Kind::Optical)};
    Os::SetTestDriveTable(&m_table);
    media = {BlankDvd()};
}

FakeDriveManager::~FakeDriveManager() {
    // The sender uses members of this object, so it must have ended before they are destroyed;
    // destroying a joinable std::thread would end the process as well.
    joinSender();
    Os::SetTestDriveTable(nullptr);
}

void FakeDriveManager::joinSender() {
    if (m_sender.joinable()) {
        m_sender.join();
    }
}

void FakeDriveManager::AddObserver(QelObserver* observer) {
    m_observable.addObserver(observer);
}

void FakeDriveManager::RemoveObserver(QelObserver* observer) {
    m_observable.removeObserver(observer);
}

// The caller holds m_lock. The mount folder is emptied even when no medium is left; m_current then
// keeps its old record, which GetMediaInformation hides because m_hasMedium is false.
void FakeDriveManager::insertNext() {
    std::error_code error;
    fs::remove_all(m_mount, error);
    fs::create_directories(m_mount);
    m_hasMedium = !media.empty();
    if (m_hasMedium) {
        m_current = media.front();
        media.pop_front();
        if (!m_current.contents.empty()) {
            fs::copy(m_current.contents, m_mount, fs::copy_options::recursive, error);
        }
    }
}

LDriveInformation FakeDriveManager::GetDriveInformation(int letter) {
    LDriveInformation info;
    if (letter == kDrive) {
        info.SetDriveInformationOnly(1, LString(u"E:"), LString(u"Fake"), LString(u"Drive"), LString(u"1.0"), true);
    }
    return info;
}

int FakeDriveManager::GetDriveState(int letter) {
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    ++driveStateQueries;
    if (letter != kDrive) {
        return 4;
    }
    // Loading waits for the first state query, so a test can still replace `media` after
    // construction. After an eject, an empty drive stays empty.
    if (!m_hasMedium && ejects == 0) {
        insertNext(); // the first medium is in the drive from the start
    }
    return driveState;
}

LMediaInfo FakeDriveManager::GetMediaInformation(int letter) {
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (letter != kDrive || !m_hasMedium) {
        return NoMedium().info;
    }
    return m_current.info;
}

void FakeDriveManager::Eject(int letter) {
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (letter == kDrive) {
        ++ejects;
        insertNext();
    }
}

int FakeDriveManager::TakeExclusiveAccess(int letter) {
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (letter != kDrive) {
        return 10001;
    }
    exclusive = true;
    return 0;
}

int FakeDriveManager::ReleaseExclusiveAccess(int letter) {
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    exclusive = false;
    return letter == kDrive ? 0 : 10001;
}

int FakeDriveManager::LockDrive(int letter) {
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    ++lockTries;
    if (letter != kDrive) {
        return 10001;
    }
    if (lockFailures > 0) {
        --lockFailures;
        return 10000;
    }
    ++locks;
    locked = true;
    return 0;
}

int FakeDriveManager::UnlockDrive(int letter) {
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    locked = false;
    return letter == kDrive ? 0 : 10001;
}

void FakeDriveManager::send(const LBurnerKeeperCommandResult& result) {
    // Observers receive a plain pointer they could write through, so they are given a copy.
    LBurnerKeeperCommandResult copy(result);
    m_observable.Report(&copy);
}

int FakeDriveManager::StartFormatAndWrite(int letter, int formatKind, const LFolder& imageFolder,
                                          const LString& volumeLabel, const LString&) {
    // Joined before m_lock is taken: the sender takes the same lock when a write completes, so
    // joining under it could wait for ever.
    joinSender();
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (letter != kDrive) {
        return 1;
    }
    // A write without a script completes. A scripted one is used up even when it refuses the
    // start, and a refused start leaves no snapshot.
    ScriptedWrite write = writes.empty() ? ScriptedWrite{} : writes.front();
    if (!writes.empty()) {
        writes.pop_front();
    }
    if (write.refuse != 0) {
        return write.refuse;
    }
    Snapshot snapshot;
    snapshot.formatKind = formatKind;
    snapshot.label = std::string(volumeLabel.Text().begin(), volumeLabel.Text().end());
    // Numbered from snapshot1 on. When a test clears the list the numbers start again, so a folder
    // of the same name is removed before the copy.
    snapshot.folder = m_work + "/snapshot" + std::to_string(snapshots.size() + 1);
    const fs::path source(imageFolder.GetPath().Text());
    std::error_code error;
    fs::remove_all(snapshot.folder, error);
    fs::copy(source, snapshot.folder, fs::copy_options::recursive, error);
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const std::string relative = fs::relative(entry.path(), source).generic_string();
        if (entry.is_directory()) {
            snapshot.files[relative + "/"] = 0;
        } else {
            snapshot.files[relative] = entry.file_size();
            if (IsHiddenFile(entry.path().u16string())) {
                snapshot.hidden.insert(relative);
            }
        }
    }
    const std::string written = snapshot.folder;
    snapshots.push_back(snapshot);
    // The outcome and the folder name are captured by value, since these locals are gone while the
    // thread still runs.
    m_sender = std::thread([this, write, written] {
        LBurnerKeeperCommandResult format(BURNER_KEEPER_COMMAND_FORMAT);
        send(format);
        if (write.formatError != 0) {
            format.SetResult(COMMAND_RESULT_FAILED);
            format.SetError(static_cast<ERROR_CODE>(write.formatError));
            send(format);
            return;
        }
        format.SetResult(COMMAND_RESULT_COMPLETED);
        format.SetProgress(100);
        send(format);
        LBurnerKeeperCommandResult result(BURNER_KEEPER_COMMAND_WRITE);
        send(result);
        result.SetResult(COMMAND_RESULT_PROGRESS);
        result.SetProgress(50);
        result.SetRemainingTime(1000);
        send(result);
        if (write.writeError != 0) {
            result.SetResult(COMMAND_RESULT_FAILED);
            result.SetError(static_cast<ERROR_CODE>(write.writeError));
        } else {
            result.SetResult(COMMAND_RESULT_COMPLETED);
            result.SetProgress(100);
            result.SetRemainingTime(0);
            // The written disc now holds the image.
            const std::lock_guard<std::recursive_mutex> hold(m_lock);
            // This changes the record alone. Files reach the mount folder at an insertion, so a
            // test that brings the disc back scripts a medium whose contents is the snapshot
            // folder.
            m_current.contents = written;
            m_current.info.isBlank = false;
        }
        send(result);
    });
    return 0;
}

void FakeDriveManager::Abort(int) {
    // Lets the sender deliver its remaining results first, so that the aborted result comes last.
    joinSender();
    LBurnerKeeperCommandResult result(BURNER_KEEPER_COMMAND_WRITE);
    result.SetResult(COMMAND_RESULT_ABORTED);
    send(result);
}

} // namespace Velmora::Testing
