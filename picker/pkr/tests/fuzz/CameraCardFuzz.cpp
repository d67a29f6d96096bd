// The camera-card source over a card made of the fuzz input: each line names a folder (ending in '/')
// or a file (its bytes after '=') of the card on removable drive D:, made in the target's own folder.
// The source lists the card from its DCIM folder down (properties and texts of everything it lists),
// and a scan of the drives for cards runs and ends with the source. Every URL it lists lies below the
// one it was asked for.
#include "os/DriveMap.h"
#include "os/Text.h"
#include "OsDoubles/TestDriveTable.h"
#include "sources/PKRCameraSource.h"
#include "sources/PKRPropertySet.h"

#include "FuzzSupport/FuzzInput.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

std::string gRoot;
std::vector<Os::DriveEntry> gDrives;

// The path below the card of one line, without parts that climb or are empty; empty for none.
std::string SafePath(const std::string& text) {
    std::string path;
    size_t at = 0;
    int depth = 0;
    while (at <= text.size() && depth < 6) {
        const size_t slash = std::min(text.find('/', at), text.size());
        const std::string part = text.substr(at, slash - at).substr(0, 40);
        at = slash + 1;
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) {
            continue;
        }
        path += (path.empty() ? "" : "/") + part;
        ++depth;
    }
    return path;
}

void MakeCard(const uint8_t* data, size_t size) {
    std::error_code ignored;
    std::filesystem::remove_all(gRoot, ignored);
    std::filesystem::create_directories(gRoot, ignored);
    const std::string text(reinterpret_cast<const char*>(data), size);
    int made = 0;
    for (size_t at = 0; at < text.size() && made < 48; ++made) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t equals = line.find('=');
        const bool folder = equals == std::string::npos && !line.empty() && line.back() == '/';
        const std::string path = SafePath(line.substr(0, equals));
        if (path.empty()) {
            continue;
        }
        const std::filesystem::path full = gRoot + "/" + path;
        if (folder) {
            std::filesystem::create_directories(full, ignored);
        } else {
            std::filesystem::create_directories(full.parent_path(), ignored);
            std::ofstream(full, std::ios::binary)
                << (equals == std::string::npos ? std::string() : line.substr(equals + 1));
        }
    }
}

void Walk(PKRCameraSource& source, const std::u16string& url, int depth, int& listed) {
    std::list<std::u16string> urls;
    if (depth > 8 || source.GetChildren(&urls, url.c_str()) != 0) {
        return;
    }
    for (const std::u16string& child : urls) {
        if (child.size() <= url.size() || child.compare(0, url.size(), url) != 0) {
            std::abort(); // a listing left the folder it was asked about
        }
        if (++listed > 256) {
            return;
        }
        PKRPropertySet set;
        source.GetProperties(&set, child.c_str());
        std::u16string text;
        source.GetPropertyText(&text, PKRPropertyId::Title, child.c_str());
        source.GetPropertyText(&text, PKRPropertyId::Location, child.c_str());
        if (child.back() == u'/') {
            Walk(source, child, depth + 1, listed);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRoot = Fuzz::InputPath("fuzz_pkr_camera_card", "card", true);
    gDrives = {Os::DriveEntry(u'D', Os::Utf8ToUtf16(gRoot), Os::DriveEntry::Kind::Removable, u"/dev/sdb1", 0,
                              u"CARD")};
    Os::SetTestDriveTable(&gDrives);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MakeCard(data, size);
    PKRCameraSource source(1);
    std::list<std::u16string> roots;
    source.GetChildren(&roots, u"dcf:///"); // starts a scan of the drives
    int listed = 0;
    Walk(source, u"dcf:///D:/DCIM/", 0, listed);
    return 0;
}
