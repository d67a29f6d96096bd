// A drive manager with one scripted drive for the burn tests: media inserted one after another, the
// drive's answers and the results of each write, and a snapshot of the image folder at each write.
#pragma once

#include "ComposerTestSupport.h"

#include "BurnerKeeper/LBurnerKeeperCommandResult.h"
#include "Utility/LMediaInfo.h"
#include "os/DriveMap.h"

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::Testing {

// A medium: its record, and the folder its files come from when the drive mounts it (empty: none).
struct ScriptedMedium {
    LMediaInfo info;
    std::string contents;
};
ScriptedMedium BlankDvd(uint64_t capacity = 4700000000ull, LMediaInfo::MEDIA_TYPE type = LMediaInfo::MEDIA_TYPE_DVDMINUSR);
ScriptedMedium UsedDvd(LMediaInfo::MEDIA_TYPE type = LMediaInfo::MEDIA_TYPE_DVDMINUSRW, bool erasable = true,
                       bool formattable = true, const std::string& contents = {});
ScriptedMedium NoMedium();

// How one write ends: format and write codes (0 = completed), or a refused start.
struct ScriptedWrite {
    int refuse = 0;
    int formatError = 0;
    int writeError = 0;
};

// Drive E: (index 4). Ejecting takes the medium out and puts the next scripted one in (none when the
// script is used up). Results are sent from a thread of the manager's own, as the real one does.
class FakeDriveManager : public NoDriveBurnerKeeper {
public:
    static constexpr int kDrive = 4;

    explicit FakeDriveManager(const std::string& work);
    ~FakeDriveManager() override;

    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    LDriveInformation GetDriveInformation(int letter) override;
    int GetDriveState(int letter) override;
    LMediaInfo GetMediaInformation(int letter) override;
    unsigned EstimateWriteTime(int, uint64_t bytes) override { return static_cast<unsigned>(bytes / 10000000); }
    void Eject(int letter) override;
    int TakeExclusiveAccess(int letter) override;
    int ReleaseExclusiveAccess(int letter) override;
    int LockDrive(int letter) override;
    int UnlockDrive(int letter) override;
    int StartFormatAndWrite(int letter, int formatKind, const LFolder& imageFolder, const LString& volumeLabel,
                            const LString& temporaryFolder) override;
    void Abort(int letter) override;

    // Script (set before the burn); one blank DVD-R by default.
    std::deque<ScriptedMedium> media;
    std::deque<ScriptedWrite> writes;
    int driveState = 3;
    int lockFailures = 0; // the next this many locks fail with 10000

    // What happened (read after the burn).
    struct Snapshot {
        std::string folder;              // copy of the image folder
        std::map<std::string, uint64_t> files; // relative path -> size ("/" at the end for folders)
        std::set<std::string> hidden;     // relative paths with the hidden mark
        int formatKind = -1;
        std::string label;
    };
    std::vector<Snapshot> snapshots;
    int ejects = 0;
    int locks = 0;
    int lockTries = 0;
    int driveStateQueries = 0;
    bool locked = false;
    bool exclusive = false;

private:
    void insertNext();
    void send(const LBurnerKeeperCommandResult& result);
    void joinSender();

    std::string m_work;
    std::string m_mount;
    bool m_hasMedium = false;
    ScriptedMedium m_current;
    std::vector<Os::DriveEntry> m_table;
    std::recursive_mutex m_lock;
    std::thread m_sender;
    class Observable : public QelObservable {
    public:
        void Report(void* record) {
            setChanged();
            notifyObservers(record);
        }
    };
    Observable m_observable;
};

} // namespace Velmora::Testing
