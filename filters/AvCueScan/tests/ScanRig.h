// What the marker filter's tests share: a graph of a push source, the filter and a dump sink, and the
// side files read back.
#pragma once

#include "AvCueScan/AvCueScanControl.h"

#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/DShowTypes.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "objectfile/ObjectFile.h"
#include "objectfile/PropertyList.h"
#include "os/Path.h"
#include "os/Text.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {
namespace CueFilterTest {

inline ComPtr<IAvCueScanControl> ControlOf(const ComPtr<IBaseFilter>& filter) {
    return filter.As<IAvCueScanControl>(IID_IAvCueScanControl);
}

// A missing file and an empty one both come back as an empty string, so a test that needs to tell
// them apart has to check for the file itself.
inline std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The same type creates the push source and is asked for when the source is connected to the
// filter, so both sides of that connection name an MPEG-2 program stream.
inline CMediaType ProgramStreamType() {
    CMediaType type(&MEDIATYPE_Stream);
    type.SetSubtype(&MEDIASUBTYPE_MPEG2_PROGRAM);
    return type;
}

// A push source, the filter and a dump sink on its bypass.
class ScanRig {
public:
    // A constructor cannot use gtest's ASSERT macros, so a failed set-up returns early and leaves
    // `push` and `control` null. A test should check one of them before it uses the rig. On
    // success the three filters are in the graph but not connected.
    ScanRig() {
        scan = FilterFromModule(AVCUESCAN_MODULE, CLSID_AvCueScan);
        folder = TestSupport::MakeScratchFolder("avcuescan");
        const CMediaType type = ProgramStreamType();
        if (!scan || !graph.ok() || FAILED(CreatePushSource(type, source.Out())) ||
            FAILED(CreateDumpSink(Os::Utf8ToUtf16(folder + "/out"), sink.Out()))) {
            return;
        }
        push = ComPtr<IBaseFilter>(source).As<IPushSource>(IID_IPushSource);
        control = ControlOf(scan);
        control->SetOutputPath(0, Os::Utf8ToUtf16(folder + "/rec.nlfr").c_str());
        control->SetOutputPath(1, Os::Utf8ToUtf16(folder + "/rec.nlbm").c_str());
        control->SetOutputPath(2, Os::Utf8ToUtf16(folder + "/rec").c_str());
        graph.Add(source.get(), u"source");
        graph.Add(scan.get(), u"scan");
        graph.Add(sink.get(), u"sink");
    }
    HRESULT ConnectInput() {
        const CMediaType type = ProgramStreamType();
        return graph.Connect(source.get(), scan.get(), u"Output", u"PS Input", &type);
    }
    // No media type is given here, unlike the input side, where the program stream type is passed
    // along.
    HRESULT ConnectOutput() { return graph.Connect(scan.get(), sink.get(), u"Bypass Pin", u"Input"); }
    std::string Delivered() const { return Bytes(folder + "/out"); }
    std::string Log() const { return Bytes(folder + "/out.txt"); }

    // Members are destroyed in reverse order, so the rig gives up its own references to the
    // filters before the graph goes.
    TestGraph graph;
    ComPtr<IBaseFilter> scan, source, sink;
    ComPtr<IPushSource> push;
    ComPtr<IAvCueScanControl> control;
    std::string folder;
};

// A side file read back: its objects, records and property list.
struct SideFile {
    size_t bytes = 0;
    ObjectFileContents contents;
    std::vector<std::pair<uint32_t, int64_t>> properties; // id, integer value
    // Runs parallel to `properties`: index i in both describes the same entry.
    std::vector<VARTYPE> types;                          // of each property
    uint64_t dataSizePosition = 0;
};

// A file that does not open gives a result with only `bytes` filled in, and no test failure is
// raised here.
inline SideFile ReadSideFile(const std::string& path) {
    SideFile side;
    side.bytes = Bytes(path).size();
    CObjectFile file;
    const std::u16string wide = Os::FromNativePath(path);
    if (file.Open(wide.c_str(), CObjectFile::MODE_READ) != S_OK) {
        return side;
    }
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void. A
    // failed parse is reported and the property list is still tried.
    EXPECT_EQ(ReadObjectFile(file, side.contents), S_OK) << path;
    // The property list follows the 28-byte header.
    CObjectFile again;
    again.Open(wide.c_str(), CObjectFile::MODE_READ);
    again.Seek(28);
    GUID guid{};
    // Reading the GUID moves the file on, so the list is read from right behind it.
    again.GetGuid(guid);
    CPropertyList list;
    if (guid == GUID_ObjectFilePropertyList && list.Read(again)) {
        for (const auto& entry : list.Entries()) {
            // An 8-byte value is taken whole and other types through the 4-byte member, widened to
            // 64 bits; `types` keeps which it was.
            side.properties.emplace_back(entry.id,
                                         entry.value.vt == VT_I8 ? entry.value.llVal : entry.value.lVal);
            side.types.push_back(entry.value.vt);
        }
    }
    return side;
}

} // namespace CueFilterTest
} // namespace Velmora
