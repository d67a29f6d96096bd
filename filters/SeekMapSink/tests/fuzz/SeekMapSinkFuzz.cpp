// The index writer over index entries made of the fuzz input: the first byte chooses the frame rate
// (and how it is given), the rest is cut into entries as samples, samples shorter than an entry among
// them; the index written is read back with the object-file reader and holds one record per entry.
#include "SeekMapSink.h"

#include "COM/Variant.h"
#include "FuzzSupport/FuzzInput.h"
#include "objectfile/ObjectFile.h"
#include "os/Path.h"

#include <cstdlib>
#include <cstdio>
#include <string>

using namespace Velmora;

namespace {

VARIANT Rate(uint8_t choice) {
    VARIANT value{};
    switch (choice % 4) {
    case 0:
        value.vt = VT_R8;
        value.dblVal = choice < 128 ? 29.97 : (choice - 128) * 1.5 - 3.0;
        break;
    case 1:
        value.vt = VT_I4;
        value.lVal = choice - 100;
        break;
    case 2:
        value.vt = VT_R4;
        value.fltVal = choice / 3.0f;
        break;
    default:
        value.vt = VT_BSTR;
        break;
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const std::string path = Fuzz::InputPath("fuzz_seekmapsink", "index.nlix");
    std::remove(path.c_str());
    HRESULT hr = S_OK;
    auto* sink = new CSeekMapSink(nullptr, &hr);
    sink->NonDelegatingAddRef();
    sink->SetProperty(SEEKMAP_PROPERTY_FRAME_RATE, Rate(data[0]));
    const std::u16string name = Os::FromNativePath(path);
    size_t written = 0;
    if (SUCCEEDED(hr) && sink->SetFileName(name.c_str(), nullptr) == S_OK) {
        for (size_t at = 1; at + kSeekMapEntrySize <= size; at += kSeekMapEntrySize) {
            if (sink->WriteEntry(data + at) == S_OK) {
                ++written;
            }
        }
        sink->CloseIndexFile();
    }
    sink->NonDelegatingRelease();
    if (written > 0) {
        CObjectFile file;
        if (file.Open(name.c_str(), CObjectFile::MODE_READ) != S_OK) {
            std::abort(); // the index was written but cannot be read
        }
        ObjectFileContents contents;
        if (FAILED(ReadObjectFile(file, contents)) || contents.records.size() != written) {
            std::abort(); // the index lost or damaged an entry
        }
        file.Close();
    }
    return 0;
}
