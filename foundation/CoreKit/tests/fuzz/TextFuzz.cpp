// Fuzzes the text conversions of LString: ANSI code page both ways, and formatting with LString text.
#include "CoreKit/LString.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string narrow(reinterpret_cast<const char*>(data), size);
    narrow = narrow.substr(0, narrow.find('\0'));
    Velmora::LString text;
    text.SetMBCSString(narrow.c_str());
    text.GetMBCSString();
    std::u16string wide;
    for (size_t i = 0; i + 1 < size; i += 2) {
        wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    Velmora::LString other(wide);
    other.GetMBCSString();
    text.Format(u"%s|%10s|%-5.2s", other, wide.c_str(), narrow.c_str());
    return 0;
}
