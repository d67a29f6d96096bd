// Fuzzes LXmlFileReader: parses the input as a file and walks every element with the cursor.
#include "CoreKit/Exceptions.h"
#include "CoreKit/LXmlFileReader.h"
#include "os/Path.h"
#include "os/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const std::u16string& InputPath() {
    static const std::u16string path = [] {
        std::u16string folder;
        Velmora::Os::GetTempFolder(folder);
        return folder + u"fuzz_corekit_xml-" + Velmora::Os::FromNativePath(std::to_string(getpid())) +
               u".xml";
    }();
    return path;
}

void Walk(Velmora::LXmlFileReader& reader) {
    Velmora::LString value;
    reader.GetElementCount(u"*");
    if (!reader.ReadStartElement(u"*")) {
        return;
    }
    do {
        reader.GetElementName(value);
        reader.ReadAttributeString(u"id", value);
        if (reader.ReadStartElementOnlyChild(u"*")) {
            reader.MoveToPreviousElement();
            reader.ReadEndElement();
        }
    } while (reader.MoveToNextElement());
    reader.MoveToElementContains(u"id", u"");
    reader.ReadEndElement();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string native = Velmora::Os::ToNativePath(InputPath());
    FILE* file = std::fopen(native.c_str(), "wb");
    if (!file) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    try {
        Velmora::LXmlFileReader reader{Velmora::LString(InputPath())};
        Walk(reader);
    } catch (const Velmora::FileErrorException&) {
        // Input that is not well-formed is refused; that is the expected outcome for most of it.
    }
    return 0;
}
