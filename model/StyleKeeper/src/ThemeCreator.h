// ThemeCreator: makes the theme objects of one theme folder from its `Theme` element.
#pragma once


#include "Utility/LGuid.h"

#include "CoreKit/LString.h"

#include <memory>

namespace Velmora {

class DvdTheme;
class ThemeFileGroup;

// Transient: one per theme folder. Each file of a group is the theme folder, "/", "NTSC" or "PAL",
// "/" and the file name, made absolute. One thread at a time.
class ThemeCreator {
public:
    ThemeCreator(const LString& folderPath, const LString& name, const LString& fileName,
                 const LString& backgroundPicture, const LString& backgroundMovie,
                 const LString& thumbnailPicture, const LString& bgm, const LGuid& guid);

    // A new theme of `menuType` with both file groups; null when the NTSC or the PAL folder lacks its
    // layout file, sample picture, thumbnail picture or BGM. The sample movie is taken when it exists.
    std::unique_ptr<DvdTheme> CreateDvdTheme(int menuType) const;

private:
    std::unique_ptr<ThemeFileGroup> createFileGroup(const char16_t* subFolder) const;

    LString m_folderPath;
    LString m_name;
    LString m_fileName;
    LString m_backgroundPicture;
    LString m_backgroundMovie;
    LString m_thumbnailPicture;
    LString m_bgm;
    LGuid m_guid;
};

} // namespace Velmora
