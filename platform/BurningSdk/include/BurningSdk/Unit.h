// One drive (unit) of the burning SDK as its C functions see it, and what a write onto it takes. The
// SDK's own units are the machine's optical drives and the "stdio:" pseudo-drives; a unit backend
// (BurningSdk/UnitBackend.h) may give others.
#pragma once

#include "BurningSdk/BurningSdk.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora::BurningSdk {

// The CD and DVD speed lists of PrimoSDK_UnitSpeeds: reading, write-once media, rewritable media.
using SpeedLists = std::array<std::vector<uint32_t>, 3>;

// What PrimoSDK_DiscInfo and PrimoSDK_DiscInfo2 report.
struct DiscFacts {
    uint32_t mediumCode = 0;
    uint32_t discStatus = 0;
    uint32_t erasable = 0;
    uint32_t usedSectors = 0;
    uint32_t freeSectors = 0;
    uint32_t writeProtected = 0;
};

// A folder (no source) or a file of a disc image. `path` holds the names from the image root joined
// by '/', as file-system bytes ("VIDEO_TS/VTS_01_1.VOB").
struct ImageEntry {
    std::string path;
    std::string source; // absolute path of the file to copy; empty for a folder
    uint64_t sizeBytes = 0;
    bool hidden = false; // the source carries PRIMOSDK_HIDDEN_ATTRIBUTE
};

// What a write needs: the tree, the volume label (UTF-8, at most PRIMOSDK_LABEL_MAX characters) and
// the folder the temporary image is made in.
struct ImageJob {
    std::string label;
    std::string tempFolder;
    std::vector<ImageEntry> entries; // parents before their children
};

// A drive. Every operation answers an SDK result (BurningSdk.h). Thread-safe: each drive guards its
// own state. An erase or write runs on after its start; Poll reports and ends it.
class BURNINGSDK_API Unit {
public:
    explicit Unit(char letter);
    virtual ~Unit();
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    char Letter() const { return letter_; }

    virtual std::string Identification() = 0;
    // Where the drive is: the device path of an optical drive, "stdio:<file>" of a pseudo-drive, ""
    // for one that stands for no device.
    virtual std::string Address() { return {}; }
    virtual uint32_t Speeds(SpeedLists& cd, SpeedLists& dvd) = 0;
    // The drive's kind, what PrimoSDK_UnitInfo answers: the medium code of the most capable medium it
    // handles, the same with or without a disc in it (PRIMOSDK_NOMEDIUM when it cannot be told). The
    // disc itself is what Ready and Disc report.
    virtual uint32_t UnitType() = 0;
    virtual std::vector<uint32_t> Supported() = 0;
    virtual uint32_t Ready() = 0;
    virtual uint32_t Disc(DiscFacts& facts) = 0;
    // `written` false: the drive gives no answer and `resulting` is left alone.
    virtual uint32_t DiscSpeed(uint32_t requested, uint32_t& resulting, bool& written) = 0;
    virtual uint32_t Move(uint32_t code) = 0;
    virtual uint32_t Erase(uint32_t mode) = 0;
    // Starts writing `job`; `sectors` gets the image's size on the disc.
    virtual uint32_t StartWrite(const ImageJob& job, uint32_t& sectors) = 0;
    virtual uint32_t Poll(bool abort, uint32_t& currentSector, uint32_t& totalSectors) = 0;
    virtual uint32_t Status(std::array<uint32_t, 4>& sense) = 0;
    // Aborts what runs and waits until it has stopped (SDK end).
    virtual void Shutdown() {}

    // Exclusive access under an owner name: take, give back, ask (PrimoSDK_UnitVxBlock).
    uint32_t Exclusive(uint32_t action, std::string& owner);
    uint32_t AutoInsert(uint32_t action);
    uint32_t TrayLock(uint32_t action);

protected:
    // What the drive answers in place of taking or giving back the exclusive access, the auto-insert
    // lock and the tray lock; 0 lets the call go ahead. The drives of the machine never refuse.
    virtual uint32_t ExclusiveFault() { return 0; }
    virtual uint32_t AutoInsertFault() { return 0; }
    virtual uint32_t TrayLockFault() { return 0; }
    // Another owner that holds the drive from the start (empty: nobody).
    void SetHolder(const std::string& name);

private:
    const char letter_;
    std::mutex ownerMutex_;
    std::string owner_;
};

} // namespace Velmora::BurningSdk
