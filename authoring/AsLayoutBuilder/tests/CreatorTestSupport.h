// Helpers of the slide-show, menu, style map and structure creator tests: style files in the engine's
// format, picture items, menu pages of the real structure model and the model back end's manifest.
#pragma once

#include "LayoutTestSupport.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/LGlyphCoordinate.h"
#include "Utility/LGuid.h"
#include "Utility/LTextProperty.h"

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace LayoutTest {

class PictureItem : public Velmora::Testing::FakeAssetItem, public Velmora::ILAssetItemPicture {
public:
    using FakeAssetItem::FakeAssetItem;
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long tag) override { tag_ = tag; }
    long GetPictureTag() override { return tag_; }

private:
    long tag_ = 0;
};

inline std::shared_ptr<PictureItem> Picture(const std::u16string& path) {
    return std::make_shared<PictureItem>(path.c_str(), 0, 0);
}

// A style file of one set named `set` whose styles carry `names`, each with `capacity` buttons.
inline std::string StyleFileXml(const std::string& set, const std::vector<std::string>& names, int capacity = 2) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StyleSet name=\"" + set + "\">\n";
    for (const std::string& name : names) {
        xml += "  <Style name=\"" + name + "\" columns=\"" + std::to_string(capacity) + "\" capacity=\"" +
               std::to_string(capacity) + "\">\n";
        for (int i = 1; i <= capacity; ++i) {
            const int left = 40 + (i - 1) * 80;
            xml += "    <Button index=\"" + std::to_string(i) + "\" left=\"" + std::to_string(left) +
                   "\" top=\"100\" right=\"" + std::to_string(left + 60) +
                   "\" bottom=\"140\" up=\"0\" down=\"0\" left_of=\"" + std::to_string(i > 1 ? i - 1 : 0) +
                   "\" right_of=\"" + std::to_string(i < capacity ? i + 1 : 0) + "\"/>\n";
        }
        xml += "    <Highlight colour=\"#FFCC00\"/>\n    <Select colour=\"#FF0000\"/>\n  </Style>\n";
    }
    return xml + "</StyleSet>\n";
}

inline std::string WriteStyleFile(const std::string& folder, const std::string& fileName, const std::string& set,
                                  const std::vector<std::string>& names, int capacity = 2) {
    const std::string path = folder + "/" + fileName;
    TestSupport::WriteFileBytes(path, StyleFileXml(set, names, capacity));
    return path;
}

inline LString Wide(const std::string& text) {
    return LString(Velmora::Os::Utf8ToUtf16(text));
}

inline Velmora::LGlyphCoordinate Spot() {
    Velmora::LGlyphCoordinate place;
    place.SetWidth(10);
    place.SetHeight(10);
    return place;
}

// Menu pages of the real model: made over a background picture, or (`plugin`) by a menu plug-in.
inline Velmora::ILStructMenu* AddMenu(Velmora::ILStructMenuGroup& group, bool plugin = false) {
    const Velmora::LTextProperty style;
    if (plugin) {
        Velmora::GUID guid{0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
        return group.CreateStructMenu(Picture(u"/bg.png"), nullptr, nullptr, Velmora::LGuid(guid),
                                      Velmora::LGuid(guid), Spot(), style);
    }
    return group.CreateStructMenu(Picture(u"/bg.png"), nullptr, Spot(), style);
}

inline void AddButtons(Velmora::ILStructMenu& menu, unsigned count, Velmora::ILStructBase* target) {
    const Velmora::LTextProperty style;
    for (unsigned i = 0; i < count; ++i) {
        menu.AddButton(Spot(), Spot(), nullptr, nullptr, Spot(), nullptr, LString(u"b"), Spot(), style, target);
    }
}

enum class Navigation { Top, Previous, Next };

inline void SetNavigation(Velmora::ILStructMenu& menu, Navigation which, Velmora::ILStructBase* target) {
    const Velmora::LTextProperty style;
    auto setter = which == Navigation::Top        ? &Velmora::ILStructMenu::SetTopButton
                  : which == Navigation::Previous ? &Velmora::ILStructMenu::SetPreviousButton
                                                  : &Velmora::ILStructMenu::SetNextButton;
    (menu.*setter)(Spot(), Spot(), nullptr, Spot(), style, target, Velmora::LGuid(), Velmora::LGuid());
}

// What the model back end wrote for a build: programs by their manifest names.
struct Manifest {
    struct Segment {
        std::string file;
        double length;
    };
    struct Slide {
        std::string picture;
        double duration;
    };
    struct Show {
        std::string name;
        std::vector<Slide> slides;
        std::vector<Segment> music;
    };
    struct StyleMenu {
        std::string name;
        std::string style;
        std::vector<std::string> links;
    };
    struct Movie {
        std::string name;
        std::string post;
    };
    std::vector<Movie> movies;
    std::vector<Show> shows;
    std::vector<StyleMenu> menus;
    std::string firstPlay;
    std::vector<std::string> rom;
    std::string xml;
};

inline std::string ManifestAttribute(const std::string& element, const std::string& name) {
    std::smatch match;
    const std::regex pattern(" " + name + "=\"([^\"]*)\"");
    return std::regex_search(element, match, pattern) ? match[1].str() : std::string();
}

// The elements named `tag` of `xml`, each up to its end (or the end of its own start tag).
inline std::vector<std::string> Elements(const std::string& xml, const std::string& tag) {
    std::vector<std::string> found;
    for (size_t at = xml.find("<" + tag + " "); at != std::string::npos; at = xml.find("<" + tag + " ", at + 1)) {
        const size_t selfEnd = xml.find("/>", at);
        const size_t openEnd = xml.find('>', at);
        const size_t close = xml.find("</" + tag + ">", at);
        const bool empty = selfEnd != std::string::npos && selfEnd < openEnd;
        found.push_back(xml.substr(at, (empty ? selfEnd : close) - at));
    }
    return found;
}

// The manifest of the project read into its parts.
inline Manifest ParseManifest(const std::string& xml) {
    Manifest manifest;
    manifest.xml = xml;
    for (const std::string& movie : Elements(manifest.xml, "Movie")) {
        const std::string head = movie.substr(0, movie.find('>'));
        manifest.movies.push_back({ManifestAttribute(head, "name"), ManifestAttribute(head, "post")});
    }
    for (const std::string& body : Elements(manifest.xml, "Slideshow")) {
        Manifest::Show show;
        show.name = ManifestAttribute(body.substr(0, body.find('>')), "name");
        for (const std::string& slide : Elements(body, "Slide")) {
            show.slides.push_back({ManifestAttribute(slide, "picture"), std::atof(ManifestAttribute(slide, "duration").c_str())});
        }
        for (const std::string& track : Elements(body, "Track")) {
            if (ManifestAttribute(track.substr(0, track.find('>')), "type") != "audio") {
                continue;
            }
            for (const std::string& segment : Elements(track, "Segment")) {
                show.music.push_back({ManifestAttribute(segment, "file"),
                                      std::atof(ManifestAttribute(segment, "length").c_str())});
            }
        }
        manifest.shows.push_back(show);
    }
    for (const std::string& body : Elements(manifest.xml, "StyleMenu")) {
        Manifest::StyleMenu menu;
        const std::string head = body.substr(0, body.find('>'));
        menu.name = ManifestAttribute(head, "name");
        menu.style = ManifestAttribute(head, "style");
        // A navigation link reads "KIND: TARGET" ("top: stylemenu 1").
        for (const std::string& link : Elements(body, "Link")) {
            const std::string navigation = ManifestAttribute(link, "navigation");
            menu.links.push_back((navigation.empty() ? "" : navigation + ": ") +
                                 ManifestAttribute(link, "target"));
        }
        manifest.menus.push_back(menu);
    }
    const std::vector<std::string> first = Elements(manifest.xml, "FirstPlay");
    manifest.firstPlay = first.empty() ? std::string() : ManifestAttribute(first[0], "target");
    for (const std::string& rom : Elements(manifest.xml, "Rom")) {
        manifest.rom.push_back(ManifestAttribute(rom, "path"));
    }
    return manifest;
}

// Builds `project` into the volume "DVDVolume" under `folder`: empty when the build succeeded, else
// the engine's code and the project's message, so that a failing test says why.
inline std::string BuildError(LAsProject& project, const std::string& folder) {
    const LAsError built = project.BuildToFolder(Wide(folder), LString(u"DVDVolume"));
    if (!built.IsError()) {
        return {};
    }
    LString message;
    project.GetErrorMessage(message);
    return "error " + std::to_string(built.GetErrorNum()) + ": " + Velmora::Os::Utf16ToUtf8(message.Text());
}

// The manifest of a whole disc built on the model back end, which refuses a disc that cannot be
// played through.
inline Manifest BuildManifest(LAsProject& project) {
    const std::string folder = TestSupport::MakeScratchFolder("disc");
    EXPECT_EQ(BuildError(project, folder), "");
    return ParseManifest(TestSupport::ReadFileBytes(folder + "/DVDVolume/manifest.xml"));
}

// The manifest of a project as it stands (a part of a disc), saved without a build.
inline Manifest SavedManifest(LAsProject& project) {
    const std::string folder = TestSupport::MakeScratchFolder("saved");
    EXPECT_FALSE(project.Save(Wide(folder), LString(u"manifest.xml"), 0).IsError());
    return ParseManifest(TestSupport::ReadFileBytes(folder + "/manifest.xml"));
}

} // namespace LayoutTest
