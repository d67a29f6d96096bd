// ILDvdTheme: one menu theme of a category, with its NTSC and PAL files.
#pragma once

#include "StyleKeeper/StyleKeeperExport.h"

namespace Velmora {

class LFile;
class LGuid;
class LString;
class ILDvdThemeLayout;

// A theme as the catalogue lists it. The theme owns its files; the LFile pointers it hands out stay
// valid while the theme lives. The file getters answer for the current group (NTSC or PAL) and throw
// NullPointerException ("ThemeFileGroup::<getter>") when that file is absent. Used by one thread at a
// time (the theme manager's callers do not overlap).
class STYLEKEEPER_API ILDvdTheme {
public:
    // The NTSC (or PAL) files become current; the layout information read earlier stays.
    virtual void UseNtscFiles() = 0;
    virtual void UsePalFiles() = 0;
    virtual LString GetName() const = 0;
    virtual LGuid GetGuid() const = 0;
    virtual bool IsMotionMenu() const = 0;
    // A ThemeMenuType value: that of the category the theme was listed in.
    virtual int GetMenuType() const = 0;
    virtual LFile* GetThemeXmlFile() const = 0;
    virtual LFile* GetSamplePictureFile() const = 0;
    // Optional: throws when the theme has no sample movie.
    virtual LFile* GetSampleMovieFile() const = 0;
    virtual LFile* GetThumbnailPictureFile() const = 0;
    virtual LFile* GetThemeBgmFile() const = 0;
    // Themes carry no layout objects: always 0.
    virtual unsigned GetLayoutCount() const = 0;
    // Always throws ArrayIndexOutOfBoundsException ("DvdTheme::GetLayout").
    virtual ILDvdThemeLayout* GetLayout(unsigned index) const = 0;
    virtual ~ILDvdTheme();

protected:
    ILDvdTheme() = default;
    ILDvdTheme(const ILDvdTheme&) = default;
    ILDvdTheme& operator=(const ILDvdTheme&) = default;
};

} // namespace Velmora
