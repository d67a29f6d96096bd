// Fuzzes the shortcut reader: any bytes are read or refused, never read past their end.
#include "TBaseU/TShellLink.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TShellLink link;
    if (link.Load(data, size)) {
        std::u16string target;
        link.Resolve(target, u"C:\\");
    }
    return 0;
}
