// The system questions the picker asks of the utility library: the operating system's family and
// version (TOSInfo), the user's temporary folder (TTempFile) and registry keys (TRegistry, over os's
// registry store: the user hive for TRegistry::CurrentUser, the machine hive, read-only, for
// TRegistry::LocalMachine).
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "os/Registry.h"

#include <cstdint>
#include <string>

class TBASEU_API TOSInfo {
public:
    // The Win32 platform numbers: this system is of the NT family (2).
    static constexpr uint32_t PlatformWindows = 1;
    static constexpr uint32_t PlatformNT = 2;

    TOSInfo();
    uint32_t GetPlatformId() const { return platform_; }
    // The version the system answers as: a current one (10.0), new enough for every feature asked.
    uint32_t GetMajorVersion() const { return major_; }
    uint32_t GetMinorVersion() const { return minor_; }
    bool IsNT() const { return platform_ == PlatformNT; }
    bool IsXPOrLater() const { return IsNT() && ((major_ == 5 && minor_ >= 1) || major_ >= 6); }
    bool Is2000OrLater() const { return IsNT() && major_ >= 5; }

private:
    uint32_t platform_;
    uint32_t major_;
    uint32_t minor_;
};

class TBASEU_API TTempFile {
public:
    // The user's temporary folder (os's), ending in '/'; false and empty when there is none.
    static bool GetTempDirectory(std::u16string& path);
    // Makes a new, empty file (mode 0600) named `prefix` and six random characters in the process's
    // private temporary folder (a folder of the temporary folder that only the user may enter, made
    // 0700 on first use; refused when it is a link or another's) and copies its path with its NUL into
    // `buffer` of `length` units. False, the buffer untouched and no file left, when the folder cannot
    // be had, the file cannot be made or the path does not fit.
    static bool GetTempFileNameW(const char16_t* prefix, char16_t* buffer, size_t length);
    // Removes the file; false when it cannot be removed.
    static bool DeleteTempFile(const char16_t* path);
};

class TBASEU_API TRegistry {
public:
    enum class Root { CurrentUser, LocalMachine };

    // Opens an existing key; with `create`, makes it first (the user hive only).
    bool Open(Root root, const std::u16string& keyPath, bool create = false);
    void Close();
    bool IsOpen() const { return key_.IsOpen(); }

    bool QueryString(const std::u16string& name, std::u16string& text) const;
    bool QueryDword(const std::u16string& name, uint32_t& value) const;
    bool SetString(const std::u16string& name, const std::u16string& text);

    // The forms the program's dialogs use. FindItem: the value exists, is of kind `type`
    // (Velmora::Os::REG_DWORD, REG_SZ ...) and its data fits in `size` bytes (a REG_SZ with its
    // terminator), as a read into a buffer of that size would. FindUInt32 and FindString are
    // QueryDword and QueryString; false leaves the out value untouched.
    bool FindItem(const std::u16string& name, uint32_t type, uint32_t size) const;
    bool FindUInt32(const std::u16string& name, uint32_t& value) const { return QueryDword(name, value); }
    bool FindString(const std::u16string& name, std::u16string& text) const {
        return QueryString(name, text);
    }
    bool WriteUInt32(const std::u16string& name, uint32_t value);
    bool WriteString(const std::u16string& name, const std::u16string& text) { return SetString(name, text); }
    // The name of sub-key `index`; false past the end.
    bool EnumKey(uint32_t index, std::u16string& name) const;

private:
    Velmora::Os::RegistryKey key_;
};
