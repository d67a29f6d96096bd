// TextInformationLoader and TextPropertyInformationLoader: a layout `Text`: its box and its style
// (`Font`, `Style`, `Align`, `Edge`, `Shade`).
#pragma once

#include "ThemeXmlReading.h"

namespace Velmora {

class LXmlFileReader;
struct TextInformation;

// Enters the first `Text` below the current element and reads its box and style; `text` changes only
// when all of it reads. A missing reader is IOException ("TextInformationLoader::getReader"), answered
// as false.
class TextInformationLoader : private ThemeXmlLoader {
public:
    explicit TextInformationLoader(LXmlFileReader* reader);
    bool Load(TextInformation& text);
};

// Reads the style below the current `Text` from a default style: `Font`, `Style` and `Align` are
// required, a present `Edge` or `Shade` must read too. Sets `text`'s style only on success. A missing
// reader is IOException ("TextPropertyInformationLoader::getReader"), answered as false.
class TextPropertyInformationLoader : private ThemeXmlLoader {
public:
    explicit TextPropertyInformationLoader(LXmlFileReader* reader);
    bool Load(TextInformation& text);
};

} // namespace Velmora
