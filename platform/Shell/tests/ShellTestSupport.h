// What the shell's tests share: a drive table of their own, and lists built by hand.
#pragma once

#include "Shell/Shell.h"

#include "os/DriveMap.h"
#include "os/Path.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::ShellTesting {

class TestDrives : public Os::DriveTableSource {
public:
    explicit TestDrives(std::vector<Os::DriveEntry> drives) : drives_(std::move(drives)) {}
    std::vector<Os::DriveEntry> Drives() override { return drives_; }

private:
    std::vector<Os::DriveEntry> drives_;
};

struct InstalledDrives {
    explicit InstalledDrives(TestDrives& drives) { Os::SetDriveTableSource(&drives); }
    ~InstalledDrives() { Os::SetDriveTableSource(nullptr); }
};

// A counted object released at the end of the scope.
template <class Interface> struct Held {
    Interface* object = nullptr;
    ~Held() {
        if (object != nullptr) {
            object->Release();
        }
    }
    Interface* operator->() const { return object; }
    void** Out() { return reinterpret_cast<void**>(&object); }
};

inline std::u16string U16(const std::string& text) {
    return Os::FromNativePath(text);
}

// A list of items built by hand: count, kind, UTF-16 text; then the end.
inline std::vector<BYTE> Bytes(std::initializer_list<std::pair<BYTE, std::u16string>> items,
                               bool end = true) {
    std::vector<BYTE> bytes;
    for (const auto& [kind, text] : items) {
        const uint16_t count = static_cast<uint16_t>(3 + text.size() * 2);
        bytes.push_back(static_cast<BYTE>(count & 0xFF));
        bytes.push_back(static_cast<BYTE>(count >> 8));
        bytes.push_back(kind);
        const BYTE* units = reinterpret_cast<const BYTE*>(text.data());
        bytes.insert(bytes.end(), units, units + text.size() * 2);
    }
    if (end) {
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

} // namespace Velmora::ShellTesting
