// ThemeCreator: makes the theme objects of one theme folder from its `Theme` element.
#include "ThemeCreator.h"

#include "DvdTheme.h"
#include "ThemeFileGroup.h"

#include "ThemeXmlReading.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/Log.h"

namespace Velmora {
namespace {

// The file when it exists inside the theme's folder (a folder, a missing file, or one that the name
// leads to out of the theme's folder, symbolic links followed, gives none; the last is logged).
std::unique_ptr<LFile> ExistingFile(const LString& folder, const char16_t* subFolder, const LString& name) {
    // The name is joined behind the sub-folder and made absolute first, so both the containment
    // test and the existence test below judge the same full path.
    LString path = folder;
    path.Append(u"/");
    path.Append(subFolder);
    path.Append(u"/");
    path.Append(name);
    if (!LFileUtility::ConvertToFullPath(path)) {
        return nullptr;
    }
    const std::u16string& text = name.Text();
    // A leading slash has to be looked for in the raw name. Joined as written, "/x.png" becomes
    // "<folder>/NTSC//x.png", which lies inside the folder, so the containment test alone would
    // let it through.
    const bool absolute = !text.empty() && (text.front() == u'/' || text.front() == u'\\');
    // Containment is measured against the theme folder and not the sub-folder, so "../PAL/a.png"
    // is accepted from NTSC while "../../a.png" is not. An empty name skips the refusal and its
    // log line: the path is then the sub-folder itself, which the existence test turns down.
    if (!name.IsEmpty() && (absolute || !ThemeXml::IsInsideFolder(folder, path))) {
        LFILE_LOG(
            u"Theme folder \"%s\": the file reference \"%s\" leads out of the theme's folder; the theme "
            u"is refused\n",
            folder, name);
        return nullptr;
    }
    if (!LFileUtility::IsFileExist(path)) {
        return nullptr;
    }
    return std::make_unique<LFile>(path, 0);
}

} // namespace

ThemeCreator::ThemeCreator(const LString& folderPath, const LString& name, const LString& fileName,
                           const LString& backgroundPicture, const LString& backgroundMovie,
                           const LString& thumbnailPicture, const LString& bgm, const LGuid& guid)
    : m_folderPath(folderPath), m_name(name), m_fileName(fileName), m_backgroundPicture(backgroundPicture),
      m_backgroundMovie(backgroundMovie), m_thumbnailPicture(thumbnailPicture), m_bgm(bgm), m_guid(guid) {}

std::unique_ptr<DvdTheme> ThemeCreator::CreateDvdTheme(int menuType) const {
    // Both groups are built before either is tested, so a theme that lacks files in both folders
    // gets the refused references of both into the log.
    std::unique_ptr<ThemeFileGroup> ntsc = createFileGroup(u"NTSC");
    std::unique_ptr<ThemeFileGroup> pal = createFileGroup(u"PAL");
    if (!ntsc || !pal) {
        return nullptr;
    }
    return std::make_unique<DvdTheme>(m_name, m_guid, menuType, std::move(ntsc), std::move(pal));
}

// The four required files are looked up before the test for the same reason: one missing file does
// not hide a refused reference in another.
std::unique_ptr<ThemeFileGroup> ThemeCreator::createFileGroup(const char16_t* subFolder) const {
    std::unique_ptr<LFile> themeXml = ExistingFile(m_folderPath, subFolder, m_fileName);
    std::unique_ptr<LFile> samplePicture = ExistingFile(m_folderPath, subFolder, m_backgroundPicture);
    std::unique_ptr<LFile> thumbnail = ExistingFile(m_folderPath, subFolder, m_thumbnailPicture);
    std::unique_ptr<LFile> bgm = ExistingFile(m_folderPath, subFolder, m_bgm);
    if (!themeXml || !samplePicture || !thumbnail || !bgm) {
        return nullptr;
    }
    // Looked up after the required test and passed on even when null, which makes the movie the
    // one optional file of the group.
    std::unique_ptr<LFile> sampleMovie = ExistingFile(m_folderPath, subFolder, m_backgroundMovie);
    return std::make_unique<ThemeFileGroup>(std::move(themeXml), std::move(samplePicture),
                                            std::move(sampleMovie), std::move(thumbnail), std::move(bgm));
}

} // namespace Velmora
