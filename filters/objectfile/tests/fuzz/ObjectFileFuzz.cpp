// Fuzzes the object-file reader: the input is written as a file and read back object by object and
// record by record.
#include "objectfile/ObjectFile.h"

#include "os/Path.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& InputPath() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/fuzz_objectfile_" +
               std::to_string(getpid()) + ".bin";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    const std::string& path = InputPath();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return 0;
    }
    if (size > 0) {
        std::fwrite(data, 1, size, out);
    }
    std::fclose(out);
    CObjectFile file;
    if (file.Open(Os::FromNativePath(path).c_str(), CObjectFile::MODE_READ) == S_OK) {
        ObjectFileContents contents;
        ReadObjectFile(file, contents, 4096);
        file.Close();
    }
    std::remove(path.c_str());
    return 0;
}
