// bench_picker_thumbnails: the picker's thumbnails of 24 movies (DV, MPEG-2 program stream, MPEG-2
// transport stream, MP4 and Windows Media, 720 x 480, two seconds each) and 24 JPEG stills of
// 1920 x 1080, made through file view items and the disk cache - cold (an empty cache: every picture
// decoded, fitted into 72 x 72 and its cache file written) and warm (every picture read back from its
// cache file) - each as a whole program (this one started again as its own side), against FFmpeg's
// command-line program making every 72 x 72 JPEG from each file's first picture, one program for all
// the files as the picker is one program (each file an input decoded on one thread, `-threads 1`,
// each picture an output of its own). Prints each run's times and "thumbnails: cold ratio R, warm
// ratio S", then each median against its goal (cold at most 0.75, warm at most 0.1); the exit status
// says whether both were met.
//
// Usage: bench_picker_thumbnails [repetitions]
#include "BenchSupport.h"

#include "thumbnails/ThumbnailSink.h"

#include "browser/PKRDiskCache.h"
#include "browser/PKRViewItemKinds.h"
#include "sources/PKRPath.h"

#include "TBaseU/TImage.h"
#include "os/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "bench_picker_thumbnails";
constexpr int kMovies = 24;
constexpr int kStills = 24;

struct MovieKind {
    const char* extension;
    std::vector<std::string> options;
};

// The files, made once by FFmpeg in `folder`: their names.
std::vector<std::string> MakeFiles(const fs::path& folder) {
    const MovieKind kinds[] = {
        {".dv", {"-target", "ntsc-dv"}},
        {".mpg", {"-c:v", "mpeg2video", "-b:v", "6M", "-f", "mpeg"}},
        {".ts", {"-c:v", "mpeg2video", "-b:v", "6M", "-f", "mpegts"}},
        {".mp4", {"-c:v", "mpeg4", "-b:v", "4M"}},
        {".wmv", {"-c:v", "wmv2", "-b:v", "4M"}},
    };
    std::vector<std::string> names;
    for (int i = 0; i < kMovies; ++i) {
        const MovieKind& kind = kinds[i % 5];
        const std::string name = "movie" + std::to_string(i) + kind.extension;
        std::vector<std::string> arguments = {
            "ffmpeg", "-nostdin", "-y",
            "-v",     "error",    "-f",
            "lavfi",  "-i",       "testsrc2=s=720x480:r=30000/1001:d=2,hue=h=" + std::to_string(i * 15)};
        arguments.insert(arguments.end(), kind.options.begin(), kind.options.end());
        arguments.push_back((folder / name).string());
        Bench::RunProgram(arguments, kProgram);
        names.push_back(name);
    }
    for (int i = 0; i < kStills; ++i) {
        const std::string name = "still" + std::to_string(i) + ".jpg";
        Bench::RunProgram({"ffmpeg", "-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i",
                           "testsrc2=s=1920x1080:d=1,hue=h=" + std::to_string(i * 15), "-frames:v", "1",
                           "-q:v", "3", (folder / name).string()},
                          kProgram);
        names.push_back(name);
    }
    return names;
}

// The own side: every file's thumbnail through a file view item and a disk cache over `cacheRoot`,
// waiting for the cache writes too. Writes "made N read M" to `report`.
int MakeThumbnails(const std::string& folder, const std::string& cacheRoot, const std::string& report) {
    using namespace Velmora;
    PKRThumbnailSink sink;
    std::vector<PKRViewItem*> items;
    int made = 0;
    int read = 0;
    {
        PKRDiskCache cache(PKRFromNativePath(Os::Utf8ToUtf16(cacheRoot)).c_str());
        std::vector<int> indexes;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::u16string path = PKRFromNativePath(Os::Utf8ToUtf16(entry.path().string()));
            auto* properties = new PKRPropertySet();
            properties->SetString(PKRPropertyId::ClassCode, u"400");
            properties->SetString(PKRPropertyId::Location, path);
            auto* item = new PKRFileViewItem(path.c_str(), properties, sink.Window(), &cache, true);
            item->AddRef();
            indexes.push_back(cache.RegisterItem(item));
            items.push_back(item);
            RECT drawn{};
            item->DrawToImage(nullptr, RECT{0, 0, 72, 72}, &drawn, 0, 0);
        }
        if (!sink.WaitForOutcomes(indexes, 600000) ||
            !sink.PumpUntil([&] { return !cache.IsBusy(); }, 600000)) {
            return 1;
        }
        for (PKRViewItem* item : items) {
            TImage* image = item->GetImage();
            if (image == nullptr || std::max(image->GetWidth(), image->GetHeight()) != 72) {
                return 1;
            }
            (item->WasCacheRead() ? read : made) += 1;
        }
        for (PKRViewItem* item : items) {
            item->Release();
        }
    }
    if (FILE* file = std::fopen(report.c_str(), "w")) {
        std::fprintf(file, "made %d read %d\n", made, read);
        std::fclose(file);
    }
    return 0;
}

// One own-side run: its wall seconds and how many pictures it made and read.
double TimeOwnSide(const fs::path& folder, const fs::path& cacheRoot, int& made, int& read) {
    const fs::path report = folder / "report.txt";
    const double seconds =
        Bench::RunOwnSide({(folder / "files").string(), cacheRoot.string(), report.string()}, kProgram).wall;
    made = -1;
    read = -1;
    if (FILE* file = std::fopen(report.string().c_str(), "r")) {
        if (std::fscanf(file, "made %d read %d", &made, &read) != 2) {
            made = -1;
        }
        std::fclose(file);
    }
    fs::remove(report);
    return seconds;
}

// FFmpeg's 72 x 72 JPEG of each file's first picture, all of them by one program: every file an input
// decoded on one thread, every picture an output of its own.
double TimeFfmpeg(const fs::path& folder, const std::vector<std::string>& names) {
    const fs::path out = folder / "ffmpeg";
    fs::create_directories(out);
    std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-y", "-v", "error"};
    for (const std::string& name : names) {
        arguments.insert(arguments.end(), {"-threads", "1", "-i", (folder / "files" / name).string()});
    }
    for (size_t i = 0; i < names.size(); ++i) {
        arguments.insert(arguments.end(), {"-map", std::to_string(i) + ":v:0", "-frames:v", "1", "-vf",
                                           "scale=72:72:force_original_aspect_ratio=decrease", "-threads", "1",
                                           (out / (names[i] + ".jpg")).string()});
    }
    const double seconds = Bench::TimeProgram(arguments, kProgram);
    for (const std::string& name : names) {
        if (!fs::is_regular_file(out / (name + ".jpg"))) {
            Bench::Abandon(kProgram, "ffmpeg made no thumbnail of " + name);
        }
    }
    fs::remove_all(out);
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    bool ownSide = false;
    const std::vector<std::string> arguments = Bench::OwnSideArguments(argc, argv, ownSide);
    if (ownSide) {
        return arguments.size() == 3 ? MakeThumbnails(arguments[0], arguments[1], arguments[2]) : 2;
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    std::vector<Velmora::Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    fs::create_directories(folder / "files");
    const std::vector<std::string> names = MakeFiles(folder / "files");
    const int total = kMovies + kStills;
    std::vector<double> cold;
    std::vector<double> warm;
    for (int i = 0; i < repetitions; ++i) {
        const fs::path cacheRoot = folder / "cache";
        fs::remove_all(cacheRoot);
        int made = 0;
        int read = 0;
        const double coldSeconds = TimeOwnSide(folder, cacheRoot, made, read);
        if (made != total || read != 0) {
            Bench::Abandon(kProgram,
                           "the cold run made " + std::to_string(made) + " and read " + std::to_string(read));
        }
        const double warmSeconds = TimeOwnSide(folder, cacheRoot, made, read);
        if (made != 0 || read != total) {
            Bench::Abandon(kProgram,
                           "the warm run made " + std::to_string(made) + " and read " + std::to_string(read));
        }
        const double reference = TimeFfmpeg(folder, names);
        cold.push_back(coldSeconds / reference);
        warm.push_back(warmSeconds / reference);
        std::printf("run %d: cold %.3f s, warm %.3f s, ffmpeg %.3f s (%d files, one program each side)\n", i + 1,
                    coldSeconds, warmSeconds, reference, total);
        std::printf("thumbnails: cold ratio %.3f, warm ratio %.3f\n", cold.back(), warm.back());
        std::fflush(stdout);
    }
    const bool coldMet = Bench::AtMost("cold ratio", Bench::Median(cold), 0.75);
    const bool warmMet = Bench::AtMost("warm ratio", Bench::Median(warm), 0.1);
    return coldMet && warmMet ? 0 : 1;
}
