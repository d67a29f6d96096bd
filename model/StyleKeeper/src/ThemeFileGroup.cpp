// ThemeFileGroup: the five files of a theme for one video system.
#include "ThemeFileGroup.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"

namespace Velmora {
namespace {

// Turns a null file into an exception that carries the getter's name, so callers never receive a
// null pointer. The returned pointer is borrowed: it stays valid only as long as the group that
// owns the file.
LFile* Required(const std::unique_ptr<LFile>& file, const char* message) {
    if (!file) {
        throw NullPointerException(message);
    }
    return file.get();
}

} // namespace

// Null files are accepted here without complaint; a missing one shows up only when its getter is
// called.
ThemeFileGroup::ThemeFileGroup(std::unique_ptr<LFile> themeXml, std::unique_ptr<LFile> samplePicture,
                               std::unique_ptr<LFile> sampleMovie, std::unique_ptr<LFile> thumbnailPicture,
                               std::unique_ptr<LFile> themeBgm)
    : m_themeXml(std::move(themeXml)), m_samplePicture(std::move(samplePicture)),
      m_sampleMovie(std::move(sampleMovie)), m_thumbnailPicture(std::move(thumbnailPicture)),
      m_themeBgm(std::move(themeBgm)) {}

// Defined here because the header only forward-declares LFile, and unique_ptr needs the complete
// type to delete it.
ThemeFileGroup::~ThemeFileGroup() = default;

LFile* ThemeFileGroup::GetThemeXmlFile() const {
    return Required(m_themeXml, "ThemeFileGroup::GetThemeXmlFile");
}

LFile* ThemeFileGroup::GetSamplePictureFile() const {
    return Required(m_samplePicture, "ThemeFileGroup::GetSamplePictureFile");
}

// ThemeCreator builds groups without a movie, so callers must expect this getter to throw for an
// otherwise complete theme.
LFile* ThemeFileGroup::GetSampleMovieFile() const {
    return Required(m_sampleMovie, "ThemeFileGroup::GetSampleMovieFile");
}

LFile* ThemeFileGroup::GetThumbnailPictureFile() const {
    return Required(m_thumbnailPicture, "ThemeFileGroup::GetThumbnailPictureFile");
}

LFile* ThemeFileGroup::GetThemeBgmFile() const {
    return Required(m_themeBgm, "ThemeFileGroup::GetThemeBgmFile");
}

} // namespace Velmora
