// Fuzzes the disk cache's folder map: any bytes as PKRDIR.MAP are scanned without reading past them;
// a folder not found gets one record appended, which a new reader of the map finds.
#include "browser/PKRDiskCache.h"
#include "sources/PKRPath.h"

#include "os/DriveMap.h"
#include "os/Text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace Velmora;

class FuzzMapDrives : public Os::DriveTableSource {
public:
    std::vector<Os::DriveEntry> Drives() override { return drives; }
    std::vector<Os::DriveEntry> drives;
};

struct MapSetup {
    MapSetup() {
        char pattern[] = "/tmp/fuzz-pkr-map-XXXXXX";
        root = ::mkdtemp(pattern);
        drives.drives = {Os::DriveEntry(u'D', Os::Utf8ToUtf16(root), Os::DriveEntry::Kind::Removable,
                                        u"/dev/sdb1", 0x00AB1234, u"CARD")};
        Os::SetDriveTableSource(&drives);
        cacheRoot = PKRFromNativePath(Os::Utf8ToUtf16(root + "/cache"));
        ::mkdir((root + "/cache").c_str(), 0700);
    }
    FuzzMapDrives drives;
    std::string root;
    std::u16string cacheRoot;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MapSetup setup;
    const std::string map = setup.root + "/cache/PKRDIR.MAP";
    std::FILE* file = std::fopen(map.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    {
        PKRCacheDirectory directory;
        directory.SetRoot(setup.cacheRoot.c_str());
        directory.FindFolder(u"D:\\pics\\", false);
        const int64_t number = directory.FindFolder(u"D:\\fuzz\\new\\", true);
        if (number <= 0) {
            std::abort();
        }
        PKRCacheDirectory reader;
        reader.SetRoot(setup.cacheRoot.c_str());
        // A damaged map may hold the key already, with another number; the first record wins.
        if (reader.FindFolder(u"D:\\fuzz\\new\\", false) <= 0) {
            std::abort();
        }
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(setup.root + "/cache", error)) {
        if (entry.is_directory()) {
            std::filesystem::remove_all(entry.path(), error);
        }
    }
    return 0;
}
