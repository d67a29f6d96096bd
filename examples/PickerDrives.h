// The drives of the picker's example programs: a drive table of letters standing for folders (it may
// change while the program runs), and the "--drive" argument that makes one of them.
#pragma once

#include "os/DriveMap.h"
#include "os/Text.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

class FixedDrives : public Os::DriveTableSource {
public:
    std::vector<Os::DriveEntry> Drives() override {
        std::lock_guard<std::mutex> guard(lock);
        return drives;
    }
    std::mutex lock;
    std::vector<Os::DriveEntry> drives;
};

// "L:=FOLDER[,fixed|removable|cdrom][,serial=HEX][,label=TEXT]" (an empty FOLDER: no medium).
inline bool ParseDrive(const std::string& text, Os::DriveEntry& drive) {
    if (text.size() < 4 || text[1] != ':' || text[2] != '=') {
        return false;
    }
    drive.letter = static_cast<char16_t>(std::toupper(static_cast<unsigned char>(text[0])));
    if (drive.letter < u'C' && drive.letter != u'A' && drive.letter != u'B') {
        return false;
    }
    std::vector<std::string> parts;
    size_t at = 3;
    for (size_t comma; (comma = text.find(',', at)) != std::string::npos; at = comma + 1) {
        parts.push_back(text.substr(at, comma - at));
    }
    parts.push_back(text.substr(at));
    drive.mountPoint = Os::Utf8ToUtf16(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p == "fixed") {
            drive.kind = Os::DriveEntry::Kind::Fixed;
        } else if (p == "removable") {
            drive.kind = Os::DriveEntry::Kind::Removable;
        } else if (p == "cdrom") {
            drive.kind = Os::DriveEntry::Kind::Optical;
        } else if (p.rfind("serial=", 0) == 0) {
            drive.serialNumber = static_cast<uint32_t>(std::strtoul(p.c_str() + 7, nullptr, 16));
        } else if (p.rfind("label=", 0) == 0) {
            drive.label = Os::Utf8ToUtf16(p.substr(6));
        } else {
            return false;
        }
    }
    return true;
}

} // namespace Velmora
