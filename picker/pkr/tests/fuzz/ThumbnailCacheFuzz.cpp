// Fuzzes the reading of a thumbnail cache file: any bytes as a valid-looking .pkr file of a source
// file either load as a 24-bit picture or are refused; a file that is not ours (wrong magic, an offset
// outside 8 <= offset < size) is deleted.
#include "browser/PKRDiskCache.h"
#include "browser/PKRViewItemKinds.h"
#include "sources/PKRPath.h"

#include "TBaseU/TImage.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace Velmora;

class FuzzDrives : public Os::DriveTableSource {
public:
    std::vector<Os::DriveEntry> Drives() override { return drives; }
    std::vector<Os::DriveEntry> drives;
};

// Built once per process and reused by every input. The drive table is registered before the cache
// is asked about C:\s.jpg, a path that exists only through that table's C: entry.
struct Setup {
    Setup() {
        // mkdtemp writes the final name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/fuzz-pkr-thumbs-XXXXXX";
        root = ::mkdtemp(pattern);
        ::mkdir((root + "/c").c_str(), 0700);
        drives.drives = {Os::DriveEntry(u'C', Os::Utf8ToUtf16(root + "/c"), Os::DriveEntry::Kind::Fixed,
                                        u"/dev/sda1", 0x12345678, u"FUZZ")};
        Os::SetDriveTableSource(&drives);
        source = root + "/c/s.jpg";
        std::FILE* file = std::fopen(source.c_str(), "wb");
        std::fputs("source", file);
        std::fclose(file);
        cache = std::make_unique<PKRDiskCache>(PKRFromNativePath(Os::Utf8ToUtf16(root + "/cache")).c_str());
        std::u16string name;
        // The name is fetched once and kept, so each input overwrites the same cache file.
        cache->Directory().GetCacheFileName(name, u"C:\\s.jpg", true);
        std::string native;
        PKRToNativePath(name, native);
        cacheFile = native;
    }
    FuzzDrives drives;
    std::string root;
    std::string source;
    std::string cacheFile;
    // Declared last, so it is destroyed first, while the drive table is still alive.
    std::unique_ptr<PKRDiskCache> cache;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    // Mode "wb" truncates, so no tail of a longer earlier input remains, and it recreates the file
    // if the previous run deleted it.
    std::FILE* file = std::fopen(setup.cacheFile.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    struct stat info {};
    ::stat(setup.source.c_str(), &info);
    // Writing has just stamped the cache file with a new time; giving it the source's, down to the
    // nanoseconds, makes the two agree.
    const struct timespec times[2] = {info.st_mtim, info.st_mtim};
    ::utimensat(AT_FDCWD, setup.cacheFile.c_str(), times, 0);

    auto* item = new PKRFileViewItem(u"C:\\s.jpg", nullptr, HWND(), setup.cache.get(), true);
    item->AddRef();
    const int loaded = item->LoadFromDiskCache();
    const uint8_t* jpeg = nullptr;
    size_t jpegSize = 0;
    // Judges the raw input directly, as a second opinion to hold against what the item did with
    // the file.
    const bool ours = PKRCacheFileJpeg(data, size, jpeg, jpegSize);
    // Checked one way only: a load may fail on bytes that count as ours, but a successful one
    // needs them and a 24-bit image.
    if (loaded != 0 && (!ours || item->GetImage() == nullptr || item->GetImage()->GetBitCount() != 24)) {
        std::abort();
    }
    // The item is still held here, so the deletion must have happened during the load, not on
    // release.
    if (!ours && ::access(setup.cacheFile.c_str(), F_OK) == 0) {
        std::abort(); // a foreign file stays behind
    }
    item->Release();
    return 0;
}
