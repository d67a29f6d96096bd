// ThemeLoader: reads the `Theme` element of a theme description file.
#pragma once

#include "ThemeXmlReading.h"

namespace Velmora {

class LGuid;
class LString;
class LXmlFileReader;

// The fields of the first `Theme` element of the document, which must be current at the document
// level. A missing reader is IOException ("ThemeLoader::getReader"), answered as false.
class ThemeLoader : private ThemeXmlLoader {
public:
    explicit ThemeLoader(LXmlFileReader* reader);

    // False when the element is missing, a required attribute is missing or `guid` does not parse;
    // the outputs may then be partly filled. `backgroundMovie` is empty when not given.
    bool Load(LString& name, LString& fileName, LString& backgroundPicture, LString& backgroundMovie,
              LString& thumbnailPicture, LString& bgm, LGuid& guid);
};

} // namespace Velmora
