// The probes that decide which sources this machine offers: the maker's stand-in libraries beside the
// picker library, the registry keys of the recorder products, and the search for the TV-recorder
// database library.
#pragma once

#include "os/NamedMutex.h"

#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace Velmora {

// A version text: "d.d.dd.ddddd" in the length of "0.0.00.00000", or else groups of digits joined by
// single dots, at least three groups. False for null and empty.
bool PKRIsVersionText(const char16_t* text);

// Splits `text` at ';' into `parts`, dropping empty pieces; false (and an empty list) for null.
bool PKRSplitList(const char16_t* text, std::list<std::u16string>& parts);

// Turns a multibyte text of `codePage` (0, CP_ACP: the ANSI code page; 65001: UTF-8) with its end into
// `buffer` of `bufferChars` units. Null for a null pointer or a text that does not convert or fit.
char16_t* PKRMultiByteToWide(char16_t* buffer, const char* text, int bufferChars, unsigned codePage);

// The version a stand-in library carries in its name, the shared-library way: "NAME.so" found in
// `folder` (ending in '/') as a link to, or a file named, "NAME.so.MAJOR.MINOR[...]". False when the
// library is not there; 0.0 when its name carries no version.
bool PKRReadModuleVersion(const std::string& folder, const char* fileName, uint64_t& major, uint64_t& minor);
// Whether a media-object library of this version serves the picker: 5.5 or later.
bool PKRIsUsableMediaObjectVersion(uint64_t major, uint64_t minor);

class PKREnvironment {
public:
    // The process's one environment, made on first use (from any thread).
    static PKREnvironment& GetInstance();

    // This system's family and version (always the new family, and new enough for every source).
    bool IsWindowsNT() const { return windowsNT_; }
    bool IsWindowsXPOrLater() const { return windowsXP_; }
    // The controls' view flag (nothing sets it).
    uint32_t GetViewFlag() const { return 0; }
    // The media-object library (the stand-in libQIVMediaObject.so beside the picker library) is
    // missing or older than 5.5; asked once per process.
    bool LacksMediaObjectModule();
    // Camera cards are always offered.
    bool CanUseCameraCards() const { return true; }
    // The user's documents folder (the shell's CSIDL_PERSONAL: the home folder), made when missing, in
    // the picker's form when a drive holds it and else as a POSIX path; the first answer is kept.
    std::u16string GetMyDocumentsPath();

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
    bool windowsNT_ = false;
    bool windowsXP_ = false;
    bool windows2000_ = false;
    std::list<std::u16string> databasePaths_;
    std::once_flag platformAsked_;
    bool platformModules_ = false;
    std::once_flag mediaObjectAsked_;
    bool lacksMediaObject_ = true;
    std::mutex documentsLock_;
    std::u16string documentsPath_;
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
