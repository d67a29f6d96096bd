// ThemeFileGroup: the five files of a theme for one video system.
#pragma once


#include <memory>

namespace Velmora {

class LFile;

// Owns its files: layout file, sample picture, sample movie (may be null), thumbnail picture and
// theme BGM. Each getter throws NullPointerException ("ThemeFileGroup::<getter>") when its file is
// null. One thread at a time.
class ThemeFileGroup {
public:
    // Takes ownership of every file.
    ThemeFileGroup(std::unique_ptr<LFile> themeXml, std::unique_ptr<LFile> samplePicture,
                   std::unique_ptr<LFile> sampleMovie, std::unique_ptr<LFile> thumbnailPicture,
                   std::unique_ptr<LFile> themeBgm);
    ~ThemeFileGroup();
    ThemeFileGroup(const ThemeFileGroup&) = delete;
    ThemeFileGroup& operator=(const ThemeFileGroup&) = delete;

    LFile* GetThemeXmlFile() const;
    LFile* GetSamplePictureFile() const;
    LFile* GetSampleMovieFile() const;
    LFile* GetThumbnailPictureFile() const;
    LFile* GetThemeBgmFile() const;

private:
    std::unique_ptr<LFile> m_themeXml;
    std::unique_ptr<LFile> m_samplePicture;
    std::unique_ptr<LFile> m_sampleMovie;
    std::unique_ptr<LFile> m_thumbnailPicture;
    std::unique_ptr<LFile> m_themeBgm;
};

} // namespace Velmora
