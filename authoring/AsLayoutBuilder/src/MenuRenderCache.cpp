// MenuRenderCache: the render keys of menu pages, links and shakes, and the folder of kept movies.
#include "MenuRenderCache.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemList.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILGlyph.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILGlyphVideo.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructLinkInfo.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructShakeTransitionUnit.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "Utility/LGuid.h"
#include "Utility/LTextProperty.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/Path.h"
#include "os/Text.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

namespace Velmora {

namespace fs = std::filesystem;

namespace {

// The count cap of the shared cache; a movie together with its key file counts as one.
constexpr size_t kSharedLimit = 48;
// Used when the settings give no size or cannot be read. Shifted left by 20 bits, 1024 becomes
// 1,073,741,824 bytes.
constexpr unsigned long kDefaultCacheMegabytes = 1024;

// Path, size and modification time of a file; "missing" when it cannot be read.
std::string FileStamp(const std::string& path) {
    // The contents are not read: a file counts as changed when its path, size or modification time
    // differs. A missing file still gives a stable text, so a key made while a file was absent
    // stops matching once the file appears.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return path + " missing";
    }
    return path + " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

// The regular files of `folder` (none when it cannot be listed).
void AddFolderFiles(const fs::path& folder, std::set<std::string>& files) {
    // Looks at this one folder and not at its subfolders. The set sorts the paths and drops
    // duplicates, which matters because a directory iterator lists entries in no defined order and
    // the key text must not depend on that order.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error)) {
            files.insert(entry.path().string());
        }
    }
}

// A line "<tag> <file stamp>" for each of `files`.
std::string StampLines(const char* tag, const std::set<std::string>& files) {
    // The tag keeps groups apart: the same file listed as "code" and as "plugin-folder" gives two
    // different lines.
    std::string stamp;
    for (const std::string& file : files) {
        stamp += std::string(tag) + " " + FileStamp(file) + "\n";
    }
    return stamp;
}

// The file of the library (or program) that holds this code; empty when not known.
fs::path HolderPath() {
    // The address of a function compiled into this code lets the dynamic loader name the file it
    // was loaded from. A relative name is refused because it would depend on the current folder.
    Dl_info info{};
    // A program's own name may come as typed (relative): the program is stamped by its own path.
    if (::dladdr(reinterpret_cast<void*>(&AddFolderFiles), &info) == 0 || info.dli_fname == nullptr ||
        info.dli_fname[0] != '/') {
        return {};
    }
    return info.dli_fname;
}

std::string ProgramPath() {
    char self[4096];
    // readlink does not end its result with a zero, so the string is built from the returned
    // length. A failure gives -1 and so an empty string.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return length > 0 ? std::string(self, static_cast<size_t>(length)) : std::string();
}

} // namespace

// Collects the suite's files whose change could alter a render, so that a rebuilt library or
// plug-in gives new keys. Example: the program /opt/x/bin/app adds itself and the folder
// /opt/x/lib/velmora/TransitionPlugins; a holder /opt/x/lib/velmora/libA.so adds the files beside
// it and names the same plug-in folder again, which the set keeps once.
std::string MenuRenderCodeStamp(const fs::path& program, const fs::path& holder) {
    std::set<std::string> files;
    std::set<fs::path> pluginFolders;
    if (!program.empty()) {
        files.insert(program.string());
        // <prefix>/bin/program finds the plug-ins in <prefix>/lib/velmora/TransitionPlugins.
        pluginFolders.insert(program.parent_path().parent_path() / "lib/velmora/TransitionPlugins");
    }
    std::error_code error;
    // When this code is linked into the program itself, the holder is the program, and its folder
    // is not scanned: unrelated programs lying beside it must not affect the keys. If the two
    // cannot be compared, the call gives false and the folder is scanned.
    if (!holder.empty() && !fs::equivalent(holder, program, error)) {
        // The suite's libraries lie together; the plug-ins beside them (installed) or in velmora/
        // below them (the build tree).
        const fs::path folder = holder.parent_path();
        AddFolderFiles(folder, files);
        pluginFolders.insert(folder / "TransitionPlugins");
        pluginFolders.insert(folder / "velmora/TransitionPlugins");
    }
    for (const fs::path& folder : pluginFolders) {
        AddFolderFiles(folder, files);
    }
    return StampLines("code", files);
}

// The static is built on the first call and kept for the life of the process, so library files
// replaced while it runs are noticed after a restart. Its initialisation is thread-safe by the
// language rules.
const std::string& MenuRenderCodeStamp() {
    // Taken once: which libraries happen to be loaded when a key is made does not count, only the
    // suite's own files, whether loaded yet or not.
    static const std::string stamp = MenuRenderCodeStamp(ProgramPath(), HolderPath());
    return stamp;
}

namespace {

// The files of the plug-in folder the settings name, when they name one (the effect keeper scans it
// instead of the installed folder): read for each key, since the setting may change in a process.
std::string ConfiguredPluginStamp() {
    LString configured;
    LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4\\Transition");
    // No setting, or an empty one, adds no lines at all, so such keys hold just the installed
    // code's stamp ahead of the page's lines.
    if (!registry.Load(u"PluginFolderPath", configured) || configured.Text().empty()) {
        return {};
    }
    std::set<std::string> files;
    AddFolderFiles(Os::ToNativePath(configured.Text()), files);
    return StampLines("plugin-folder", files);
}

// The answer of a question the model may refuse (it throws for what a node does not have): "none".
template <class Question> std::string Answer(Question&& question) {
    // Turns a refusal into text, so that one unanswerable question neither stops the key nor
    // leaves a gap in it. Exceptions not derived from std::exception still pass through.
    try {
        return question();
    } catch (const std::exception&) {
        return "none";
    }
}

// Lines of "name value" that describe the render's inputs.
class KeyWriter {
public:
    // Everything the writer records ends up as such a line, and the cache compares the whole text.
    // Changing a name, the order or the format of lines therefore makes movies kept earlier miss
    // and be rendered again.
    void Line(const std::string& name, const std::string& value) { m_text << name << ' ' << value << '\n'; }
    void Line(const std::string& name, long long value) { Line(name, std::to_string(value)); }
    void Text(const std::string& name, const LString& text) { Line(name, Os::Utf16ToUtf8(text.Text())); }
    void Guid(const std::string& name, const LGuid& guid) { Text(name, guid.GetGuidString()); }

    void Item(const std::string& name, const std::shared_ptr<ILAssetItem>& item) {
        // A missing item is written as "none" instead of being left out, so removing a picture or
        // a music file changes the key.
        if (!item) {
            Line(name, "none");
            return;
        }
        // The span is part of the line because the same file with other in and out frames gives
        // another movie. An item might read "page.music /m/a.wav 1000 1700000000.5 span 0 299".
        const LVideoTimeSpan& span = item->GetSpan();
        Line(name, FileStamp(Os::ToNativePath(item->GetPathName().Text())) + " span " +
                       std::to_string(span.GetInFrame()) + " " + std::to_string(span.GetOutFrame()));
    }

    void Style(const std::string& name, const LTextProperty& p) {
        // Every property that is read goes into a single line in a fixed order. The bars after the
        // font faces mark where a name ends, since names such as "Times New Roman" contain spaces.
        std::ostringstream s;
        s << p.GetFontColor() << ' ' << p.GetFontColorAlpha() << ' ' << p.GetFontSize() << ' '
          << Os::Utf16ToUtf8(p.GetSingleByteFontFace().Text()) << '|'
          << Os::Utf16ToUtf8(p.GetMultiByteFontFace().Text()) << '|' << p.IsBold() << p.IsItalic()
          << p.IsAutoFontSize() << ' ' << p.GetHorizontalAlignment() << ' ' << p.GetVerticalAlignment() << ' '
          << p.GetEdgeColor() << ' ' << p.GetEdgeColorAlpha() << ' ' << p.GetEdgeWidth() << ' ' << p.IsShade()
          << ' ' << p.GetShadeColor() << ' ' << p.GetShadeAlpha() << ' ' << p.GetShadeBlur() << ' '
          << p.GetShadeXOffset() << ' ' << p.GetShadeYOffset() << ' ' << p.GetGradationType() << ' '
          << p.GetGradationInitialColor() << ' ' << p.GetGradationInitialColorAlpha() << ' '
          << p.GetGradationFinalColor() << ' ' << p.GetGradationFinalColorAlpha() << ' '
          << p.IsScrollingText();
        Line(name, s.str());
    }

    // Position, size and angle are written for any glyph, and the casts then add what its kind
    // holds. The casts are separate tests rather than a chain, so a glyph that offers several of
    // these interfaces is described under each of them.
    void Glyph(const std::string& name, ILGlyph* glyph) {
        if (glyph == nullptr) {
            Line(name, "none");
            return;
        }
        Line(name, std::to_string(glyph->GetCenterPositionX()) + " " +
                       std::to_string(glyph->GetCenterPositionY()) + " " + std::to_string(glyph->GetWidth()) +
                       " " + std::to_string(glyph->GetHeight()) + " " + std::to_string(glyph->GetAngle()));
        if (auto* text = dynamic_cast<ILGlyphEffectText*>(glyph)) {
            Text(name + ".text", text->GetText());
            Style(name + ".style", text->GetTextProperty());
        }
        if (auto* picture = dynamic_cast<ILGlyphPicture*>(glyph)) {
            std::shared_ptr<ILAssetItem> item;
            // The item is filled through the parameter; if it is left null, Item writes "none".
            picture->GetPicture(item);
            Item(name + ".picture", item);
            std::shared_ptr<ILAssetItem> mask;
            picture->GetMaskPicture(mask);
            Item(name + ".mask", mask);
            Line(name + ".rotation", picture->GetPictureRotation());
        }
        if (auto* video = dynamic_cast<ILGlyphVideo*>(glyph)) {
            std::shared_ptr<ILAssetItem> item;
            video->GetVideo(item);
            Item(name + ".video", item);
            std::shared_ptr<ILAssetItem> mask;
            video->GetMaskPicture(mask);
            Item(name + ".mask", mask);
        }
    }

    void Cut(const std::string& name, ILStructCut& cut) {
        Line(name, cut.GetDuration().GetFrameIndex());
        Line(name + ".thumbnail", cut.GetThumbnailIndexTime().GetFrameIndex());
        Text(name + ".caption", cut.GetCaptionTitle());
        Line(name + ".shown", cut.GetDisplayOnMenu());
        // Units are named by their index, so exchanging two units changes the key even though the
        // same files are used.
        for (unsigned i = 0; i < cut.GetMediaUnitCount(); ++i) {
            ILStructMediaUnit* unit = cut.GetMediaUnit(i);
            const std::string unitName = name + ".unit" + std::to_string(i);
            Item(unitName, unit != nullptr ? unit->GetMediaItem() : nullptr);
            // A missing unit is given the length -1, which sets it apart from a unit of zero
            // frames.
            Line(unitName + ".length", unit != nullptr ? unit->GetDuration().GetFrameIndex() : -1);
        }
    }

    void Stills(const std::string& name, ILStructStillList& stills) {
        Text(name, stills.GetName());
        Line(name + ".thumbnail", stills.GetThumbnailStillIndex());
        for (unsigned i = 0; i < stills.GetStillCount(); ++i) {
            // A null still writes no lines, but the others keep their own index in their names.
            if (ILStructStill* still = stills.GetStructStill(i)) {
                Still(name + ".still" + std::to_string(i), *still);
            }
        }
    }

    void Still(const std::string& name, ILStructStill& still) {
        // A null picture stays null through the cast and is written as "none".
        Item(name, std::dynamic_pointer_cast<ILAssetItem>(still.GetPicture()));
        Line(name + ".turns", still.GetQuarterTurns());
        Line(name + ".rotation", still.GetRotation());
        Text(name + ".caption", still.GetCaption());
    }

    // What a button or link leads to, as far as a page shows it: the media of titles, cuts and albums;
    // a page by its name and place.
    void Target(const std::string& name, ILStructBase* target) {
        // The casts are tried in order and the first match decides. For a menu page the name and
        // place are enough, and that is also what ends the walk: describing its buttons here would
        // lead through their targets back to the first page, without end when two pages link to
        // each other.
        if (target == nullptr) {
            Line(name, "none");
        } else if (auto* cutList = dynamic_cast<ILStructCutList*>(target)) {
            Text(name + " title", cutList->GetCutListName());
            Line(name + ".thumbnail", cutList->GetThumbnailCutindex());
            for (unsigned i = 0; i < cutList->GetCutCount(); ++i) {
                if (ILStructCut* cut = cutList->GetStructCut(i)) {
                    Cut(name + ".cut" + std::to_string(i), *cut);
                }
            }
        } else if (auto* cut = dynamic_cast<ILStructCut*>(target)) {
            Cut(name + " cut", *cut);
        } else if (auto* stills = dynamic_cast<ILStructStillList*>(target)) {
            Stills(name + " album", *stills);
        } else if (auto* still = dynamic_cast<ILStructStill*>(target)) {
            Still(name + " still", *still);
        } else if (auto* show = dynamic_cast<ILStructSlideShow*>(target)) {
            // The slide show's media are those of the album it belongs to, so the album is found
            // through its parent and described instead.
            auto* album = dynamic_cast<ILStructStillList*>(show->GetParent());
            if (album != nullptr) {
                Stills(name + " slideshow", *album);
            } else {
                Line(name, "slideshow");
            }
        } else if (auto* page = dynamic_cast<ILStructMenu*>(target)) {
            Text(name + " page", page->GetName());
            Place(name, page);
        } else {
            Line(name, "other");
        }
    }

    void Place(const std::string& name, ILStructMenu* menu) {
        // The menu must not be null; both callers check before they call.
        auto* group = dynamic_cast<ILStructMenuGroup*>(menu->GetParent());
        unsigned index = 0;
        const unsigned count = group != nullptr ? group->GetMenuCount() : 0;
        // Counts from 0, so the second of three pages reads "1 of 3". A page not found in its
        // group ends at the count, "3 of 3", and a page without a group gives "0 of 0"; the count
        // of 0 also keeps the null group from being used.
        while (index < count && group->GetStructMenu(index) != menu) {
            ++index;
        }
        Line(name + ".place", std::to_string(index) + " of " + std::to_string(count) + " in " +
                                  std::to_string(menu->GetMenuGroupType()));
    }

    void Button(const std::string& name, ILGlyphButton* button) {
        // Writes the button's own geometry, or "none" for a null button, after which nothing more
        // is asked of it.
        Glyph(name, button);
        if (button == nullptr) {
            return;
        }
        Glyph(name + ".caption", button->GetEffectText());
        Glyph(name + ".picture", button->GetButtonPicture());
        Glyph(name + ".frame", button->GetButtonFrame());
        // Buttons that lead to no media have no thumbnail to ask about (the model throws).
        Line(name + ".thumbnail",
             Answer([&] { return std::to_string(button->GetThumbnailIndex()); }) + " " +
                 Answer([&] { return std::to_string(button->GetThumbnailIndexTime().GetFrameIndex()); }));
        Line(name + ".navi", button->GetNaviType());
        Text(name + ".linked", button->GetLinkedTitle());
        // The media behind the button count too, because a thumbnail taken from a changed clip
        // makes a different page.
        Target(name + ".target", button->GetLinkedStruct());
    }

    // Describes a page in full: its own settings, transition, background, title, music and
    // buttons. Destinations of the buttons are described through Target, which stops at the name
    // and place of other pages.
    void Menu(const std::string& name, ILStructMenu* menu) {
        if (menu == nullptr) {
            Line(name, "none");
            return;
        }
        Text(name, menu->GetName());
        Line(name + ".kind", std::to_string(menu->GetCreationType()) + " " +
                                 std::to_string(menu->GetMenuLayout()) + " " +
                                 std::to_string(menu->GetPlayLength().GetFrameIndex()));
        Place(name, menu);
        // When the page has no transition data of this kind, the two lines are left out.
        if (auto* unit = dynamic_cast<ILStructTransitionUnit*>(menu->GetMenuTransitionData())) {
            Guid(name + ".plugin", unit->GetPluginGuid());
            Guid(name + ".effect", unit->GetTransitionGuid());
        }
        Glyph(name + ".background", menu->GetBackground());
        Glyph(name + ".title", menu->GetTitle());
        std::shared_ptr<ILAssetItem> music;
        Item(name + ".music", menu->GetBackgroundMusic(music));
        const unsigned buttons = menu->GetButtonCount();
        Line(name + ".buttons", buttons);
        for (unsigned i = 0; i < buttons; ++i) {
            Button(name + ".button" + std::to_string(i), menu->GetButton(i));
        }
        Button(name + ".previous", menu->GetPreviousButton());
        Button(name + ".next", menu->GetNextButton());
        Button(name + ".top", menu->GetTopButton());
    }

    // The same page gives a different movie under another television system, resolution or frame
    // rate, so these settings lead the lines of both kinds of key.
    void System() {
        Line("system", std::to_string(LVideoSystemSetting::IsVideoSystemPal()) + " " +
                           std::to_string(LVideoSystemSetting::GetResolution()) + " " +
                           std::to_string(LVideoSystemSetting::GetFrameRate()));
    }

    // Puts the code stamp and the stamp of the configured plug-in folder before the collected
    // lines. The plug-in setting is read at this moment, for each key taken.
    std::string Take() { return MenuRenderCodeStamp() + ConfiguredPluginStamp() + m_text.str(); }

private:
    std::ostringstream m_text;
};

// The 64-bit FNV-1a hash: each byte is mixed in by exclusive or, then the value is multiplied,
// wrapping modulo 2^64. Reading the bytes as unsigned keeps those from 0x80 up from being
// sign-extended. It serves to name files; equality of keys is decided by comparing their full
// text.
uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const unsigned char c : text) {
        hash = (hash ^ c) * 0x100000001B3ull;
    }
    return hash;
}

bool ReadWhole(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // Binary mode and a full read matter here, since the caller compares the result byte for byte
    // with a key.
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// `to` as a copy of `from` (never a link: neither side may change the other's bytes).
bool Duplicate(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // An existing target is replaced. Failures come back as false instead of an exception, which
    // lets a render go on without the cache.
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) && !error;
}

} // namespace

std::string MenuRenderKey(ILStructTransitionUnit& unit, ILStructMenu* menu, ILStructLinkInfo* link,
                          int option) {
    KeyWriter key;
    key.System();
    key.Guid("plugin", unit.GetPluginGuid());
    key.Guid("effect", unit.GetTransitionGuid());
    key.Line("option", option);
    key.Menu("page", menu);
    // Without a link no link lines are written, so a page's own render and a transition from that
    // page have different keys.
    if (link != nullptr) {
        key.Target("link", link->GetLinkedStruct());
        // A transition to another page shows that page, so it is described in full here and not
        // just by name and place as in Target. For a title or an album the cast gives null and the
        // line reads "destination none".
        key.Menu("destination", dynamic_cast<ILStructMenu*>(link->GetLinkedStruct()));
    }
    return key.Take();
}

std::string MenuRenderKey(ILStructShakeTransitionUnit& unit) {
    KeyWriter key;
    key.System();
    key.Guid("plugin", unit.GetPluginGuid());
    key.Guid("effect", unit.GetTransitionGuid());
    const ILAssetItemList& media = unit.GetMediaList();
    // The count and the numbered lines record the order of the media as well as the files
    // themselves.
    key.Line("media", static_cast<long long>(media.items.size()));
    for (size_t i = 0; i < media.items.size(); ++i) {
        key.Item("media" + std::to_string(i), media.items[i]);
    }
    return key.Take();
}

uint64_t MenuRenderCacheByteLimit() {
    // A stored 0 is taken as it is and gives a limit of 0 bytes, under which the trim removes what
    // it finds. The fallback covers a missing value and a registry that throws.
    unsigned long megabytes = kDefaultCacheMegabytes;
    try {
        LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4\\Transition");
        if (!registry.Load(u"MenuCacheSizeMB", megabytes)) {
            megabytes = kDefaultCacheMegabytes;
        }
    } catch (const std::exception&) {
        megabytes = kDefaultCacheMegabytes;
    }
    // Widened to 64 bits before the shift, so that sizes of 4096 megabytes and more do not
    // overflow where unsigned long has 32 bits.
    return static_cast<uint64_t>(megabytes) << 20;
}

// The folder argument has been moved from by the time the scratch folder is set, so that reads
// m_folder; this requires m_folder to be declared before m_scratch. Both folders should lie on one
// file system, because Keep moves finished files across by renaming.
MenuRenderCache::MenuRenderCache(fs::path folder, size_t limit, uint64_t byteLimit, fs::path scratch)
    : m_folder(std::move(folder)), m_limit(limit), m_byteLimit(byteLimit),
      m_scratch(scratch.empty() ? m_folder : std::move(scratch)) {}

MenuRenderCache& MenuRenderCache::Shared() {
    // The base path is read on the first call and stays in use for the life of the process. The
    // byte limit is passed as a marker value, which makes Trim ask the settings each time.
    static const fs::path base(Os::ToNativePath(LUnique::GetInstance()->GetWorkAndCaptureBasePath().Text()));
    static MenuRenderCache cache(base / "MenuCache", kSharedLimit, kByteLimitOfSettings,
                                 base / Os::ToNativePath(LUnique::TEMP_FOLDER_NAME));
    return cache;
}

fs::path MenuRenderCache::Stem(const std::string& key) const {
    // Sixteen hexadecimal digits, padded with zeros, and the ending zero fill the 17 characters
    // exactly.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(Fnv1a(key)));
    return m_folder / name;
}

// On false the caller has to render the movie itself. On true the target is an independent copy,
// which it may change or delete without touching the cache.
bool MenuRenderCache::Take(const std::string& key, const fs::path& target) {
    const fs::path stem = Stem(key);
    std::string kept;
    // Two different keys can share a hash and so a file name. Comparing the whole stored text
    // turns such a clash into a miss instead of delivering the wrong movie.
    if (!ReadWhole(fs::path(stem).concat(".key"), kept) || kept != key) {
        return false;
    }
    const fs::path movie = fs::path(stem).concat(".mpg");
    std::error_code error;
    if (!fs::is_regular_file(movie, error) || !Duplicate(movie, target)) {
        return false;
    }
    // Used now: the trim keeps it longest.
    fs::last_write_time(fs::path(stem).concat(".key"), fs::file_time_type::clock::now(), error);
    return true;
}

// Copies the movie and writes its key under temporary names, then renames both into place, so that
// a reader does not meet a half-written file under a final name. Failure is logged and otherwise
// harmless to the caller, who still has the movie.
void MenuRenderCache::Keep(const std::string& key, const fs::path& movie) {
    std::error_code error;
    fs::create_directories(m_folder, error);
    fs::create_directories(m_scratch, error);
    const fs::path stem = Stem(key);
    // The process number and a hash of the movie's path keep the temporary files of different
    // processes, and of different movies in one process, from overwriting each other.
    const std::string unique = "." + std::to_string(::getpid()) + "-" + std::to_string(Fnv1a(movie.string()));
    const fs::path scratchStem = m_scratch / stem.filename();
    // The name ends in ".partial", so Trim, which looks for the extension ".key", passes over it
    // even when scratch and cache are the same folder.
    const fs::path movieTemporary = fs::path(scratchStem).concat(unique + ".mpg.partial");
    const fs::path keyTemporary = fs::path(scratchStem).concat(unique + ".key.partial");
    bool written = Duplicate(movie, movieTemporary);
    if (written) {
        std::ofstream out(keyTemporary, std::ios::binary | std::ios::trunc);
        out << key;
        // Flushing here brings out write errors, such as a full disk, before anything is renamed.
        // The stream is closed at the end of the block, ahead of the rename.
        written = static_cast<bool>(out.flush());
    }
    // The movie goes in first: a key names a movie only once both are in place.
    if (written) {
        fs::rename(movieTemporary, fs::path(stem).concat(".mpg"), error);
        written = !error;
    }
    if (written) {
        fs::rename(keyTemporary, fs::path(stem).concat(".key"), error);
        written = !error;
    }
    if (!written) {
        // One of the two may not exist or may already have been renamed; removing a path that is
        // absent does nothing.
        fs::remove(movieTemporary, error);
        fs::remove(keyTemporary, error);
        LFILE_LOG(u"MenuRenderCache - %s was not kept.\n", Os::FromNativePath(movie.string()));
        return;
    }
    // Runs after the new entry is in place, so the caps take it into account.
    Trim();
}

// Brings the folder back within its caps by removing the entries unused for longest. It works from
// the folder's contents and not from a list in memory, so movies kept by earlier runs or other
// processes count too.
void MenuRenderCache::Trim() {
    struct Kept {
        fs::file_time_type used;
        fs::path key;
        uint64_t bytes;
    };
    std::vector<Kept> kept;
    uint64_t total = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder, error)) {
        if (entry.path().extension() == ".key") {
            fs::path movie = entry.path();
            movie.replace_extension(".mpg");
            std::error_code sizeError;
            const uintmax_t movieBytes = fs::file_size(movie, sizeError);
            const uint64_t bytes = (sizeError ? 0 : movieBytes) + entry.file_size(sizeError);
            kept.push_back({entry.last_write_time(error), entry.path(), bytes});
            total += bytes;
        }
    }
    // Read anew on each trim when the marker is set, so a changed setting takes effect with the
    // next movie kept.
    const uint64_t byteLimit = m_byteLimit == kByteLimitOfSettings ? MenuRenderCacheByteLimit() : m_byteLimit;
    // Take renews the time of a key file, so this is the order of last use and not of creation.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
    // The oldest first, until both the count and the bytes are within their caps.
    size_t count = kept.size();
    for (const Kept& movie : kept) {
        // Both caps must hold before it stops. With 20 entries of 55 megabytes and a cap of 1024,
        // the total of 1100 falls to 1045 and then to 990, so two are removed. The newest entry
        // goes last, but it goes as well if it exceeds the byte cap by itself.
        if (count <= m_limit && total <= byteLimit) {
            break;
        }
        fs::path stem = movie.key;
        stem.replace_extension();
        // The key goes before its movie, the reverse of Keep: an interruption between the two
        // leaves a movie without a key, which Take treats as a miss.
        fs::remove(movie.key, error);
        fs::remove(fs::path(stem).concat(".mpg"), error);
        --count;
        total -= movie.bytes;
    }
}

} // namespace Velmora
