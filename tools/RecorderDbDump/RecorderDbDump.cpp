// RecorderDbDump [--drive L=FOLDER ...] [--policy password=N|timed=N] [--password URL=TEXT]
//                [--props ID,...] [--extended] [--hold S]
// Opens the recorder database as the picker's recorder thread does (the machine hive names the
// library and the file), prints "available 0x%04X" (the groups the binding has), then one line
// "object URL" per object in tree order with TAB "ID=TEXT" for its properties (bools 0/1). With
// --extended a second local recorder then lists its extended tape libraries and its reservation list,
// printed as "extended 0xKIND URL" lines with their children the same way. It keeps the tree S
// seconds and closes it. Exit 3 when no connection opens, 2 for bad arguments.
#include "recorder/HBIFImportDll.h"
#include "recorder/HBIFObjects.h"
#include "sources/PKRContentsManager.h"

#include "UiRuntime/Messages.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora;

namespace {

class DriveTable : public Os::DriveTableSource {
public:
    std::vector<Os::DriveEntry> Drives() override { return entries; }
    std::vector<Os::DriveEntry> entries;
};

int Usage() {
    std::fprintf(stderr, "usage: RecorderDbDump [--drive L=FOLDER] [--policy password=N|timed=N] "
                         "[--password URL=TEXT] [--props ID,...] [--extended] [--hold S]\n");
    return 2;
}

std::string Value(const PKRPropertySet& set, int32_t id) {
    int32_t type = 0, size = 0;
    const void* data = nullptr;
    if (!set.GetValue(id, type, size, data)) {
        return {};
    }
    return Os::Utf16ToUtf8(set.GetValueAsListingText(id));
}

void Print(PKRDBObject* object, const std::vector<int32_t>& props, bool extended) {
    object->Lock();
    char kind[24];
    std::snprintf(kind, sizeof kind, "extended 0x%08X ", static_cast<unsigned>(object->Kind()));
    std::string line =
        (extended ? std::string(kind) : std::string("object ")) + Os::Utf16ToUtf8(object->Url());
    if (const PKRPropertySet* set = object->Properties()) {
        for (const int32_t id : props.empty() ? set->Ids() : props) {
            if (set->Exists(id)) {
                char name[16];
                // The picker's own ids (from 0x80000000) read best in hex.
                if (id < -1000) {
                    std::snprintf(name, sizeof name, "0x%08X", static_cast<unsigned>(id));
                } else {
                    std::snprintf(name, sizeof name, "%d", id);
                }
                line += "\t" + std::string(name) + "=" + Value(*set, id);
            }
        }
    }
    object->Unlock();
    std::printf("%s\n", line.c_str());
}

void Walk(PKRDBObject* object, const std::vector<int32_t>& props, bool extended = false) {
    Print(object, props, extended);
    if (!object->IsContainer()) {
        return;
    }
    auto* container = static_cast<PKRDBContainer*>(object);
    container->LoadChildren(nullptr);
    for (PKRDBObject* child : container->Children()) {
        Walk(child, props, extended);
    }
}

} // namespace

int main(int argc, char** argv) {
    DriveTable drives;
    std::vector<int32_t> props;
    std::map<std::u16string, std::u16string> passwords;
    int hold = 0;
    bool extended = false;
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--extended") {
            extended = true;
            continue;
        }
        if (i + 1 >= argc) {
            return Usage();
        }
        const std::string value = argv[++i];
        const size_t equals = value.find('=');
        if (arg == "--drive" && equals == 1) {
            drives.entries.emplace_back(static_cast<char16_t>(std::toupper(value[0])),
                                        Os::Utf8ToUtf16(value.substr(2)), Os::DriveEntry::Kind::Fixed);
        } else if (arg == "--policy" && equals != std::string::npos) {
            const std::string name = value.substr(0, equals);
            const long number = std::strtol(value.c_str() + equals + 1, nullptr, 0);
            if (name == "password" && manager != nullptr &&
                manager->SetPasswordPolicy(static_cast<int>(number)) >= 0) {
                continue;
            }
            if (name == "timed" && manager != nullptr &&
                manager->SetTimedTaskPolicy(static_cast<uint32_t>(number)) >= 0) {
                continue;
            }
            return Usage();
        } else if (arg == "--password" && equals != std::string::npos) {
            passwords[Os::Utf8ToUtf16(value.substr(0, equals))] = Os::Utf8ToUtf16(value.substr(equals + 1));
        } else if (arg == "--props") {
            for (size_t at = 0; at < value.size();) {
                size_t end = value.find(',', at);
                end = end == std::string::npos ? value.size() : end;
                props.push_back(
                    static_cast<int32_t>(std::strtoll(value.substr(at, end - at).c_str(), nullptr, 0)));
                at = end + 1;
            }
        } else if (arg == "--hold") {
            hold = std::atoi(value.c_str());
        } else {
            return Usage();
        }
    }
    if (!drives.entries.empty()) {
        Os::SetDriveTableSource(&drives);
    }

    HBIFImportDll window;
    if (!window.Bind()) {
        std::fprintf(stderr, "RecorderDbDump: no connection to the recorder database\n");
        return 3;
    }
    uint32_t available = 0;
    for (const uint32_t bit : {0x1u, 0x2u, 0x10u, 0x20u, 0x40u, 0x80u, 0x100u, 0x200u, 0x400u, 0x800u,
                               0x1000u, 0x2000u, 0x4000u}) {
        if (window.IsGroupAvailable(bit)) {
            available |= bit;
        }
    }
    std::printf("available 0x%04X\n", available);

    auto* root = new HBIFRootObject(1);
    root->SetDatabase(window.Window(), window.Binder());
    int status = 0;
    if (!root->OpenTree()) {
        status = 3;
    } else {
        root->LoadChildren(nullptr);
        for (const auto& [url, password] : passwords) {
            const size_t slash = url.rfind(u'/'); // load the tape's library first
            if (slash != std::u16string::npos) {
                if (auto* library =
                        dynamic_cast<PKRDBContainer*>(root->ResolveUrl(url.substr(0, slash + 1).c_str()))) {
                    library->LoadChildren(nullptr);
                }
            }
            if (PKRDBObject* tape = root->ResolveUrl(url.c_str())) {
                tape->SetAccess(u"", password.c_str());
            }
        }
        Walk(root, props);
        if (extended) {
            // A second local recorder, outside the tree, so that its lists do not mix with the first's.
            auto* local = new HBIFLocalServer(root, 0);
            local->AddRef();
            local->LoadProperties();
            local->LoadExtendedTapeLibraries(nullptr);
            local->LoadReservationList(nullptr);
            for (PKRDBObject* child : local->Children()) {
                Walk(child, props, true);
            }
            local->Release();
        }
        std::fflush(stdout);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(hold);
        MSG message{};
        while (std::chrono::steady_clock::now() < until) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
                DispatchMessageW(&message);
            }
        }
    }
    root->RequestStop();
    root->Close();
    delete root;
    window.Unbind();
    PKRContentsManager::ReleaseInstance();
    Os::SetDriveTableSource(nullptr);
    return status;
}
