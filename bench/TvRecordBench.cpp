// A TV recording of 60 s of stream from the simulated tuner sending as fast as it is taken ("pace =
// off"), through the TV device's record graph into its main file, against a plain copy of the same
// bytes in the tuner's 4096-byte pieces, both inside the run, the median of 3 each. Prints "record
// ratio R (goal: at most 1.5)" for the graph without the marker filter (source -> dump), and the
// ratio with it (the whole recording: the marker filter, its side files and the index) beside.
#include "BenchSupport.h"

#include "NolmRecordGraph.h"

#include "NolmShared/ModuleServices.h"

#include "FilterGraph/Interfaces.h"
#include "os/Path.h"
#include "os/Text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora;
using namespace Velmora::NolmDevices;

namespace {

constexpr const char* kProgram = "bench_tv_record";
constexpr uint32_t kBitRate = 6000000;
constexpr uint64_t kBytes = uint64_t{kBitRate} / 8 * 60;
constexpr size_t kPiece = 4096;

void CoreAnchor() {}

NolmRef<INolmMedia> MakeBag(INolmCsManager* core, LONG kind, const std::string& path) {
    NolmRef<INolmMedia> bag;
    core->CreateObject(1, IID_INolmMedia, bag.Out());
    if (!bag) {
        Bench::Abandon(kProgram, "the core makes no bags");
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = kind;
    bag->PutProperty(NOLM_PROPERTY_MEDIA_KIND, value);
    if (!path.empty()) {
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocString(Os::Utf8ToUtf16(path).c_str());
        bag->PutProperty(500, value);
        VariantClear(&value);
    }
    return bag;
}

// Records kBytes into `main` (its whole path for the plain graph, the base of every file with the
// marker filter); the seconds from the start to the stop.
double Record(INolmCsManager* core, const std::string& main, bool withMarker) {
    NolmRecordGraph graph;
    const NolmRef<INolmMedia> source = MakeBag(core, NOLM_MEDIA_TV_TUNER, "");
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    name.bstrVal = SysAllocString(u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} T");
    source->PutProperty(NOLM_PROPERTY_DEVICE_ID, name);
    VariantClear(&name);
    const NolmRef<INolmMedia> destination = MakeBag(core, 2, withMarker ? main : "");
    const HRESULT opened = graph.Open(source.Get(), destination.Get(), 0);
    if (FAILED(opened)) {
        char code[16];
        std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(opened));
        Bench::Abandon(kProgram, std::string("the record graph does not open: ") + code);
    }
    if (!withMarker) {
        // Without an output path the graph names no file: the dump filter is given one here.
        NolmRef<IFileSinkFilter> sink;
        if (FAILED(graph.GetMemoryWriter(0, IID_IFileSinkFilter, reinterpret_cast<void**>(sink.Out()))) ||
            FAILED(sink->SetFileName(Os::Utf8ToUtf16(main).c_str(), nullptr))) {
            Bench::Abandon(kProgram, "the dump filter takes no file");
        }
    }
    graph.SetTimeFormat(kTimeFormatBytes);
    const auto start = std::chrono::steady_clock::now();
    if (FAILED(graph.Run())) {
        Bench::Abandon(kProgram, "the recording does not start");
    }
    uint64_t written = 0;
    while (SUCCEEDED(graph.GetPosition(&written)) && written < kBytes) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    graph.Stop();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    graph.DestroyGraph();
    return seconds;
}

// The stream looped into `path` up to kBytes, in the tuner's pieces.
double Copy(const std::vector<char>& stream, const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        Bench::Abandon(kProgram, "cannot write " + path);
    }
    for (uint64_t sent = 0; sent < kBytes;) {
        const size_t at = static_cast<size_t>(sent % stream.size());
        const size_t length = std::min(kPiece, stream.size() - at);
        std::fwrite(stream.data() + at, 1, length, file);
        std::fflush(file);
        sent += length;
    }
    std::fclose(file);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median3(const std::function<double()>& run) {
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(run());
        std::printf("  %.3f s\n", runs.back());
    }
    return Bench::Median(runs);
}

} // namespace

int main() {
    const std::filesystem::path& folder = Bench::PrivateFolder(kProgram);
    const std::string stream = (folder / "tuner.mpg").string();
    // Four seconds of a DVD-like program stream, looped by the tuner.
    Bench::RunProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001",
                       "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "4", "-c:v", "mpeg2video",
                       "-b:v", "6M", "-g", "15", "-bf", "2", "-c:a", "mp2", "-b:a", "224k", "-f", "vob", stream},
                      kProgram);
    std::ifstream in(stream, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        Bench::Abandon(kProgram, "no stream");
    }
    setenv("VELMORA_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    const std::string scenario = (folder / "tuners").string();
    std::ofstream(scenario) << "pace = off\n[tuner]\nname = T\nbands = 0 0 1\nsupported = 1\nstandards = 0x10\n"
                               "channels = 0 200\nfrequencies = 44000000 870000000 62500\ncapabilities = 0x48\n"
                               "audioin = 8 4 0x10\naudioout = 8 4\nstreamtypes = 2\nbitrates = "
                            << kBitRate << "\nstream = " << stream << "\n";
    setenv("VELMORA_SIMTV", scenario.c_str(), 1);
    NolmRef<INolmCsManager> core;
    if (FAILED(CreateObjectFromLibrary(reinterpret_cast<const void*>(&CoreAnchor), u"Nolm.dll", CLSID_NolmManager,
                                       nullptr, 0, IID_INolmCsManager, reinterpret_cast<void**>(core.Out()))) ||
        FAILED(core->Initialize(0, 4, 0, 0))) {
        Bench::Abandon(kProgram, "no core library beside the benchmark");
    }

    std::printf("plain copy of %llu bytes:\n", static_cast<unsigned long long>(kBytes));
    const double copy = Median3([&] { return Copy(bytes, (folder / "copy.mpg").string()); });
    std::printf("record graph without the marker filter:\n");
    const double plain = Median3([&] { return Record(core.Get(), (folder / "plain.mpg").string(), false); });
    std::printf("record graph with the marker filter:\n");
    const double marked = Median3([&] { return Record(core.Get(), (folder / "marked.ts").string(), true); });
    std::printf("marker record ratio %.2f (printed beside, no goal)\n", marked / copy);
    return Bench::AtMost("record ratio", plain / copy, 1.5) ? 0 : 1;
}
