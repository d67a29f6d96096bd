// The probes that decide which sources this machine offers: the maker's stand-in libraries beside the
// picker library, the registry keys of the recorder products, and the search for the TV-recorder
// database library.
#pragma once

#include "os/NamedMutex.h"

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string>

namespace Velmora {

// A version text: "d.d.dd.ddddd" in the length of "0.0.00.00000", or else groups of digits joined by
// single dots, at least three groups. False for null and empty.
bool PKRIsVersionText(const char16_t* text);

class PKREnvironment {
public:
    // The process's one environment, made on first use (from any thread).
    static PKREnvironment& GetInstance();

    // The folder the module probes look in: the picker library's own, ending in '/'.
    const std::string& ModuleFolder() const { return moduleFolder_; }

    // The network-device stand-ins libNetDevHub.so, libkovouppc.so and libDevLinkCtl.so are all there.
    bool HasNetworkDeviceModules() const;
    // The DVD reader stand-in libZidIraV.so is there.
    bool HasDvdReaderModule() const;
    // The machine hive has the recorded-TV key.
    bool HasMediaCenterRecording() const;
    // Appends the recording folders of that key's multi-string value "WatchedFolders", in order, up
    // to its first empty string; false when the key cannot be opened (an absent value adds nothing).
    bool GetMediaCenterWatchedFolders(std::list<std::u16string>& folders) const;
    // The entertainment platform's module key holds a string value (asked once; the answer is kept).
    bool HasPlatformModules();
    // The platform's modules serve media servers (every system here is new enough).
    bool HasMediaServerPlatform();
    // The entertainment program is installed (its application path exists), the platform's modules
    // are there and its tuner set-up has finished.
    bool IsTvPlatformReady();

    // Finds the recorder database library through the Harbora and Dorrin keys, then the module folder.
    bool FindRecorderDatabase();
    // When a Harbora of version 5 or later is installed (its key in the machine hive has such a
    // sub-key), takes the entries of `list` (';'-separated) in order: "HKCU\key\value" or
    // "HKLM\key\value" (also the long root names) stands for that string value; "." for the program's
    // own folder; any other entry for itself. An entry naming a file is the result; else the database
    // library in the folder it names, when there. Only absolute paths count (a relative entry or value
    // is skipped), so nothing is ever loaded from the working folder. The result (a POSIX path) is
    // the one element of `paths`; true when Harbora is installed, even when nothing was found.
    bool SearchModuleByRegistryList(const char16_t* list, std::list<std::u16string>& paths);

    std::list<std::u16string> RecorderDatabasePaths() const;

private:
    PKREnvironment();
    bool HasModule(const char* fileName) const;

    std::string moduleFolder_;
    std::list<std::u16string> databasePaths_;
    std::once_flag platformAsked_;
    bool platformModules_ = false;
};

} // namespace Velmora

namespace Velmora {

// The shell's natural order of names: runs of digits compare by their value ("file2" before
// "file10"), the rest without regard to case. The sign of the result tells the order.
int PKRCompareLogical(const char16_t* a, const char16_t* b);

// The picker's one-per-user instance mutex: a second picker (in any process of the user) finds it.
class PKRInstanceMutex {
public:
    PKRInstanceMutex();
    PKRInstanceMutex(const PKRInstanceMutex&) = delete;
    PKRInstanceMutex& operator=(const PKRInstanceMutex&) = delete;
    virtual ~PKRInstanceMutex();
    // True when another picker held the mutex when this one was made.
    bool IsOtherInstanceRunning() const;
    // Closes the kept handle; false when none is kept.
    bool Close();

private:
    std::unique_ptr<Os::NamedMutex> mutex_;
};

} // namespace Velmora
