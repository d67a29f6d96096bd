// The marker filter over a recorded program stream, as a TV recording's graph runs it: the file is
// pushed into the filter's "PS Input" in samples of 70,000 bytes, as the tuner's source hands them on,
// and its side files are left at BASE: the thumbnail side file BASE.nlfr, the bookmark side file
// BASE.nlbm and the engine's result BASE.zqf. Each segment (commercial) the filter found is printed
// as "segment START END" (ms), then "status N" (the bookmark side file's closing status, 2 for a
// whole recording).
//
// Usage: avcue_scan MOVIE BASE. Exit code 0 when the recording was analysed whole; 1 with one line on
// standard error otherwise.
#include "AvCueScan/AvCueScanControl.h"

#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "objectfile/ObjectFile.h"
#include "objectfile/PropertyList.h"
#include "os/Path.h"
#include "os/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Velmora;

constexpr size_t kSample = 70000;

int Stop(const std::string& what) {
    std::fprintf(stderr, "avcue_scan: %s\n", what.c_str());
    return 1;
}

// The segments and the closing status the bookmark side file at `path` holds; false when unread.
bool PrintBookmarks(const std::string& path) {
    const std::u16string wide = Os::FromNativePath(path);
    CObjectFile file;
    ObjectFileContents contents;
    if (file.Open(wide.c_str(), CObjectFile::MODE_READ) != S_OK || ReadObjectFile(file, contents) != S_OK) {
        return false;
    }
    for (const CMarkerRecord& record : contents.records) {
        int64_t start = 0;
        int64_t end = 0;
        if (record.Segment(start, end)) {
            std::printf("segment %lld %lld\n", static_cast<long long>(start / 10000),
                        static_cast<long long>(end / 10000));
        }
    }
    CPropertyList list;
    if (!ReadFileProperties(wide.c_str(), list)) {
        return false;
    }
    for (const CPropertyList::Entry& entry : list.Entries()) {
        if (entry.id == kPropertyStatus && entry.value.vt == VT_I4) {
            std::printf("status %d\n", static_cast<int>(entry.value.lVal));
        }
    }
    return true;
}

int Scan(const std::string& movie, const std::string& base) {
    std::ifstream in(movie, std::ios::binary);
    if (!in) {
        return Stop(movie + ": cannot be read");
    }
    ComPtr<IBaseFilter> scan = FilterFromModule(AVCUESCAN_MODULE, CLSID_AvCueScan);
    if (!scan) {
        return Stop(std::string("no marker filter in ") + AVCUESCAN_MODULE);
    }
    CMediaType type(&MEDIATYPE_Stream);
    type.SetSubtype(&MEDIASUBTYPE_MPEG2_PROGRAM);
    TestGraph graph;
    ComPtr<IBaseFilter> source;
    if (!graph.ok() || FAILED(CreatePushSource(type, source.Out()))) {
        return Stop("no graph");
    }
    const ComPtr<IPushSource> push = ComPtr<IBaseFilter>(source).As<IPushSource>(IID_IPushSource);
    const ComPtr<IAvCueScanControl> control = scan.As<IAvCueScanControl>(IID_IAvCueScanControl);
    const std::string paths[] = {base + ".nlfr", base + ".nlbm", base};
    for (int kind = 0; kind < 3; ++kind) {
        if (FAILED(control->SetOutputPath(kind, Os::FromNativePath(paths[kind]).c_str()))) {
            return Stop(paths[kind] + ": the filter does not take the path");
        }
    }
    graph.Add(source.get(), u"source");
    graph.Add(scan.get(), u"AvCue Filter");
    if (FAILED(graph.Connect(source.get(), scan.get(), u"Output", u"PS Input", &type)) || FAILED(graph.Run())) {
        return Stop("the filter does not run");
    }
    std::vector<char> sample(kSample);
    while (in.read(sample.data(), static_cast<std::streamsize>(sample.size())) || in.gcount() > 0) {
        if (FAILED(push->Deliver(reinterpret_cast<const BYTE*>(sample.data()), static_cast<LONG>(in.gcount()), 0, 0,
                                 PUSH_NO_TIMES))) {
            break; // the filter said why with its event
        }
    }
    if (in.bad()) {
        return Stop(movie + ": cannot be read");
    }
    push->DeliverEndOfStream();
    graph.Stop();
    GraphEvent event{};
    while (graph.NextEvent(event, 0)) {
        if (event.code == EC_ERRORABORT) {
            return Stop("the analysis failed (" + std::to_string(static_cast<long>(event.param1)) + ")");
        }
    }
    if (!PrintBookmarks(paths[1])) {
        return Stop(paths[1] + ": the bookmark side file cannot be read");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: avcue_scan MOVIE BASE\n");
        return 2;
    }
    return Scan(argv[1], argv[2]);
}
