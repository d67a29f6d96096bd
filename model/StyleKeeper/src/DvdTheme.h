// DvdTheme: one theme of one category, its NTSC and PAL files and its cached layout information.
#pragma once

#include "StyleKeeper/ILDvdTheme.h"

#include "Utility/LGuid.h"

#include "CoreKit/LString.h"

#include <memory>

namespace Velmora {

struct DvdInformation;
class ThemeFileGroup;

// A theme that several categories list exists once per category. At construction the PAL files are
// current when the saved video mode is PAL, else the NTSC files. The theme owns both groups and the
// layout information stored in it. One thread at a time.
class DvdTheme : public ILDvdTheme {
public:
    // Takes ownership of both groups; neither may be null.
    DvdTheme(const LString& name, const LGuid& guid, int menuType, std::unique_ptr<ThemeFileGroup> ntsc,
             std::unique_ptr<ThemeFileGroup> pal);
    ~DvdTheme() override;
    DvdTheme(const DvdTheme&) = delete;
    DvdTheme& operator=(const DvdTheme&) = delete;

    void UseNtscFiles() override;
    void UsePalFiles() override;
    LString GetName() const override;
    LGuid GetGuid() const override;
    bool IsMotionMenu() const override;
    int GetMenuType() const override;
    LFile* GetThemeXmlFile() const override;
    LFile* GetSamplePictureFile() const override;
    LFile* GetSampleMovieFile() const override;
    LFile* GetThumbnailPictureFile() const override;
    LFile* GetThemeBgmFile() const override;
    unsigned GetLayoutCount() const override;
    ILDvdThemeLayout* GetLayout(unsigned index) const override;

    // Takes ownership of `information` (may be null), deleting the one held before.
    void SetDvdInformation(DvdInformation* information);
    // Null until the menu-tree generator stored one.
    DvdInformation* GetDvdInformation() const;

private:
    LString m_name;
    LGuid m_guid;
    int m_menuType;
    std::unique_ptr<ThemeFileGroup> m_ntscFiles;
    std::unique_ptr<ThemeFileGroup> m_palFiles;
    ThemeFileGroup* m_currentFiles;
    std::unique_ptr<DvdInformation> m_information;
};

} // namespace Velmora
