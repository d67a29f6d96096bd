// Fuzzes the readers of item ID lists and dropped-file blocks: any bytes must be read or refused.
#include "Shell/Shell.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    std::vector<std::u16string> paths;
    ReadDropFiles(data, size, paths);
    if (ILValidate(data, size)) {
        // A well-formed list goes through everything that takes one.
        const auto* list = reinterpret_cast<LPCITEMIDLIST>(data);
        LPITEMIDLIST clone = ILClone(list);
        LPITEMIDLIST combined = ILCombine(clone, list);
        std::u16string path;
        ShellPathOfIDList(combined, path);
        ILFindLastID(combined);
        ILIsEqual(clone, list);
        ILFree(combined);
        ILFree(clone);
    }
    return 0;
}
