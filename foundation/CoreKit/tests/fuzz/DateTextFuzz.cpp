// Fuzzes the text readers of dates, durations and numbers: LDateTime, LDuration, LInteger, LLongLong.
#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LDuration.h"
#include "CoreKit/LInteger.h"
#include "CoreKit/LLongLong.h"
#include "CoreKit/LString.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Bytes as ASCII-range units first (the formats are ASCII), then as raw UTF-16 pairs.
    std::u16string narrow(data, data + size);
    std::u16string wide;
    // Units are built low byte first, so bytes 0x31 0x00 give u'1'. Testing `i + 1 < size` leaves
    // out an odd last byte and, unlike `size - 1`, cannot wrap when the input is empty.
    for (size_t i = 0; i + 1 < size; i += 2) {
        wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    for (const std::u16string& text : {narrow, wide}) {
        const Velmora::LString string(text);
        // Only the exception named in the catch is an accepted outcome; another type would leave
        // the function uncaught and end the run as a crash.
        try {
            const Velmora::LDateTime value(string);
            Velmora::LString printed;
            value.ToStringForProjectFile(printed);
            value.ToString(printed);
            (value - Velmora::LDateTime::m_nullDateTime).GetTotalSeconds();
        } catch (const Velmora::OutOfMemoryException&) {
        }
        // Parsed outside a try block, so an exception from any text counts as a failure.
        Velmora::LDuration duration;
        duration.Parse(text.c_str());
        duration.ToString();
        try {
            Velmora::LInteger(string).ToFixedBeamString(12);
        } catch (const Velmora::IllegalArgumentException&) {
        }
        // A try of its own, so text that LInteger refuses still reaches LLongLong.
        try {
            Velmora::LLongLong(string).ToString();
        } catch (const Velmora::IllegalArgumentException&) {
        }
    }
    return 0;
}
