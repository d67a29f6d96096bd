// The signature library's reader over a "PCAL" file made of the fuzz input: the library loads, takes
// a registration and writes itself back with at most one entry more than the input held; that file
// reads back and is written again unchanged in size.
#include "AvCueScanEngine/AvCueScanEngine.h"

#include "FuzzSupport/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string gPath;

SignatureLibrary* Load() {
    SignatureLibrary* library = nullptr;
    if (SignatureLibraryCreate(&library) != 0 || SignatureLibraryInit(library, gPath.c_str()) != 0) {
        std::abort();
    }
    return library;
}

long WrittenSize(SignatureLibrary* library) {
    if (SignatureLibraryDestroy(&library) != 0) {
        std::abort();
    }
    FILE* file = std::fopen(gPath.c_str(), "rb");
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) {
        std::abort();
    }
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gPath = Velmora::Fuzz::InputPath("fuzz_cue_pcal", "pcal", true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Velmora::Fuzz::WriteInput(gPath, data, size)) {
        return 0;
    }
    SignatureLibrary* library = Load();
    uint8_t signature[20] = {};
    for (size_t i = 0; i < 20 && i < size; ++i) {
        signature[i] = data[size - 1 - i];
    }
    const int32_t index = SignatureLibraryRegister(library, signature, 0, 0, 0);
    if (index < 0 || index >= 4096) {
        std::abort();
    }
    const long held = size >= 16 ? static_cast<long>((size - 16) / 32) : 0; // never more than the file holds
    const long written = WrittenSize(library);
    if ((written - 16) % 32 != 0 || written > 16 + 32 * (held + 1) || written > 16 + 32 * 4096) {
        std::abort();
    }
    if (WrittenSize(Load()) != written) {
        std::abort();
    }
    std::remove(gPath.c_str());
    return 0;
}
