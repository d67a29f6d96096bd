// Appending to UTF-16LE text files with one byte-order mark.
#include "Utf16File.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LString.h"

#include <string>

namespace Velmora::Detail {

bool OpenForAppendWithBom(LFileWriter& writer, const LFile& file) {
    if (!writer.AppendOpen(file)) {
        return false;
    }
    // Asked after the open, so a file that the open has just made counts as empty and gets the
    // mark. Any file with content is only positioned at its end, which keeps the mark single.
    int64_t size = LFileUtility::GetFileSizeByName(file.GetPathName());
    if (size > 0) {
        return writer.Seek(size);
    }
    static const unsigned char bom[2] = {0xFF, 0xFE};
    return writer.Write(bom, sizeof bom);
}

bool WriteUtf16(LFileWriter& writer, const LString& text) {
    std::string bytes;
    bytes.reserve(text.Text().size() * 2);
    // Low byte first: 0x3042 is written as 42 30. A surrogate pair is simply two units, written in
    // their order.
    for (char16_t unit : text.Text()) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return writer.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
}

} // namespace Velmora::Detail
