// Scripted drives: a unit backend whose units answer from the installed table; writes advance by polls.
#include "BurningSdkDoubles/SimulatedDrives.h"

#include "BurningSdk/Unit.h"
#include "BurningSdk/UnitBackend.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace Velmora::BurningSdk {
namespace {

// The state shared by the backend, its units and the public functions, guarded by `mutex`. The
// mutex is not recursive: code that already holds it may call Drive, Begin, Advance and EndWrite,
// but not Fault or Record, which lock it themselves.
struct Simulation {
    std::mutex mutex;
    bool installed = false;
    SimulatedSdk sdk;
    SimulatedCalls calls;
};

Simulation& TheSimulation() {
    static Simulation simulation;
    return simulation;
}

// The sectors an image takes on a disc, estimated from its files and folders: the system area and
// descriptors, then one directory sector per folder and per eight files, and the files in whole sectors.
uint32_t EstimatedSectors(const ImageJob& job) {
    // Counted in 64 bits so that large files cannot wrap the sum, which is capped on return. One
    // folder and ten files of 5000 bytes give 172 + 1 + 10 x 3 = 203, plus 10 / 8 + 1 = 2
    // directory sectors, so 205. An empty job gives 173.
    uint64_t sectors = 172;
    uint64_t files = 0;
    for (const ImageEntry& entry : job.entries) {
        // An entry without a source path counts as a folder.
        if (entry.source.empty()) {
            ++sectors;
        } else {
            ++files;
            sectors += (entry.sizeBytes + 2047) / 2048;
        }
    }
    sectors += files / 8 + 1;
    return static_cast<uint32_t>(std::min<uint64_t>(sectors, UINT32_MAX - 1));
}

// Answers for one drive of the installed table. Disc contents live in the table and outlast the
// unit, while the progress of an erase or write lives in the unit's own fields. Erase and
// StartWrite only begin an operation; it moves on when Poll is called.
class SimulatedUnit : public Unit {
public:
    SimulatedUnit(char letter, size_t index, const std::string& holder) : Unit(letter), index_(index) {
        // The holder is taken over once, at creation, whereas the other drive values are looked up
        // at each call.
        SetHolder(holder);
    }

    std::string Identification() override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        return Drive().identification;
    }

    uint32_t Speeds(SpeedLists& cd, SpeedLists& dvd) override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        cd = Drive().cdSpeeds;
        dvd = Drive().dvdSpeeds;
        return Drive().speedsResult;
    }

    uint32_t UnitType() override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        return Drive().mediumCode;
    }

    std::vector<uint32_t> Supported() override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        return Drive().supported;
    }

    uint32_t Ready() override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        return Drive().mediumCode == PRIMOSDK_NOMEDIUM ? PRIMOSDK_NOTREADY : PRIMOSDK_OK;
    }

    uint32_t Disc(DiscFacts& facts) override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        const SimulatedDrive& drive = Drive();
        if (drive.mediumCode == PRIMOSDK_NOMEDIUM) {
            return PRIMOSDK_NOTREADY;
        }
        facts = DiscFacts{drive.mediumCode,  drive.discStatus,  drive.erasable,
                          drive.usedSectors, drive.freeSectors, drive.writeProtected};
        return PRIMOSDK_OK;
    }

    uint32_t DiscSpeed(uint32_t requested, uint32_t& resulting, bool& written) override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        // The request is recorded even when the drive has no speed to answer, in which case
        // `resulting` is left untouched.
        TheSimulation().calls.lastRequestedSpeed = requested;
        written = Drive().discSpeed != 0;
        if (written) {
            resulting = Drive().discSpeed;
        }
        return PRIMOSDK_OK;
    }

    uint32_t Move(uint32_t) override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        return Drive().moveResult;
    }

    uint32_t Erase(uint32_t mode) override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        // The mode is recorded before the checks, so a refused erase shows up in the calls too.
        TheSimulation().calls.lastEraseMode = mode;
        if (Drive().mediumCode == PRIMOSDK_NOMEDIUM) {
            return PRIMOSDK_NOTREADY;
        }
        // An ended operation keeps its kind, so the running result is what tells whether the unit
        // is busy.
        if (operation_ != Operation::None && final_ == PRIMOSDK_RUNNING) {
            return PRIMOSDK_BUSY;
        }
        if (!Drive().erasable) {
            return PRIMOSDK_WRITEERROR;
        }
        Begin(Operation::Erase, 0);
        pollsLeft_ = Drive().erasePolls;
        return PRIMOSDK_OK;
    }

    uint32_t StartWrite(const ImageJob& job, uint32_t& sectors) override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        SimulatedCalls& calls = TheSimulation().calls;
        calls.lastLabel = job.label;
        const SimulatedDrive& drive = Drive();
        if (drive.mediumCode == PRIMOSDK_NOMEDIUM) {
            return PRIMOSDK_NOTREADY;
        }
        if (operation_ != Operation::None && final_ == PRIMOSDK_RUNNING) {
            return PRIMOSDK_BUSY;
        }
        // The estimate reaches the caller even when the answer is PRIMOSDK_NOSPACE, but not when
        // the drive has no disc or is busy.
        sectors = EstimatedSectors(job);
        bool writable = drive.discStatus == PRIMOSDK_DISC_BLANK || drive.discStatus == PRIMOSDK_DISC_OPEN;
        if (!writable || sectors > drive.freeSectors) {
            return PRIMOSDK_NOSPACE;
        }
        Begin(Operation::Write, sectors);
        return PRIMOSDK_OK;
    }

    uint32_t Poll(bool abort, uint32_t& currentSector, uint32_t& totalSectors) override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        if (operation_ == Operation::None) {
            return PRIMOSDK_CMDSEQUENCE;
        }
        // Once the operation has ended, further polls repeat the same result and sector counts. An
        // abort ends it without another step and leaves the drive's sector counts and disc status
        // as they were.
        if (final_ == PRIMOSDK_RUNNING) {
            final_ = abort ? PRIMOSDK_USERABORT : Advance();
        }
        currentSector = current_;
        totalSectors = total_;
        return final_;
    }

    uint32_t Status(std::array<uint32_t, 4>& sense) override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        ++TheSimulation().calls.unitStatus;
        SimulatedDrive& drive = Drive();
        // With `unitStatusRepeats` at 2 the fault is answered twice and then PRIMOSDK_OK with a
        // zero sense. UINT32_MAX is not counted down, so that fault stays.
        if (drive.unitStatusResult == PRIMOSDK_OK || drive.unitStatusRepeats == 0) {
            sense = {0, 0, 0, 0};
            return PRIMOSDK_OK;
        }
        if (drive.unitStatusRepeats != UINT32_MAX) {
            --drive.unitStatusRepeats;
        }
        sense = drive.sense;
        return drive.unitStatusResult;
    }

protected:
    uint32_t ExclusiveFault() override { return Fault(&SimulatedDrive::exclusiveResult); }
    uint32_t AutoInsertFault() override { return Fault(&SimulatedDrive::autoInsertResult); }
    uint32_t TrayLockFault() override { return Fault(&SimulatedDrive::trayLockResult); }

private:
    enum class Operation { None, Erase, Write };

    // The caller holds the simulation's lock. The index must still be in the table: at() throws
    // std::out_of_range once UninstallSimulation has emptied it, so units must not be used after
    // that.
    SimulatedDrive& Drive() { return TheSimulation().sdk.drives.at(index_); }

    uint32_t Fault(uint32_t SimulatedDrive::*field) {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        return Drive().*field;
    }

    // The caller holds the lock. `pollsLeft_` is not reset here; Erase sets it right after this
    // call.
    void Begin(Operation operation, uint32_t total) {
        operation_ = operation;
        final_ = PRIMOSDK_RUNNING;
        current_ = 0;
        total_ = total;
        closing_ = false;
    }

    // One poll's worth of progress (the simulation's lock is held).
    uint32_t Advance() {
        SimulatedDrive& drive = Drive();
        if (operation_ == Operation::Erase) {
            // With `erasePolls` at 2 the first poll answers running and the second ends the erase.
            // Both 0 and 1 end it on the first poll.
            if (pollsLeft_ > 0 && --pollsLeft_ > 0) {
                return PRIMOSDK_RUNNING;
            }
            if (drive.eraseLeavesBlank) {
                drive.freeSectors += drive.usedSectors;
                drive.usedSectors = 0;
                drive.discStatus = PRIMOSDK_DISC_BLANK;
            }
            return PRIMOSDK_OK;
        }
        if (closing_) {
            return EndWrite(drive);
        }
        // A write of 2500 sectors at 1000 per poll stands at 1000, 2000 and 2500, all answered as
        // running, and the fourth poll ends it. With `endShortBySectors` at 100 the third poll
        // stops at 2400 and already answers PRIMOSDK_OK. The inner min keeps a shortfall larger
        // than the total from wrapping below zero.
        uint32_t end = total_ - std::min(total_, drive.endShortBySectors);
        current_ = std::min(end, current_ + drive.sectorsPerPoll);
        // The faults are tested after the step, so the write stops where the poll lands: a fault
        // at 1500 with 1000 per poll shows at 2000. An abort wins over a failure reached in the
        // same poll. Neither goes through EndWrite, so the disc keeps its old counts.
        if (drive.abortAtSector != 0 && current_ >= drive.abortAtSector) {
            return PRIMOSDK_USERABORT;
        }
        if (drive.failAtSector != 0 && current_ >= drive.failAtSector) {
            return drive.failResult;
        }
        if (current_ < end) {
            return PRIMOSDK_RUNNING;
        }
        if (drive.endShortBySectors != 0) {
            return EndWrite(drive); // ends without reaching its last sector
        }
        closing_ = true; // the last sector is written; the next poll sees the disc closed
        return PRIMOSDK_RUNNING;
    }

    uint32_t EndWrite(SimulatedDrive& drive) {
        // Only sectors really written are moved from free to used, and free stops at zero. The
        // closed disc makes StartWrite answer PRIMOSDK_NOSPACE until an erase leaves it blank.
        drive.usedSectors += current_;
        drive.freeSectors -= std::min(drive.freeSectors, current_);
        drive.discStatus = PRIMOSDK_DISC_CLOSED;
        return PRIMOSDK_OK;
    }

    const size_t index_;
    Operation operation_ = Operation::None;
    // PRIMOSDK_RUNNING from Begin until a poll ends the operation, then its result.
    uint32_t final_ = PRIMOSDK_OK;
    uint32_t current_ = 0;
    uint32_t total_ = 0;
    uint32_t pollsLeft_ = 0;
    bool closing_ = false;
};

// Changes the record of calls under the simulation's lock (nothing while none is installed).
template <class Change> void Record(Change&& change) {
    std::lock_guard<std::mutex> hold(TheSimulation().mutex);
    if (TheSimulation().installed) {
        change(TheSimulation().calls);
    }
}

// The SDK's backend while a simulation is installed.
class SimulationBackend : public UnitBackend {
public:
    std::vector<std::unique_ptr<Unit>> MakeUnits() override {
        std::vector<SimulatedDrive> drives;
        {
            // The table is copied so that the units are made without the lock held. A unit's index
            // is its drive's position in the table, so the order must be kept.
            std::lock_guard<std::mutex> hold(TheSimulation().mutex);
            drives = TheSimulation().sdk.drives;
        }
        std::vector<std::unique_ptr<Unit>> units;
        for (size_t i = 0; i < drives.size(); ++i) {
            units.push_back(std::make_unique<SimulatedUnit>(drives[i].letter, i, drives[i].holder));
        }
        return units;
    }

    uint32_t InitResult() override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        return TheSimulation().sdk.initResult;
    }

    uint32_t HandleResult() override {
        std::lock_guard<std::mutex> hold(TheSimulation().mutex);
        return TheSimulation().sdk.handleResult;
    }

    void Initialising() override {
        Record([](SimulatedCalls& calls) { ++calls.init; });
    }
    void Ending() override {
        Record([](SimulatedCalls& calls) { ++calls.end; });
    }
    void HandleOpened() override {
        Record([](SimulatedCalls& calls) { ++calls.handlesOpen; });
    }
    void HandleReleased() override {
        Record([](SimulatedCalls& calls) { --calls.handlesOpen; });
    }
    void ImagePathAdded(const char* imagePath) override {
        // The path is copied into a string, so it must not be null, and the caller's buffer may go
        // away afterwards.
        Record([&](SimulatedCalls& calls) { calls.imagePaths.push_back(imagePath); });
    }
    void WriteRequested(uint32_t flags) override {
        Record([&](SimulatedCalls& calls) { calls.lastWriteFlags = flags; });
    }
};

// The backend lives in a static, so the pointer given to SetUnitBackend stays valid for as long as
// a simulation is installed.
SimulationBackend& TheBackend() {
    static SimulationBackend backend;
    return backend;
}

} // namespace

void InstallSimulation(const SimulatedSdk& sdk) {
    Simulation& simulation = TheSimulation();
    std::lock_guard<std::mutex> hold(simulation.mutex);
    simulation.installed = true;
    simulation.sdk = sdk;
    simulation.calls = SimulatedCalls{};
    // Called with the simulation's lock held, so SetUnitBackend must not call back into backend
    // methods that take it.
    SetUnitBackend(&TheBackend());
}

void UninstallSimulation() {
    Simulation& simulation = TheSimulation();
    std::lock_guard<std::mutex> hold(simulation.mutex);
    // From here on Record ignores calls, which keeps late handle releases out of the counts that
    // remain readable.
    simulation.installed = false;
    simulation.sdk = SimulatedSdk{};
    SetUnitBackend(nullptr);
}

SimulatedCalls GetSimulatedCalls() {
    Simulation& simulation = TheSimulation();
    std::lock_guard<std::mutex> hold(simulation.mutex);
    return simulation.calls;
}

SimulatedDrive GetSimulatedDrive(char letter) {
    Simulation& simulation = TheSimulation();
    std::lock_guard<std::mutex> hold(simulation.mutex);
    // The first drive with the letter wins. An unknown letter gives a default drive rather than an
    // error, and its letter is 'E' whatever was asked for.
    for (const SimulatedDrive& drive : simulation.sdk.drives) {
        if (drive.letter == letter) {
            return drive;
        }
    }
    return SimulatedDrive{};
}

} // namespace Velmora::BurningSdk
