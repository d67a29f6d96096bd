// The environment probes over the registry store and the picker library's folder.
#include "sources/PKREnvironment.h"

#include "COM/ModuleLoader.h"
#include "Shell/Shell.h"
#include "TBaseU/TSystemInfo.h"
#include "os/Registry.h"
#include "os/Text.h"
#include "sources/PKRPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <cstdlib>
#include <cstring>

#include <mutex>
#include <string_view>

namespace Velmora {
namespace {

// ASCII digits only; digits of other scripts fail, so they never count as part of a version.
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// stat follows links, so a link whose target is gone counts as absent. Only directories are turned
// away; an empty path is never asked about.
bool IsFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// substr clamps to the length of the text, so a text shorter than the prefix simply compares
// unequal.
bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The POSIX form of an absolute path of either form; empty for a relative one.
std::string AbsoluteNative(const std::u16string& path) {
    // A leading '/' marks a path that is already POSIX: it is only re-encoded, without any drive
    // mapping.
    if (!path.empty() && path[0] == u'/') {
        return Os::Utf16ToUtf8(path);
    }
    std::string native;
    // The separator after the colon is required, so "C:name", which depends on a drive's current
    // folder, counts as relative. The mapped result must itself start with '/' before it is handed
    // out.
    if (path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/') &&
        PKRToNativePath(path, native) && !native.empty() && native[0] == '/') {
        return native;
    }
    return {};
}

// The string value an "HKxx\key\value" entry stands for; false when the entry names no open-able key
// (or a root this store does not have, HKEY_CLASSES_ROOT).
bool ReadListValue(const std::u16string& entry, std::u16string& text) {
    const size_t slash = entry.find(u'\\');
    // Without a backslash `slash` is npos and the whole entry becomes the root; a bare "HKLM"
    // passes the root test and is refused just after it.
    const std::u16string_view root = std::u16string_view(entry).substr(0, slash);
    Os::RegistryHive hive;
    if (root == u"HKCU" || root == u"HKEY_CURRENT_USER") {
        hive = Os::RegistryHive::CurrentUser;
    } else if (root == u"HKLM" || root == u"HKEY_LOCAL_MACHINE") {
        hive = Os::RegistryHive::LocalMachine;
    } else {
        return false;
    }
    if (slash == std::u16string::npos) {
        return false;
    }
    const std::u16string rest = entry.substr(slash + 1);
    std::u16string drive, folder, name, extension;
    // The path splitter separates key from value name: "Software\Kovo
    // Corporation\Harbora\HBADBAPIPATH" gives that key without its last part, and HBADBAPIPATH as
    // the value.
    PKRSplitPath(rest.c_str(), &drive, &folder, &name, &extension);
    std::u16string keyPath = drive + folder;
    while (!keyPath.empty() && (keyPath.back() == u'\\' || keyPath.back() == u'/')) {
        keyPath.pop_back();
    }
    Os::RegistryKey key;
    // An entry such as "HKLM\Name" leaves no key path and is refused rather than read from the
    // root of the hive.
    if (keyPath.empty() || Os::RegistryKey::Open(hive, keyPath, key) != Os::RegistryStatus::Success) {
        return false;
    }
    // The splitter treats a dot in the value name as the start of an extension, so both halves are
    // joined again here.
    return key.QueryString(name + extension, text) == Os::RegistryStatus::Success;
}

} // namespace

bool PKRIsVersionText(const char16_t* text) {
    if (text == nullptr || *text == 0) {
        return false;
    }
    const std::u16string_view t(text);
    constexpr std::u16string_view shape = u"0.0.00.00000";
    if (t.size() == shape.size()) {
        for (size_t i = 0; i < shape.size(); ++i) {
            if ((shape[i] == u'.') != (t[i] == u'.') || (shape[i] != u'.' && !IsDigit(t[i]))) {
                return false;
            }
        }
        return true;
    }
    int dots = 0;
    bool digitBefore = false;
    for (char16_t c : t) {
        if (c == u'.') {
            if (!digitBefore) {
                return false; // a leading or doubled dot
            }
            ++dots;
            digitBefore = false;
        } else if (IsDigit(c)) {
            digitBefore = true;
        } else {
            return false;
        }
    }
    // Two dots mean three groups, and the last character must be a digit: "1.2.3" passes, "1.2"
    // and "1.2.3." do not.
    return dots >= 2 && digitBefore;
}

bool PKRSplitList(const char16_t* text, std::list<std::u16string>& parts) {
    parts.clear();
    if (text == nullptr) {
        return false;
    }
    std::u16string piece;
    for (const char16_t* at = text;; ++at) {
        // The terminator is handled like a separator, so the last piece is stored before the
        // return. ";a;;b" gives "a" and "b"; an empty text gives true with an empty list.
        if (*at == u';' || *at == 0) {
            if (!piece.empty()) {
                parts.push_back(piece);
            }
            piece.clear();
            if (*at == 0) {
                return true;
            }
        } else {
            piece += *at;
        }
    }
}

char16_t* PKRMultiByteToWide(char16_t* buffer, const char* text, int bufferChars, unsigned codePage) {
    if (buffer == nullptr || text == nullptr || bufferChars <= 0) {
        return nullptr;
    }
    // Emptied before converting, so a failure from here on leaves an empty string in the buffer
    // and not its former content.
    buffer[0] = 0;
    std::u16string wide;
    if (codePage == 65001) {
        wide = Os::Utf8ToUtf16(text);
    } else if (codePage != 0 || !Os::AnsiToUtf16(text, wide)) {
        return nullptr; // only the ANSI code page and UTF-8 are known here
    }
    // One unit is kept for the terminator: a text of 3 units needs a `bufferChars` of at least 4.
    // A text that is too long is refused whole, never cut.
    if (wide.size() + 1 > static_cast<size_t>(bufferChars)) {
        return nullptr;
    }
    std::memcpy(buffer, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    return buffer;
}

bool PKRReadModuleVersion(const std::string& folder, const char* fileName, uint64_t& major, uint64_t& minor) {
    major = 0;
    minor = 0;
    const std::string path = folder + fileName;
    if (!IsFile(path)) {
        return false;
    }
    // The versioned name: the link's target, else the file's own name.
    std::string name = fileName;
    char target[PATH_MAX];
    // readlink fails on a regular file, which leaves `name` as the file's own name. It writes no
    // terminator, hence the spare byte. Only the first link of a chain is read, while IsFile above
    // followed the whole chain.
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length > 0) {
        target[length] = 0;
        const char* base = std::strrchr(target, '/');
        name = base != nullptr ? base + 1 : target;
    }
    // For "libQIVMediaObject.so" a target "libQIVMediaObject.so.5.12" leaves "5.12" to parse,
    // giving 5 and 12. A name without this prefix keeps 0.0 but still answers true, because the
    // library is there.
    const std::string prefix = std::string(fileName) + ".";
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return true;
    }
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    const unsigned long long first = std::strtoull(digits, &end, 10);
    if (end == digits) {
        return true;
    }
    unsigned long long second = 0;
    if (*end == '.') {
        const char* next = end + 1;
        second = std::strtoull(next, &end, 10);
        // A dot with no number after it, as in ".so.5.", counts as minor version 0.
        if (end == next) {
            second = 0;
        }
    }
    major = first;
    minor = second;
    return true;
}

bool PKRIsUsableMediaObjectVersion(uint64_t major, uint64_t minor) {
    // 5.5 or later: a later major version counts whatever its minor version.
    return major > 5 || (major == 5 && minor >= 5);
}

// A library without a version in its name reads as 0.0 and so counts as lacking. The first answer
// stands for the life of the object, even if the library is put in place later; callers arriving
// during the probe wait for it.
bool PKREnvironment::LacksMediaObjectModule() {
    std::call_once(mediaObjectAsked_, [this] {
        uint64_t major = 0;
        uint64_t minor = 0;
        lacksMediaObject_ = moduleFolder_.empty() ||
                            !PKRReadModuleVersion(moduleFolder_, "libQIVMediaObject.so", major, minor) ||
                            !PKRIsUsableMediaObjectVersion(major, minor);
    });
    return lacksMediaObject_;
}

std::u16string PKREnvironment::GetMyDocumentsPath() {
    // Held through the whole lookup, so two first callers cannot both resolve and create the
    // folder. Failures store nothing, and the next call tries again.
    std::lock_guard<std::mutex> guard(documentsLock_);
    if (!documentsPath_.empty()) {
        return documentsPath_;
    }
    LPITEMIDLIST list = nullptr;
    char16_t path[260] = {}; // MAX_PATH units
    if (SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &list) != 0 || list == nullptr) {
        return {};
    }
    const BOOL found = SHGetPathFromIDListW(list, path);
    // The list belongs to this method once the shell has returned it, so it is freed before the
    // result is examined and no return path leaks it.
    ILFree(list);
    if (!found || path[0] == 0) {
        return {};
    }
    const std::string native = Os::Utf16ToUtf8(path);
    struct stat info {};
    std::error_code failed;
    // create_directories also answers false for a folder that already exists, so it is tried only
    // after stat has failed. The error_code form reports trouble without throwing.
    if (::stat(native.c_str(), &info) != 0 && !std::filesystem::create_directories(native, failed)) {
        return {};
    }
    const std::u16string pickerForm = PKRFromNativePath(path);
    documentsPath_ = pickerForm.empty() ? std::u16string(path) : pickerForm;
    return documentsPath_;
}

PKREnvironment& PKREnvironment::GetInstance() {
    // The static's initialisation is thread-safe. The object is never deleted, so code that runs
    // during process exit can still use it.
    static PKREnvironment* instance = new PKREnvironment(); // lives as long as the process
    return *instance;
}

PKREnvironment::PKREnvironment()
    : moduleFolder_(ModuleFolderOf(reinterpret_cast<const void*>(&PKRIsVersionText))) {
    const TOSInfo system;
    windowsNT_ = system.IsNT();
    windowsXP_ = system.IsXPOrLater();
    windows2000_ = system.Is2000OrLater();
}

bool PKREnvironment::HasModule(const char* fileName) const {
    // With an empty folder the bare file name would be looked up in the working folder, so that
    // case answers false first.
    return !moduleFolder_.empty() && IsFile(moduleFolder_ + fileName);
}

bool PKREnvironment::HasNetworkDeviceModules() const {
    // This asks only whether the files are present; nothing is loaded and no version is read.
    return windowsXP_ && HasModule("libNetDevHub.so") && HasModule("libkovouppc.so") &&
           HasModule("libDevLinkCtl.so");
}

bool PKREnvironment::HasDvdReaderModule() const {
    return windows2000_ && HasModule("libZidIraV.so");
}

namespace {
constexpr const char16_t* RecordingKey =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Media Center\\Service\\Recording";
}

bool PKREnvironment::HasMediaCenterRecording() const {
    Os::RegistryKey key;
    return Os::RegistryKey::Open(Os::RegistryHive::LocalMachine, RecordingKey, key) ==
           Os::RegistryStatus::Success;
}

// Found folders are added behind whatever the caller's list already holds; the list is not
// cleared.
bool PKREnvironment::GetMediaCenterWatchedFolders(std::list<std::u16string>& folders) const {
    Os::RegistryKey key;
    if (Os::RegistryKey::Open(Os::RegistryHive::LocalMachine, RecordingKey, key) !=
        Os::RegistryStatus::Success) {
        return false;
    }
    Os::RegistryValue value;
    // A missing value or one of another type still answers true, since the result tells only
    // whether the key could be opened.
    if (key.QueryValue(u"WatchedFolders", value) != Os::RegistryStatus::Success ||
        value.kind != Os::REG_MULTI_SZ) {
        return true;
    }
    std::u16string text;
    // The raw data is read as little-endian byte pairs: 43 00 becomes 0x0043, 'C'. The `i + 1`
    // bound leaves out an odd last byte.
    for (size_t i = 0; i + 1 < value.data.size(); i += 2) {
        const auto unit = static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8));
        if (unit != 0) {
            text += unit;
            continue;
        }
        if (text.empty()) {
            return true; // the list ends at its first empty string
        }
        folders.push_back(text);
        text.clear();
    }
    if (!text.empty()) {
        folders.push_back(text); // a last string without its terminator
    }
    return true;
}

bool PKREnvironment::HasPlatformModules() {
    std::call_once(platformAsked_, [this] {
        Os::RegistryKey key;
        if (Os::RegistryKey::Open(Os::RegistryHive::LocalMachine,
                                  u"SOFTWARE\\Kovo Corporation\\Wyra Entertainment Platform\\1.0\\ModulePath",
                                  key) != Os::RegistryStatus::Success) {
            return;
        }
        Os::RegistryValue value;
        // One plain string value is enough. A missing key, or one with no such value, leaves the
        // flag false, and that answer is kept as well.
        for (uint32_t i = 0; key.EnumValue(i, value) == Os::RegistryStatus::Success; ++i) {
            if (value.kind == Os::REG_SZ) {
                platformModules_ = true;
                return;
            }
        }
    });
    return platformModules_;
}

bool PKREnvironment::HasMediaServerPlatform() {
    return HasPlatformModules() && windowsXP_;
}

bool PKREnvironment::IsTvPlatformReady() {
    Os::RegistryKey key;
    std::u16string application;
    if (Os::RegistryKey::Open(Os::RegistryHive::LocalMachine,
                              u"SOFTWARE\\Kovo Corporation\\Wyra Entertainment\\1.0",
                              key) != Os::RegistryStatus::Success ||
        key.QueryString(u"ApplicationPath", application) != Os::RegistryStatus::Success) {
        return false;
    }
    struct stat info {};
    const std::string native = AbsoluteNative(application);
    // Plain stat is used, so any existing path will do, a folder included. The module answer is
    // the kept one, while the other conditions are read afresh on each call.
    if (native.empty() || ::stat(native.c_str(), &info) != 0 || !HasPlatformModules()) {
        return false;
    }
    Os::RegistryKey system;
    uint32_t finished = 0;
    return Os::RegistryKey::Open(Os::RegistryHive::LocalMachine,
                                 u"SOFTWARE\\Kovo Corporation\\Wyra Entertainment\\1.0\\System",
                                 system) == Os::RegistryStatus::Success &&
           system.QueryDword(u"TunerSettingsFinished", finished) == Os::RegistryStatus::Success &&
           finished == 1;
}

bool PKREnvironment::FindRecorderDatabase() {
    std::list<std::u16string> paths;
    // Harbora's value is tried first, then Dorrin's, then the program's own folder. The search
    // also answers true when it finds nothing, so the list has to be checked too.
    return SearchModuleByRegistryList(u"HKLM\\Software\\Kovo Corporation\\Harbora\\HBADBAPIPATH;"
                                      u"HKLM\\Software\\Kovo Corporation\\Dorrin\\HBADBAPIPATH;.",
                                      paths) &&
           !paths.empty();
}

bool PKREnvironment::SearchModuleByRegistryList(const char16_t* list, std::list<std::u16string>& paths) {
    paths.clear();
    TRegistry harbora;
    if (!harbora.Open(TRegistry::Root::LocalMachine, u"Software\\Kovo Corporation\\Harbora")) {
        return false;
    }
    bool installed = false;
    std::u16string name;
    for (uint32_t i = 0; !installed && harbora.EnumKey(i, name); ++i) {
        installed = PKRIsVersionText(name.c_str()) && name.compare(u"5.0.00.00000") >= 0;
    }
    if (!installed) {
        return false;
    }
    const std::u16string entries = list != nullptr ? list : u"";
    std::string found;
    // `<=` lets an empty last entry through, which is then skipped as relative. For "A;B" `at`
    // goes 0, 2, 4 and the loop ends because 4 is past the size of 3. The first file found also
    // ends it.
    for (size_t at = 0; at <= entries.size() && found.empty();) {
        size_t end = entries.find(u';', at);
        if (end == std::u16string::npos) {
            end = entries.size();
        }
        std::u16string entry = entries.substr(at, end - at);
        at = end + 1;
        // HKCR entries are recognised here although ReadListValue refuses that root, so they are
        // skipped instead of being taken for paths.
        if (StartsWith(entry, u"HKCU") || StartsWith(entry, u"HKEY_CURRENT_USER") ||
            StartsWith(entry, u"HKLM") || StartsWith(entry, u"HKEY_LOCAL_MACHINE") ||
            StartsWith(entry, u"HKCR") || StartsWith(entry, u"HKEY_CLASSES_ROOT")) {
            std::u16string value;
            if (!ReadListValue(entry, value)) {
                continue;
            }
            // The value replaces the entry and passes the same tests as a literal one, so a stored
            // "." also means the program's folder and a stored relative path is skipped.
            entry = value;
        }
        std::string native;
        if (entry == u".") {
            native = ModuleFolderOf(nullptr); // the program's own folder, never the working folder
        } else {
            native = AbsoluteNative(entry);
        }
        if (native.empty()) {
            continue; // relative: never the working folder
        }
        const std::string inFolder = native + (native.back() == '/' ? "" : "/") + "libHBADB.so";
        // An entry may name the library itself or its folder. IsFile refuses a directory, so a
        // folder falls through to the second test.
        if (IsFile(native)) {
            found = native;
        } else if (IsFile(inFolder)) {
            found = inFolder;
        }
    }
    if (!found.empty()) {
        paths.push_back(Os::Utf8ToUtf16(found));
    }
    // An empty result replaces the former one as well. The early false returns above leave the
    // stored paths as they were.
    databasePaths_ = paths;
    return true;
}

std::list<std::u16string> PKREnvironment::RecorderDatabasePaths() const {
    return databasePaths_;
}

int PKRCompareLogical(const char16_t* a, const char16_t* b) {
    // The shell's own natural order (digit runs by value, the rest by the collator, case aside).
    return StrCmpLogicalW(a != nullptr ? a : u"", b != nullptr ? b : u"");
}

PKRInstanceMutex::PKRInstanceMutex() : mutex_(std::make_unique<Os::NamedMutex>()) {
    bool existed = false;
    // The handle is kept only when this object created the name. If the name already existed, or
    // creation failed, it is dropped, and the missing handle is what the other methods read.
    if (!mutex_->Create(u"KovoSwp-PKR-2A6FBE39-0E36-470a-B072-76692EABBFE1", false, existed) || existed) {
        mutex_.reset();
    }
}

PKRInstanceMutex::~PKRInstanceMutex() = default;

bool PKRInstanceMutex::IsOtherInstanceRunning() const {
    // This tests only for a kept handle, so ask before calling Close: after Close it answers true
    // whatever else is running.
    return mutex_ == nullptr;
}

bool PKRInstanceMutex::Close() {
    if (!mutex_) {
        return false;
    }
    mutex_.reset();
    return true;
}

} // namespace Velmora
