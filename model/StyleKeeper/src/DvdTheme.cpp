// DvdTheme: one theme of one category, its NTSC and PAL files and its cached layout information.
#include "DvdTheme.h"

#include "DvdInformation.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "ThemeFileGroup.h"

#include "Utility/LVideoSystemSetting.h"

#include "CoreKit/Exceptions.h"

#include <cassert>

namespace Velmora {

DvdTheme::DvdTheme(const LString& name, const LGuid& guid, int menuType, std::unique_ptr<ThemeFileGroup> ntsc,
                   std::unique_ptr<ThemeFileGroup> pal)
    : m_name(name), m_guid(guid), m_menuType(menuType), m_ntscFiles(std::move(ntsc)),
      m_palFiles(std::move(pal)), m_currentFiles(nullptr) {
    assert(m_ntscFiles && m_palFiles);
    m_currentFiles = LVideoSystemSetting::IsVideoSystemPal() ? m_palFiles.get() : m_ntscFiles.get();
}

DvdTheme::~DvdTheme() = default;

void DvdTheme::UseNtscFiles() {
    m_currentFiles = m_ntscFiles.get();
}

void DvdTheme::UsePalFiles() {
    m_currentFiles = m_palFiles.get();
}

LString DvdTheme::GetName() const {
    return m_name;
}

LGuid DvdTheme::GetGuid() const {
    return m_guid;
}

bool DvdTheme::IsMotionMenu() const {
    return IsMotionMenuType(m_menuType);
}

int DvdTheme::GetMenuType() const {
    return m_menuType;
}

LFile* DvdTheme::GetThemeXmlFile() const {
    return m_currentFiles->GetThemeXmlFile();
}

LFile* DvdTheme::GetSamplePictureFile() const {
    return m_currentFiles->GetSamplePictureFile();
}

LFile* DvdTheme::GetSampleMovieFile() const {
    return m_currentFiles->GetSampleMovieFile();
}

LFile* DvdTheme::GetThumbnailPictureFile() const {
    return m_currentFiles->GetThumbnailPictureFile();
}

LFile* DvdTheme::GetThemeBgmFile() const {
    return m_currentFiles->GetThemeBgmFile();
}

unsigned DvdTheme::GetLayoutCount() const {
    return 0;
}

ILDvdThemeLayout* DvdTheme::GetLayout(unsigned) const {
    throw ArrayIndexOutOfBoundsException("DvdTheme::GetLayout");
}

void DvdTheme::SetDvdInformation(DvdInformation* information) {
    m_information.reset(information);
}

DvdInformation* DvdTheme::GetDvdInformation() const {
    return m_information.get();
}

} // namespace Velmora
