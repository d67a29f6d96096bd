// Helpers of the theme tests: registry values, theme folders, description and layout files.
#pragma once

#include "DvdInformation.h"
#include "DvdTheme.h"

#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include <memory>
#include <string>
#include <vector>

namespace StyleKeeperTest {

// UTF-8 to the suite's string and back.
Velmora::LString Wide(const std::string& text);
std::string Narrow(const Velmora::LString& text);

// GUIDs of test categories and themes.
inline constexpr char CATEGORY_A[] = "{00000000-0000-0000-0000-00000000000A}";
inline constexpr char CATEGORY_B[] = "{00000000-0000-0000-0000-00000000000B}";
inline constexpr char THEME_1[] = "{10000000-0000-0000-0000-000000000001}";
inline constexpr char THEME_2[] = "{10000000-0000-0000-0000-000000000002}";

// The description file name every test theme folder uses.
inline constexpr char DESCRIPTION[] = "Description.xml";

// Writes the machine hive: `ThemeFolder` (when not empty) and `ThemeCategoryXmlFileName` (when not
// empty).
void WriteThemeSettings(const std::string& themeFolder, const std::string& descriptionName = DESCRIPTION);

// The attributes of a `Theme` element; an empty optional field leaves its attribute out.
struct ThemeElement {
    std::string name = "Theme";
    std::string guid;
    std::string fileName = "Layout.xml";
    std::string backgroundPicture = "Sample.png";
    std::string backgroundMovie;
    std::string thumbnailPicture = "Thumb.png";
    std::string bgm = "Music.wav";
};

// `<Theme .../>` with the element's attributes, and `<ThemeCategory .../>`.
std::string ThemeElementXml(const ThemeElement& theme);
std::string CategoryXml(const std::string& name, const std::string& guid, const std::string& menuType);

// Makes `folder` with a description file holding `body` inside a root element, and "NTSC" and "PAL"
// folders holding the theme's four required files (and the sample movie when named).
void MakeThemeFolder(const std::string& folder, const ThemeElement& theme, const std::string& body);

// A theme whose NTSC and PAL folders below `folder` each hold `Layout.xml` with the given text (the
// other files are made empty). NTSC files are current.
struct LayoutTheme {
    std::string folder;
    std::unique_ptr<Velmora::DvdTheme> theme;
};
LayoutTheme MakeLayoutTheme(const std::string& folder, const std::string& ntscLayout,
                            const std::string& palLayout = "<Dvd/>");

// Opens the theme's current layout file and reads it; the result of the loader.
bool ReadLayout(Velmora::DvdTheme& theme, Velmora::DvdInformation& information);

// Layout text pieces: a complete `Text` element, a `Button` (with `extra` attributes added and `x`
// replaced when `x` is not empty), a `Menu` around `buttons`, and a `MenuGroup` around a menu.
std::string TextXml(int x = 10, int y = 20, const std::string& fontAttributes = "r=\"1\" g=\"2\" b=\"3\"",
                    const std::string& more = "");
std::string ButtonXml(int id, const std::string& x = "100", const std::string& extra = "",
                      const std::string& pictureSource = "button.png");
std::string MenuXml(const std::string& mainButtons, const std::string& rest = "");
std::string GroupXml(const std::string& menuType, const std::string& menu, const std::string& rest = "");

using namespace Velmora;

// A movie item with a span and nothing else; clones copy it.
class SpanVideo : public Velmora::ILAssetItemVideo {
public:
    SpanVideo(long long inMs, long long outMs) {
        m_span.SetVideoTimeSpan(LVideoTime(inMs), LVideoTime(outMs));
    }
    std::shared_ptr<ILAssetItem> Clone() override { return std::make_shared<SpanVideo>(*this); }
    unsigned long GetID() const override { return 1; }
    TImage* ExtractImage(const LMediaFormat&, const LVideoTime&) override { return nullptr; }
    TImage* RequestImage(const LMediaFormat&, const LVideoTime&, QelObserver*) override { return nullptr; }
    std::shared_ptr<ILAssetItemInfo> ConvertTo(const LMediaFormat&) override { return {}; }
    void RequestConversion(const LMediaFormat&, QelObserver*) override {}
    bool GetThumbnailTime(long, LVideoTime&, long long&) override { return false; }
    const LString& GetPathName() override { return m_path; }
    void SetFile(const LFile&) override {}
    const LFile& GetFile() override { return m_file; }
    void AdoptInfo(const LMediaFormat&) override {}
    std::shared_ptr<ILAssetItemInfo> CreateInfo(const LFile&, const LMediaFormat&,
                                                const LVideoTimeSpan&) override {
        return {};
    }
    std::shared_ptr<ILAssetItemInfo> GetSourceInfo() override { return {}; }
    std::shared_ptr<ILAssetItemInfo> FindInfo(const LMediaFormat&) override { return {}; }
    std::shared_ptr<ILAssetItemInfo> FindInfoByID(unsigned long) override { return {}; }
    void AddInfo(std::shared_ptr<ILAssetItemInfo>) override {}
    const LVideoTimeSpan& GetSpan() override { return m_span; }
    void SetSpan(const LVideoTimeSpan& span) override { m_span = span; }
    void RecomputeTimes() override {}
    void SetFormat(const LMediaFormat&) override {}

private:
    LString m_path = u"/media/span.mpg";
    LFile m_file;
    LVideoTimeSpan m_span;
};

} // namespace StyleKeeperTest
