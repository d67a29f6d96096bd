// ThemeLoader: reads the `Theme` element of a theme description file.
#include "ThemeLoader.h"

#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "CoreKit/LXmlFileReader.h"

namespace Velmora {

ThemeLoader::ThemeLoader(LXmlFileReader* reader)
    : ThemeXmlLoader(reader, nullptr, "ThemeLoader::getReader") {}

bool ThemeLoader::Load(LString& name, LString& fileName, LString& backgroundPicture, LString& backgroundMovie,
                       LString& thumbnailPicture, LString& bgm, LGuid& guid) {
    using namespace ThemeXml;
    try {
        LXmlFileReader& reader = getReader();
        ElementScope theme(reader, u"Theme");
        // The chain stops at the first attribute that fails, so outputs before it are already
        // overwritten and those after it keep their old values.
        if (!theme || !ReadText(reader, u"name", name) || !ReadText(reader, u"file_name", fileName) ||
            !ReadText(reader, u"background_picture", backgroundPicture)) {
            return false;
        }
        // The movie is optional. The output is emptied explicitly, so a string reused from an
        // earlier load does not carry the previous theme's movie into this one.
        if (!ReadText(reader, u"background_movie", backgroundMovie)) {
            backgroundMovie.Erase();
        }
        // The GUID comes last, so when it does not parse every text output has already been set.
        return ReadText(reader, u"thumbnail_picture", thumbnailPicture) && ReadText(reader, u"bgm", bgm) &&
               ReadGuid(reader, u"guid", guid);
    } catch (const IOException&) {
        return false;
    }
}

} // namespace Velmora
