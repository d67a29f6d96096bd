// A tape's index stream over any input: the header mapping (dates, rates, the movie name at 68 that
// may fill the header without its terminator) and the picture of the record after it.
#include "recorder/HBIFObjects.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora;

namespace {
std::u16string gPicture;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string path = std::filesystem::temp_directory_path().string() + "/fuzz_hbadb_index." +
                             std::to_string(::getpid()) + ".bmp";
    gPicture = std::u16string(path.begin(), path.end());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> stream(data, data + size);
    stream.resize(std::max<size_t>(stream.size(), 328 + 7220), 0);
    PKRPropertyHolder holder;
    HBIFMapIndexHeader(holder, stream.data());
    PKRThumbnailFile picture;
    picture.SetPath(gPicture);
    picture.WriteRgb444Picture(stream.data() + 328 + 20);
    return 0; // the file goes with the object
}
