// Lists a folder the way the picker's file-system source does: the notifications of the listing,
// then each child with the properties asked for. Drives can be given as folders (--drive).
//
//   picker_list [--drive L:=FOLDER[,fixed|removable|cdrom][,serial=HEX][,label=TEXT]]...
//               [--props ID,...] [--copy DEST] [--watch SECONDS] URL
//
// Exit status: 0 when the listing ended (code 7), 2 when it failed (code 6), 1 for bad arguments.
#include "os/DriveMap.h"
#include "os/Text.h"
#include "sources/PKRExplorerSource.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

class FixedDrives : public Os::DriveTableSource {
public:
    std::vector<Os::DriveEntry> Drives() override { return drives; }
    std::vector<Os::DriveEntry> drives;
};

struct Printer : PKRSourceObserver {
    void OnSourceNotify(PKRContentsSource*, PKRNotification n) override {
        std::lock_guard<std::mutex> guard(lock);
        std::printf("notify %d %d %zu %s\n", n.code, n.param, n.urls.size(), Os::Utf16ToUtf8(n.url).c_str());
        for (const std::u16string& url : n.urls) {
            std::printf(" item %s\n", Os::Utf16ToUtf8(url).c_str());
            if (n.code == PKRNotifyChildrenFound) {
                children.push_back(url);
            }
        }
        std::fflush(stdout);
        if (n.code == PKRNotifyListingEnded || n.code == PKRNotifyRequestEnded) {
            ended = n.code;
            done.notify_all();
        }
    }
    std::mutex lock;
    std::condition_variable done;
    int ended = 0;
    std::vector<std::u16string> children;
};

bool ParseDrive(const std::string& text, Os::DriveEntry& drive) {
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

int Usage() {
    std::fprintf(stderr,
                 "usage: picker_list [--drive L:=FOLDER[,fixed|removable|cdrom][,serial=HEX][,label=TEXT]]..."
                 " [--props ID,...] [--copy DEST] [--watch SECONDS] URL\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    FixedDrives drives;
    std::vector<std::string> props;
    std::string copyTo;
    int watchSeconds = 0;
    std::string url;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--drive" || arg == "--props" || arg == "--copy" || arg == "--watch") && i + 1 >= argc) {
            return Usage();
        }
        if (arg == "--drive") {
            Os::DriveEntry drive;
            if (!ParseDrive(argv[++i], drive)) {
                return Usage();
            }
            drives.drives.push_back(drive);
        } else if (arg == "--props") {
            const std::string list = argv[++i];
            size_t at = 0;
            for (size_t comma; (comma = list.find(',', at)) != std::string::npos; at = comma + 1) {
                props.push_back(list.substr(at, comma - at));
            }
            props.push_back(list.substr(at));
        } else if (arg == "--copy") {
            copyTo = argv[++i];
        } else if (arg == "--watch") {
            watchSeconds = std::atoi(argv[++i]);
        } else if (url.empty() && arg.rfind("--", 0) != 0) {
            url = arg;
        } else {
            return Usage();
        }
    }
    if (url.empty()) {
        return Usage();
    }
    if (!drives.drives.empty()) {
        std::sort(drives.drives.begin(), drives.drives.end(),
                  [](const Os::DriveEntry& a, const Os::DriveEntry& b) { return a.letter < b.letter; });
        Os::SetDriveTableSource(&drives);
    }
    int status = 2;
    {
        PKRExplorerSource source(7);
        Printer printer;
        source.AddObserver(&printer);
        source.StartWorkers();
        source.Start();
        const std::u16string target = Os::Utf8ToUtf16(url);
        if (!source.Exists(target.c_str())) {
            std::printf("missing %s\n", url.c_str());
        }
        source.GetChildren(nullptr, target.c_str());
        std::vector<std::u16string> children;
        {
            std::unique_lock<std::mutex> guard(printer.lock);
            printer.done.wait_for(guard, std::chrono::seconds(60), [&] { return printer.ended != 0; });
            status = printer.ended == PKRNotifyListingEnded ? 0 : 2;
            children = printer.children;
        }
        for (const std::u16string& child : children) {
            std::printf("child %s\n", Os::Utf16ToUtf8(child).c_str());
            for (const std::string& id : props) {
                std::u16string text;
                source.GetPropertyText(&text, static_cast<int32_t>(std::strtoll(id.c_str(), nullptr, 0)),
                                       child.c_str());
                std::printf("\t%s=%s\n", id.c_str(), Os::Utf16ToUtf8(text).c_str());
            }
        }
        std::fflush(stdout);
        if (!copyTo.empty()) {
            source.Copy(Os::Utf8ToUtf16(copyTo).c_str(), target.c_str(), 0);
        }
        if (watchSeconds > 0) {
            source.Watch(target.c_str(), false);
            std::unique_lock<std::mutex> guard(printer.lock);
            printer.done.wait_for(guard, std::chrono::seconds(watchSeconds), [] { return false; });
        }
        source.Stop();
        source.RemoveObserver(&printer);
    }
    Os::SetDriveTableSource(nullptr);
    return status;
}
