// RealBackend: builds a project into a DVD-Video folder. Titles are rendered and authored with
// dvdauthor in a private folder beside the target, then moved into place with the DVD-ROM files.
#include "Engine.h"
#include "IBuildBackend.h"
#include "MenuBuild.h"
#include "PlaybackTimes.h"
#include "SoundTracks.h"
#include "StillRender.h"
#include "SubtitleBuild.h"
#include "TitleRender.h"

#include "CoreKit/LString.h"
#include "CoreKit/LXmlFileWriter.h"
#include "CoreKit/Log.h"
#include "os/ChildProgram.h"
#include "os/File.h"
#include "os/Text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora::AsEngine {
namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::u16string& path) {
    return fs::path(Os::Utf16ToUtf8(path));
}
std::u16string TextOf(const fs::path& path) {
    return Os::Utf8ToUtf16(path.string());
}

// Whether `path` is `folder` or lies below it (both made absolute and normal).
bool IsWithin(const fs::path& path, const fs::path& folder) {
    std::error_code ignored;
    const fs::path p = fs::weakly_canonical(path, ignored);
    const fs::path f = fs::weakly_canonical(folder, ignored);
    auto [fEnd, pAt] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    return fEnd == f.end();
}

// The private 0700 folder a build writes into, beside the target; removed with what it holds
// unless Release is called.
class PrivateFolder {
public:
    explicit PrivateFolder(const fs::path& target) {
        std::string pattern =
            (target.parent_path() / ("." + target.filename().string() + ".building-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw BuildFailure{errno == ENOENT ? AS_ERR_FOLDER_NOT_FOUND : AS_ERR_WRITE_FAILED,
                               TextOf(target)};
        }
        path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// A slide of a slide show's title: where it is shown whole and where the next one is.
struct SlideTime {
    const Slide* slide = nullptr;
    ObjectRef ref;
    double start = 0.0, end = 0.0;
    double blend = 0.0; // how long before its start it fades in over the slide before it
};

// The slides of `show` that begin inside its length, one after the other for their durations (a
// slide of no duration is left out); a slide's transition leads into it during the end of the slide
// before it (a crossfade, or the effect plug-ins' drawing for group 0). The last slide lasts to the
// show's end.
std::vector<SlideTime> SlideTimes(const ProjectModel& project, const Slideshow& show) {
    const double length = SlideshowDuration(project, show);
    std::vector<SlideTime> times;
    double at = 0.0;
    for (ObjectRef ref : show.slides) {
        const Slide* slide = project.Find<Slide>(ref);
        // A slide of no duration is never shown.
        if (slide == nullptr || project.Find<Stream>(slide->picture) == nullptr || !(slide->duration > 0.0)) {
            continue;
        }
        if (!times.empty() && at >= length - 0.001) {
            break;
        }
        SlideTime time{slide, ref, at, at + slide->duration, 0.0};
        if (!times.empty()) {
            time.blend = std::min(slide->transition.duration, times.back().end - times.back().start);
        }
        times.push_back(time);
        at += slide->duration;
    }
    if (!times.empty()) {
        times.back().end = std::max(times.back().start, length);
    }
    return times;
}

// The titles in number order (1-based): the movies in creation order, then the slide shows; their
// chapters by object (a movie's chapters, a show's slides).
struct TitlePlan {
    std::vector<const Program*> programs;
    std::vector<double> lengths;
    std::vector<std::vector<double>> chapterTimes; // per title: 0 first, then ascending
    std::vector<std::vector<double>> breakTimes;   // per title: where a seamless break starts a new cell
    std::map<uint32_t, std::pair<size_t, size_t>>
        chapters;                      // chapter or slide slot -> (title, chapter), 1-based
    std::map<uint32_t, size_t> titles; // movie or slide show slot -> title
    // The title sets, one per shape of picture (4:3, 16:9) in the order the titles first show it: per
    // title its set and its number there (1-based).
    std::vector<size_t> titleSet, setTitle;
    size_t titleSets = 1;
};

// The times of a movie's seamless breaks: each is the end of the segments before it.
std::vector<double> BreakTimes(const ProjectModel& project, const Movie& movie, double duration) {
    const Track* video = nullptr;
    for (ObjectRef ref : movie.tracks) {
        const Track* track = project.Find<Track>(ref);
        video = video ? video : (track && track->type == kTrackVideo ? track : nullptr);
    }
    std::vector<double> times;
    for (const SeamlessBreak& seamless : movie.seamlessBreaks) {
        double time = 0.0;
        for (size_t i = 0; video && i < seamless.beforeSegment && i < video->segments.size(); ++i) {
            time += video->segments[i].length;
        }
        if (time > 0.0 && time < duration) {
            times.push_back(time);
        }
    }
    return times;
}

TitlePlan PlanTitles(const ProjectModel& project) {
    TitlePlan plan;
    for (ObjectRef ref : project.movies) {
        const Movie* movie = project.Find<Movie>(ref);
        if (movie == nullptr) {
            continue;
        }
        plan.programs.push_back(movie);
        const size_t title = plan.programs.size();
        plan.titles[ref.id] = title;
        const double duration = MovieDuration(project, *movie);
        plan.lengths.push_back(duration);
        std::vector<double> times{0.0};
        for (ObjectRef chapterRef : movie->chapters) {
            const Chapter* chapter = project.Find<Chapter>(chapterRef);
            if (chapter == nullptr) {
                continue;
            }
            // A chapter at the start is the title's own first chapter; one past the end has no pictures.
            const double time = std::clamp(chapter->time, 0.0, duration);
            auto found = std::find_if(times.begin(), times.end(),
                                      [&](double t) { return std::fabs(t - time) < 0.001; });
            if (found == times.end() && time < duration) {
                times.push_back(time);
                found = times.end() - 1;
            }
            plan.chapters[chapterRef.id] = {title, static_cast<size_t>(found - times.begin()) + 1};
        }
        plan.chapterTimes.push_back(times);
        plan.breakTimes.push_back(BreakTimes(project, *movie, duration));
    }
    for (ObjectRef ref : project.slideshows) {
        const Slideshow* show = project.Find<Slideshow>(ref);
        const std::vector<SlideTime> slides = show ? SlideTimes(project, *show) : std::vector<SlideTime>{};
        if (slides.empty()) {
            continue; // a show without pictures makes no title
        }
        plan.programs.push_back(show);
        const size_t title = plan.programs.size();
        plan.titles[ref.id] = title;
        plan.lengths.push_back(slides.back().end);
        std::vector<double> times;
        for (const SlideTime& slide : slides) {
            times.push_back(slide.start);
            plan.chapters[slide.ref.id] = {title, times.size()};
        }
        plan.chapterTimes.push_back(times);
        plan.breakTimes.emplace_back();
    }
    return plan;
}

// Where a navigation command runs: the first-play or title-menu program of the video manager, a
// title's post commands, a menu page's button or the root menu's dispatch.
enum class Domain { Manager, Title, Menu };

// The register that names the style menu a jump into the title set's menus wants (0: none), and the
// one that holds the title playing (0 on the menus).
constexpr const char16_t* kWantedMenu = u"g1";
constexpr const char16_t* kPlayingTitle = u"g2";

// The jump to `title` (1-based in the plan) from chapter `chapter` on: on a disc of one title set by
// the title's number, else by its title set and its number there (dvdauthor's jump pads carry a
// jump between title sets).
LString TitleJump(const TitlePlan& plan, size_t title, size_t chapter) {
    LString command;
    if (plan.titleSets == 1) {
        command.Format(u"jump title %u", static_cast<unsigned>(title));
    } else {
        command.Format(u"jump titleset %u title %u", static_cast<unsigned>(plan.titleSet[title - 1]),
                       static_cast<unsigned>(plan.setTitle[title - 1]));
    }
    LString rest;
    if (chapter > 1) {
        rest.Format(u" chapter %u", static_cast<unsigned>(chapter));
    }
    rest.Append(u";");
    command.Append(rest);
    return command;
}

// The navigation command that plays `target`, or "" when it is nothing the disc holds. `from` is
// the title set a title's commands run in (the menus are the first title set's).
std::u16string JumpTo(const ProjectModel& project, const TitlePlan& plan, const MenuPlan& menus,
                      ObjectRef target, Domain domain, size_t from = 1) {
    LString command;
    const Object* object = project.FindObject(target);
    if ((dynamic_cast<const Movie*>(object) || dynamic_cast<const Slideshow*>(object)) &&
        plan.titles.count(target.id)) {
        command = TitleJump(plan, plan.titles.at(target.id), 1);
    } else if ((dynamic_cast<const Chapter*>(object) || dynamic_cast<const Slide*>(object)) &&
               plan.chapters.count(target.id)) {
        const auto [title, chapter] = plan.chapters.at(target.id);
        command = TitleJump(plan, title, chapter);
    } else if (dynamic_cast<const StyleMenu*>(object) && menus.firstPage.count(target.id)) {
        const unsigned page = menus.firstPage.at(target.id);
        if (domain == Domain::Menu) {
            command.Format(u"jump menu %u;", page);
        } else if (domain == Domain::Title && from == 1) {
            command.Format(u"%s = %u; call menu entry root;", kWantedMenu, page);
        } else if (domain == Domain::Title) {
            command.Format(u"%s = %u; call titleset 1 menu entry root;", kWantedMenu, page);
        } else {
            command.Format(u"%s = %u; jump titleset 1 menu entry root;", kWantedMenu, page);
        }
    } else if (dynamic_cast<const NullProgram*>(object) && domain == Domain::Title) {
        command.SetString(u"exit;");
    } else if (dynamic_cast<const NullProgram*>(object) && domain == Domain::Menu) {
        command.SetString(u"resume;");
    }
    return command.Text();
}

// The link a remote gives for `key`, or none.
ObjectRef KeyLinkOf(const ProjectModel& project, ObjectRef remote, Remote::Key key) {
    const Remote* links = project.Find<Remote>(remote);
    return links ? links->links[key] : ObjectRef{};
}

// Where a remote key leads, as commands of its title-set menu: from a title, where that title's
// remote says; else where the disc's remote says; else `fallback`.
LString KeyDispatch(const ProjectModel& project, const TitlePlan& plan, const MenuPlan& menus,
                    Remote::Key key, std::u16string fallback) {
    LString commands;
    for (size_t i = 0; i < plan.programs.size(); ++i) {
        const std::u16string jump =
            JumpTo(project, plan, menus, KeyLinkOf(project, plan.programs[i]->remote, key), Domain::Menu);
        if (!jump.empty()) {
            LString test;
            test.Format(u"if (%s eq %u) ", kPlayingTitle, static_cast<unsigned>(i + 1));
            commands.Append(test);
            commands.Append(LString(jump));
            commands.Append(u" ");
        }
    }
    const std::u16string disc =
        JumpTo(project, plan, menus, KeyLinkOf(project, project.remote, key), Domain::Menu);
    if (!disc.empty() && !(key == Remote::Root && disc == u"resume;")) {
        fallback = disc;
    }
    commands.Append(LString(fallback));
    return commands;
}

// Whether any remote of the disc or its titles gives a link for `key`.
bool KeyLinked(const ProjectModel& project, const TitlePlan& plan, Remote::Key key) {
    bool linked = static_cast<bool>(KeyLinkOf(project, project.remote, key));
    for (const Program* program : plan.programs) {
        linked = linked || static_cast<bool>(KeyLinkOf(project, program->remote, key));
    }
    return linked;
}

// The remote keys that lead into the title set's menus besides root, with dvdauthor's entry names.
constexpr std::pair<Remote::Key, const char16_t*> kMenuKeys[] = {{Remote::Audio, u"audio"},
                                                                 {Remote::Subtitle, u"subtitle"},
                                                                 {Remote::Angle, u"angle"},
                                                                 {Remote::Chapter, u"ptt"}};

// Whether the title set has menus: style menu pages, or a remote key that leads somewhere.
bool HasTitleSetMenus(const ProjectModel& project, const TitlePlan& plan, const MenuPlan& menus) {
    bool keys = KeyLinked(project, plan, Remote::Root);
    for (const auto& [key, entry] : kMenuKeys) {
        keys = keys || KeyLinked(project, plan, key);
    }
    return !menus.pages.empty() || keys;
}

// The title set's root menu: a jump from elsewhere goes to the menu it names in the wanted-menu
// register; the root key during a title goes where that title's remote says (its null program
// resumes the title), else where the disc's remote says, else to the first page.
std::u16string RootDispatch(const ProjectModel& project, const TitlePlan& plan, const MenuPlan& menus) {
    LString commands;
    commands.Format(u"if (%s gt 0) { g0 = %s; %s = 0; ", kWantedMenu, kWantedMenu, kWantedMenu);
    for (const MenuPage& page : menus.pages) {
        LString jump;
        jump.Format(u"if (g0 eq %u) jump menu %u; ", page.number, page.number);
        commands.Append(jump);
    }
    commands.Append(u"} ");
    commands.Append(
        KeyDispatch(project, plan, menus, Remote::Root, menus.pages.empty() ? u"resume;" : u"jump menu 2;"));
    return commands.Text();
}

// What a title carries besides its pictures: its own sound tracks, else the sound streams of its
// movie's source (none: the sound of its pictures), and its subtitle streams (a slide show's slide
// subtitles first).
struct TitleStreams {
    std::vector<const Track*> sound;
    std::vector<SourceSound> sourceSound;
    std::vector<SubtitleStream> subtitles;

    // The sound streams the title carries of its own.
    size_t SoundCount() const { return sound.empty() ? sourceSound.size() : sound.size(); }
    uint16_t SoundLanguage(size_t i) const {
        return sound.empty() ? sourceSound[i].languageCode : sound[i]->languageCode;
    }
};

TitleStreams StreamsOf(const ProjectModel& project, const Program& program,
                       const std::u16string* logPath = nullptr) {
    TitleStreams streams;
    streams.sound = SoundTracksOf(project, program);
    if (streams.sound.empty()) {
        streams.sourceSound = MovieSourceSounds(project, program, logPath);
    }
    if (const Slideshow* show = dynamic_cast<const Slideshow*>(&program)) {
        SubtitleStream slides;
        for (const SlideTime& time : SlideTimes(project, *show)) {
            const Subtitle& subtitle = time.slide->subtitle;
            const bool drawn = !subtitle.text.empty() || subtitle.layout.backContrast > 0;
            if (time.slide->hasSubtitle && drawn && SubtitleShown(project, subtitle)) {
                slides.texts.push_back(subtitle);
                slides.texts.back().start = time.start;
                slides.texts.back().end = time.end;
            }
        }
        if (!slides.texts.empty()) {
            streams.subtitles.push_back(std::move(slides));
        }
    }
    for (SubtitleStream& stream : SubtitleStreamsOf(project, program)) {
        streams.subtitles.push_back(std::move(stream));
    }
    return streams;
}

// The pictures of a title made of stills: a slide show's slides, or a movie whose video track holds
// only stills (each shown for its segment's length); empty for any other title.
std::vector<StillSpan> StillsOf(const ProjectModel& project, const Program& program) {
    std::vector<StillSpan> stills;
    if (const Slideshow* show = dynamic_cast<const Slideshow*>(&program)) {
        for (const SlideTime& time : SlideTimes(project, *show)) {
            const Transition& passage = time.slide->transition;
            stills.push_back({project.Find<Stream>(time.slide->picture)->facts.path, time.start, time.blend,
                              passage.group == 0 ? static_cast<int>(passage.index) : -1});
        }
        return stills;
    }
    double at = 0.0;
    for (ObjectRef ref : program.tracks) {
        const Track* track = project.Find<Track>(ref);
        for (size_t i = 0; track && track->type == kTrackVideo && i < track->segments.size(); ++i) {
            const Stream* stream = project.Find<Stream>(track->segments[i].stream);
            if (stream == nullptr || stream->type != kStreamStill) {
                return {};
            }
            stills.push_back({stream->facts.path, at, 0.0});
            at += track->segments[i].length;
        }
        if (track && track->type == kTrackVideo) {
            break;
        }
    }
    return stills;
}

// Whether title `index` of the plan has wide pictures: a movie as its pictures are, a title of stills
// as the first title (whose shape the stills take).
bool IsWideTitle(const ProjectModel& project, const TitlePlan& plan, size_t index) {
    const Program& program = *plan.programs[index];
    const Program& shape = StillsOf(project, program).empty() ? program : *plan.programs[0];
    return IsWideMovie(project, shape);
}

// `plan` with its title sets: one per shape of picture, numbered as the titles first show them.
TitlePlan WithTitleSets(const ProjectModel& project, TitlePlan plan) {
    std::vector<bool> shapes; // the shape of each set
    for (size_t i = 0; i < plan.programs.size(); ++i) {
        const bool wide = IsWideTitle(project, plan, i);
        auto found = std::find(shapes.begin(), shapes.end(), wide);
        if (found == shapes.end()) {
            shapes.push_back(wide);
            found = shapes.end() - 1;
        }
        const size_t set = static_cast<size_t>(found - shapes.begin()) + 1;
        plan.titleSet.push_back(set);
        plan.setTitle.push_back(
            static_cast<size_t>(std::count(plan.titleSet.begin(), plan.titleSet.end(), set)));
    }
    plan.titleSets = std::max<size_t>(1, shapes.size());
    return plan;
}

// dvdauthor's name of the picture a subpicture stream of display `mode` is shown over on a title
// of that shape: a 4:3 title has its picture only; a 16:9 one its wide picture (modes 1 and 4), a
// letterboxed one (2) and a pan-and-scan one (3).
const char16_t* DisplayModeName(int32_t mode, bool wide) {
    if (!wide) {
        return u"normal";
    }
    return mode == 2 ? u"letterbox" : mode == 3 ? u"panscan" : u"widescreen";
}

// A two-letter language code (first letter in the high byte) as text; empty for none.
std::u16string LanguageText(uint16_t code) {
    const char16_t first = static_cast<char16_t>(code >> 8), second = static_cast<char16_t>(code & 0xFF);
    const auto letter = [](char16_t c) { return c >= u'a' && c <= u'z'; };
    return letter(first) && letter(second) ? std::u16string{first, second} : std::u16string();
}

LString TimeText(double time) {
    const long millis = std::lround(time * 1000.0);
    LString text;
    text.Format(u"%ld:%02ld:%02ld.%03ld", millis / 3600000, millis / 60000 % 60, millis / 1000 % 60,
                millis % 1000);
    return text;
}

LString ChapterList(const std::vector<double>& times) {
    LString list;
    for (double time : times) {
        if (!list.IsEmpty()) {
            list.Append(u",");
        }
        list.Append(TimeText(time));
    }
    return list;
}

// The cells of a title with seamless breaks: one from each chapter or break to the next; a cell
// that starts a chapter is marked so.
void WriteCells(LXmlFileWriter& w, const std::vector<double>& chapters, const std::vector<double>& breaks) {
    std::map<long, bool> starts; // millisecond -> starts a chapter
    for (double time : breaks) {
        starts[std::lround(time * 1000.0)] = false;
    }
    for (double time : chapters) {
        starts[std::lround(time * 1000.0)] = true;
    }
    for (auto it = starts.begin(); it != starts.end(); ++it) {
        w.WriteStartElement(u"cell");
        w.WriteAttributeString(u"start", TimeText(static_cast<double>(it->first) / 1000.0));
        if (std::next(it) != starts.end()) {
            w.WriteAttributeString(u"end", TimeText(static_cast<double>(std::next(it)->first) / 1000.0));
        }
        w.WriteAttributeString(u"chapter", it->second ? u"1" : u"0");
        w.WriteEndElement();
    }
}

// The title set's menus: the root menu that dispatches, then every style menu page with its buttons
// (in link order, then previous and next), its stream and a loop back to its start.
void WriteMenuPages(LXmlFileWriter& w, const ProjectModel& project, const TitlePlan& plan,
                    const MenuPlan& menus) {
    w.WriteStartElement(u"menus");
    w.WriteStartElement(u"video");
    w.WriteAttributeString(u"format", project.tv == 2 ? u"pal" : u"ntsc");
    w.WriteEndElement();
    w.WriteStartElement(u"pgc");
    w.WriteAttributeString(u"entry", u"root");
    w.WriteStartElement(u"pre");
    w.WriteString(LString(RootDispatch(project, plan, menus)));
    w.WriteEndElement();
    w.WriteEndElement();
    for (const auto& [key, entry] : kMenuKeys) {
        if (KeyLinked(project, plan, key)) {
            w.WriteStartElement(u"pgc");
            w.WriteAttributeString(u"entry", entry);
            w.WriteStartElement(u"pre");
            w.WriteString(KeyDispatch(project, plan, menus, key, u"resume;"));
            w.WriteEndElement();
            w.WriteEndElement();
        }
    }
    for (const MenuPage& page : menus.pages) {
        w.WriteStartElement(u"pgc");
        // Whichever way the page is reached (first play, a title's end, a button, a remote key) it
        // comes up with its first button highlighted, as the engine's player shows it: the button
        // register otherwise keeps the number pressed on the page before, which this page may not
        // have. The register holds the number times 1024.
        LString pre;
        pre.Format(u"%s = 0; button = 1024;", kPlayingTitle);
        w.WriteStartElement(u"pre");
        w.WriteString(pre);
        w.WriteEndElement();
        // Every button leads somewhere: the navigation check saw to it before the build began.
        const auto button = [&](const LString& name, const std::u16string& command) {
            if (command.empty()) {
                LString detail;
                detail.Format(u"(button %s of menu %u leads nowhere)", name.Text().c_str(),
                              static_cast<unsigned>(page.number));
                throw BuildFailure{AS_ERR_NAVIGATION, detail.Text()};
            }
            w.WriteStartElement(u"button");
            w.WriteAttributeString(u"name", name);
            w.WriteString(LString(command));
            w.WriteEndElement();
        };
        for (size_t b = 0; b < page.links.size(); ++b) {
            LString name;
            name.Format(u"%u", static_cast<unsigned>(b + 1));
            button(name, JumpTo(project, plan, menus, page.menu->links[page.links[b]].target, Domain::Menu));
        }
        for (const StylePageStep& step : page.navigation) {
            LString jump;
            if (step.link) {
                jump.SetString(
                    JumpTo(project, plan, menus, page.menu->links[*step.link].target, Domain::Menu).c_str());
            } else {
                jump.Format(u"jump menu %u;", page.firstNumber + step.toPage);
            }
            button(LString(NavigationKindName(step.kind)), jump.Text());
        }
        w.WriteStartElement(u"vob");
        w.WriteAttributeString(u"file", LString(TextOf(page.stream)));
        w.WriteEndElement();
        w.WriteStartElement(u"post");
        w.WriteString(u"jump cell 1;");
        w.WriteEndElement();
        w.WriteEndElement();
    }
    w.WriteEndElement();
}

// The menus of a title set after the first: each remote key that leads into the first title set's
// menus goes on to that menu there (the registers tell it the title left).
void WriteForwardingMenus(LXmlFileWriter& w, const ProjectModel& project, const TitlePlan& plan) {
    w.WriteStartElement(u"menus");
    w.WriteStartElement(u"video");
    w.WriteAttributeString(u"format", project.tv == 2 ? u"pal" : u"ntsc");
    w.WriteEndElement();
    std::vector<const char16_t*> entries{u"root"};
    for (const auto& [key, entry] : kMenuKeys) {
        if (KeyLinked(project, plan, key)) {
            entries.push_back(entry);
        }
    }
    for (const char16_t* entry : entries) {
        w.WriteStartElement(u"pgc");
        w.WriteAttributeString(u"entry", entry);
        LString jump;
        jump.Format(u"jump titleset 1 menu entry %s;", entry);
        w.WriteStartElement(u"pre");
        w.WriteString(jump);
        w.WriteEndElement();
        w.WriteEndElement();
    }
    w.WriteEndElement();
}

// A title's subtitles as the streams a viewer chooses among, each with the stream (spumux's number)
// shown over each picture it names. On a 16:9 title a stream of display mode 2 or 3 is the
// letterboxed or pan-and-scan form of the stream before it that the wide picture shows, when that
// one has no such form yet; every other stream is one to choose of its own.
struct ChosenSubtitle {
    uint16_t languageCode = 0xFFFF;
    std::vector<std::pair<const char16_t*, size_t>> forms;
};

std::vector<ChosenSubtitle> ChosenSubtitles(const std::vector<SubtitleStream>& streams, bool wide) {
    std::vector<ChosenSubtitle> chosen;
    for (size_t s = 0; s < streams.size(); ++s) {
        const char16_t* mode = DisplayModeName(streams[s].displayMode, wide);
        const bool form = wide && (streams[s].displayMode == 2 || streams[s].displayMode == 3);
        const auto taken = [&](const ChosenSubtitle& c) {
            return std::any_of(c.forms.begin(), c.forms.end(),
                               [&](const auto& f) { return f.first == mode; });
        };
        const auto shownWide = [](const ChosenSubtitle& c) {
            return std::any_of(c.forms.begin(), c.forms.end(),
                               [](const auto& f) { return std::u16string_view(f.first) == u"widescreen"; });
        };
        if (form && !chosen.empty() && shownWide(chosen.back()) && !taken(chosen.back())) {
            chosen.back().forms.emplace_back(mode, s);
        } else {
            chosen.push_back({streams[s].languageCode, {{mode, s}}});
        }
    }
    return chosen;
}

// The named pipe in the build's folder that dvdauthor reads a piped title from.
constexpr char kPipedTitleFile[] = "title-pipe";
// No title comes through a pipe.
constexpr size_t kNoPipedTitle = SIZE_MAX;

// The titles of title set `set`: their sound and subpicture streams, then each title with its
// subpicture forms, pictures, chapters (cells where seamless breaks are) and post link. Title
// `pipedTitle` (0 the first) is read from the pipe kPipedTitleFile.
void WriteTitles(LXmlFileWriter& w, const ProjectModel& project, const TitlePlan& plan, const MenuPlan& menus,
                 const std::vector<TitleStreams>& titleStreams, const fs::path& folder, size_t set,
                 bool titleSetMenus, size_t pipedTitle) {
    w.WriteStartElement(u"titles");
    w.WriteStartElement(u"video");
    w.WriteAttributeString(u"format", project.tv == 2 ? u"pal" : u"ntsc");
    w.WriteEndElement();
    // The title set's sound and subpicture streams: as many as the title that has the most, each
    // with the language the first title that has it gives.
    std::vector<uint16_t> soundLanguages, subtitleLanguages;
    bool ownSound = false;
    std::vector<std::vector<ChosenSubtitle>> subtitles(plan.programs.size());
    for (size_t t = 0; t < plan.programs.size(); ++t) {
        if (plan.titleSet[t] != set) {
            continue;
        }
        const TitleStreams& streams = titleStreams[t];
        subtitles[t] = ChosenSubtitles(streams.subtitles, IsWideTitle(project, plan, t));
        ownSound = ownSound || streams.SoundCount() > 0;
        for (size_t i = soundLanguages.size(); i < streams.SoundCount(); ++i) {
            soundLanguages.push_back(streams.SoundLanguage(i));
        }
        for (size_t i = subtitleLanguages.size(); i < subtitles[t].size(); ++i) {
            subtitleLanguages.push_back(subtitles[t][i].languageCode);
        }
    }
    const std::pair<const char16_t*, const std::vector<uint16_t>*> declared[] = {
        {u"audio", ownSound ? &soundLanguages : nullptr}, {u"subpicture", &subtitleLanguages}};
    for (const auto& [element, languages] : declared) {
        for (size_t i = 0; languages && i < languages->size(); ++i) {
            w.WriteStartElement(element);
            const std::u16string language = LanguageText((*languages)[i]);
            if (!language.empty()) {
                w.WriteAttributeString(u"lang", LString(language));
            }
            w.WriteEndElement();
        }
    }
    for (size_t i = 0; i < plan.programs.size(); ++i) {
        if (plan.titleSet[i] != set) {
            continue;
        }
        w.WriteStartElement(u"pgc");
        if (titleSetMenus) {
            // The title set's menus know which title a remote key left.
            LString playing;
            playing.Format(u"%s = %u;", kPlayingTitle, static_cast<unsigned>(i + 1));
            w.WriteStartElement(u"pre");
            w.WriteString(playing);
            w.WriteEndElement();
        }
        for (const ChosenSubtitle& chosen : subtitles[i]) {
            w.WriteStartElement(u"subpicture");
            for (const auto& [mode, stream] : chosen.forms) {
                w.WriteStartElement(u"stream");
                w.WriteAttributeString(u"mode", mode);
                LString id;
                id.Format(u"%u", static_cast<unsigned>(stream));
                w.WriteAttributeString(u"id", id);
                w.WriteEndElement();
            }
            w.WriteEndElement();
        }
        w.WriteStartElement(u"vob");
        LString file;
        file.Format(u"title%02u.mpg", static_cast<unsigned>(i + 1));
        const fs::path vob = i == pipedTitle ? folder / kPipedTitleFile : folder / Os::Utf16ToUtf8(file.Text());
        w.WriteAttributeString(u"file", LString(TextOf(vob)));
        if (plan.breakTimes[i].empty()) {
            w.WriteAttributeString(u"chapters", ChapterList(plan.chapterTimes[i]));
        } else {
            WriteCells(w, plan.chapterTimes[i], plan.breakTimes[i]);
        }
        w.WriteEndElement();
        const std::u16string post =
            JumpTo(project, plan, menus, plan.programs[i]->postLink, Domain::Title, plan.titleSet[i]);
        if (!post.empty()) {
            w.WriteStartElement(u"post");
            w.WriteString(LString(post));
            w.WriteEndElement();
        }
        w.WriteEndElement();
    }
    w.WriteEndElement();
}

// The dvdauthor control file: the video manager (first play, the title key), then a title set per
// shape of picture, the first with the menus; title `pipedTitle` read from a pipe.
// Paths appear only as attribute values, which the writer escapes.
void WriteAuthorXml(const ProjectModel& project, const TitlePlan& plan, const MenuPlan& menus,
                    const std::vector<TitleStreams>& titleStreams, const fs::path& folder, const fs::path& output,
                    const fs::path& xml, size_t pipedTitle) {
    LXmlFileWriter w;
    w.Open(LString(TextOf(xml)));
    w.WriteStartElement(u"dvdauthor");
    w.WriteAttributeString(u"dest", LString(TextOf(output)));
    if (plan.titleSets > 1) {
        // Jumps between title sets go through jump pads of the video manager.
        w.WriteAttributeString(u"jumppad", u"1");
    }
    w.WriteStartElement(u"vmgm");
    // The disc's video system, which dvdauthor cannot take from a menu here.
    w.WriteStartElement(u"menus");
    w.WriteStartElement(u"video");
    w.WriteAttributeString(u"format", project.tv == 2 ? u"pal" : u"ntsc");
    w.WriteEndElement();
    // The title key leads where the disc's remote says.
    const Remote* remote = project.Find<Remote>(project.remote);
    const std::u16string titleMenu =
        remote ? JumpTo(project, plan, menus, remote->links[Remote::Title], Domain::Manager)
               : std::u16string();
    if (!titleMenu.empty()) {
        w.WriteStartElement(u"pgc");
        w.WriteAttributeString(u"entry", u"title");
        w.WriteStartElement(u"pre");
        w.WriteString(LString(titleMenu));
        w.WriteEndElement();
        w.WriteEndElement();
    }
    w.WriteEndElement();
    const std::u16string first = JumpTo(project, plan, menus, project.firstPlay, Domain::Manager);
    if (!first.empty()) {
        w.WriteStartElement(u"fpc");
        w.WriteString(LString(first));
        w.WriteEndElement();
    }
    w.WriteEndElement();
    const bool titleSetMenus = HasTitleSetMenus(project, plan, menus);
    for (size_t set = 1; set <= plan.titleSets; ++set) {
        w.WriteStartElement(u"titleset");
        if (titleSetMenus && set == 1) {
            WriteMenuPages(w, project, plan, menus);
        } else if (titleSetMenus) {
            WriteForwardingMenus(w, project, plan);
        }
        WriteTitles(w, project, plan, menus, titleStreams, folder, set, titleSetMenus, pipedTitle);
        w.WriteEndElement();
    }
    w.WriteEndElement();
    WriteWorkingXml(w, xml);
}

// SIGPIPE held back on this thread while it writes into a pipe whose reader may go: the write fails
// with EPIPE instead. A SIGPIPE raised meanwhile is taken when it ends.
class SigPipeHeld {
public:
    SigPipeHeld() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &before_);
    }
    ~SigPipeHeld() {
        if (sigismember(&before_, SIGPIPE) == 0) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec none{};
            while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    SigPipeHeld(const SigPipeHeld&) = delete;
    SigPipeHeld& operator=(const SigPipeHeld&) = delete;

private:
    sigset_t before_{};
};

// A named pipe a child program reads one input from, written by the build while the child runs:
// the bytes never reach the disk. The writing end opens once the child has opened its reading end
// (before that, a write would find no reader); it closes when every byte is written, which the child
// reads as the input's end.
class ChildInputPipe {
public:
    explicit ChildInputPipe(fs::path path) : path_(std::move(path)) {
        if (mkfifo(path_.c_str(), 0600) != 0) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path_)};
        }
    }
    ~ChildInputPipe() {
        Close();
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    ChildInputPipe(const ChildInputPipe&) = delete;
    ChildInputPipe& operator=(const ChildInputPipe&) = delete;

    // Waits for `child` to open the pipe and opens the writing end: false when the child ended
    // first or `stop` answered true (asked every poll interval).
    bool Open(Os::ChildProgram& child, const std::function<bool()>& stop) {
        Asker asker(stop);
        while ((end_ = OpenWriter()) < 0) {
            if (errno != ENXIO || child.WaitOrReady(kOpenPollMs, -1, 0) || asker.Stop()) {
                stopped_ = asker.stopped;
                return false;
            }
        }
        // Larger than the usual 64 KiB: fewer turns between the two sides (a refusal changes nothing).
        fcntl(end_, F_SETPIPE_SZ, 1 << 20);
        return true;
    }

    // Writes `bytes` while the child reads them; false when the child ended or closed its end
    // first, or `stop` (asked every poll interval while the child reads nothing) answered true.
    bool Write(const uint8_t* bytes, size_t size, Os::ChildProgram& child, const std::function<bool()>& stop) {
        Asker asker(stop);
        while (size > 0) {
            const ssize_t written = write(end_, bytes, size);
            if (written > 0) {
                bytes += written;
                size -= static_cast<size_t>(written);
                continue;
            }
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written == 0 || errno != EAGAIN || child.WaitOrReady(kPollMs, end_, POLLOUT) || asker.Stop()) {
                stopped_ = asker.stopped;
                return false; // EPIPE: the child closed its end
            }
        }
        return true;
    }

    // Whether Open or Write ended because `stop` answered true.
    bool Stopped() const { return stopped_; }

    // The child reads the end of its input (dvdauthor reads each input once, as a pipe allows).
    void Close() {
        if (end_ >= 0) {
            close(end_);
            end_ = -1;
        }
    }

private:
    // How often the pipe is tried for the child's reading end.
    static constexpr uint32_t kOpenPollMs = 2;

    // Asks `stop` at most once every poll interval.
    struct Asker {
        explicit Asker(const std::function<bool()>& s) : stop(s), asked(std::chrono::steady_clock::now()) {}
        bool Stop() {
            const auto now = std::chrono::steady_clock::now();
            if (now - asked < std::chrono::milliseconds(kPollMs)) {
                return false;
            }
            asked = now;
            stopped = stop();
            return stopped;
        }
        const std::function<bool()>& stop;
        std::chrono::steady_clock::time_point asked;
        bool stopped = false;
    };

    // The writing end when a reader has the pipe open; else -1 with ENXIO.
    int OpenWriter() const { return open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); }

    fs::path path_;
    int end_ = -1;
    bool stopped_ = false;
};

// Runs dvdauthor over `xml`, what it says going to the engine's log; polls the progress for a stop.
// With a `piped` multiplex, dvdauthor reads that title as it is written, from the pipe
// kPipedTitleFile in `folder`: the title is never written to the disk.
void RunDvdAuthor(const fs::path& xml, const BuildTarget& target, IBuildProgress& progress, double at,
                  TitleMultiplex& piped, const fs::path& folder) {
    Os::ChildProgramSetup setup;
    setup.program = u"dvdauthor";
    setup.arguments = {u"-x", TextOf(xml)};
    if (!piped) {
        RunBuildChild(setup, u"dvdauthor", target, progress, at);
        return;
    }
    ChildInputPipe pipe(folder / kPipedTitleFile);
    RunBuildChild(setup, u"dvdauthor", target, progress, at, [&](Os::ChildProgram& child) {
        const auto stop = [&] { return progress.Report(at, nullptr); };
        const auto failed = [&](const BuildFailure& failure) {
            pipe.Close();
            return pipe.Stopped() ? BuildFailure{AS_ERR_CANCELLED, {}} : failure;
        };
        const BuildFailure unread{AS_ERR_WRITE_FAILED, u"(dvdauthor did not read the title through)"};
        if (!pipe.Open(child, stop)) {
            throw failed(unread);
        }
        const SigPipeHeld held;
        try {
            piped.Write([&](const uint8_t* bytes, size_t size) { return pipe.Write(bytes, size, child, stop); },
                        progress, at);
        } catch (const BuildFailure& failure) {
            throw failed(failure);
        }
        pipe.Close();
    });
}

// Every file the build reads must still be there; a missing one is named.
void CheckSources(const ProjectModel& project, const TitlePlan& plan, const MenuPlan& menus) {
    std::vector<std::u16string> paths;
    const auto addTracks = [&](const Program& program) {
        for (ObjectRef ref : program.tracks) {
            if (const Track* track = project.Find<Track>(ref)) {
                for (const Segment& segment : track->segments) {
                    if (const Stream* stream = project.Find<Stream>(segment.stream)) {
                        paths.push_back(stream->facts.path);
                    }
                }
            }
        }
    };
    for (const Program* program : plan.programs) {
        addTracks(*program);
        if (const Slideshow* show = dynamic_cast<const Slideshow*>(program)) {
            for (const SlideTime& time : SlideTimes(project, *show)) {
                paths.push_back(project.Find<Stream>(time.slide->picture)->facts.path);
            }
        }
    }
    for (const MenuPage& page : menus.pages) {
        if (const Stream* stream = project.Find<Stream>(page.menu->background)) {
            paths.push_back(stream->facts.path);
        }
        addTracks(*page.menu);
    }
    for (const RomEntry& entry : project.rom) {
        paths.push_back(entry.source);
    }
    for (const std::u16string& path : paths) {
        Os::FileInfo info;
        if (Os::GetFileInfo(path, info) != 0 || info.isFolder) {
            throw BuildFailure{AS_ERR_FILE_NOT_FOUND, path};
        }
    }
}

// Copies the DVD-ROM files into the staged folder. A source inside the folders the build makes is
// skipped (it would be replaced while read), and so is a source that already lies at its place.
void CopyRomFiles(const ProjectModel& project, const fs::path& target, const fs::path& staged,
                  std::set<fs::path>& placed) {
    for (const RomEntry& entry : project.rom) {
        const fs::path source = PathOf(entry.source);
        const fs::path relative = PathOf(entry.pathOnDisc);
        const bool own = IsWithin(source, staged) || IsWithin(source, target / "VIDEO_TS") ||
                         IsWithin(source, target / "AUDIO_TS");
        std::error_code error;
        if (own || fs::equivalent(source, target / relative, error)) {
            LFILE_LOG(u"RealBackend::CopyRomFiles - %s is not copied onto itself\n", entry.source.c_str());
            continue;
        }
        fs::create_directories((staged / relative).parent_path(), error);
        const int copied = Os::CopyFile(entry.source, TextOf(staged / relative), Os::ExistingTarget::Replace);
        if (copied != 0) {
            throw BuildFailure{copied == ENOENT ? AS_ERR_FILE_NOT_FOUND : AS_ERR_WRITE_FAILED, entry.source};
        }
        placed.insert(relative);
    }
}

// Moves the staged entries (folders VIDEO_TS and AUDIO_TS, DVD-ROM files one by one, so other files
// of their folders stay) into the target; what they replace goes into the private folder first, and
// comes back when a move fails.
void MoveIntoPlace(const fs::path& staged, const fs::path& target, const fs::path& aside,
                   const std::set<fs::path>& names) {
    std::error_code error;
    fs::create_directories(target, error);
    fs::create_directory(aside, error);
    std::vector<fs::path> replaced, moved;
    auto undo = [&] {
        std::error_code ignored;
        for (const fs::path& name : moved) {
            fs::rename(target / name, staged / name, ignored);
        }
        for (const fs::path& name : replaced) {
            fs::rename(aside / name, target / name, ignored);
        }
    };
    for (const fs::path& name : names) {
        fs::create_directories((target / name).parent_path(), error);
        fs::create_directories((aside / name).parent_path(), error);
        if (fs::exists(target / name, error)) {
            fs::rename(target / name, aside / name, error);
            if (error) {
                undo();
                throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(target / name)};
            }
            replaced.push_back(name);
        }
        fs::rename(staged / name, target / name, error);
        if (error) {
            undo();
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(target / name)};
        }
        moved.push_back(name);
    }
}

class RealBackend : public IBuildBackend {
public:
    explicit RealBackend(std::shared_ptr<const SlidePlugins> slidePlugins) : slidePlugins_(std::move(slidePlugins)) {}
    const char* Name() const override { return "real"; }

    AS_Error Build(const ProjectModel& project, const BuildTarget& target,
                   IBuildProgress& progress) override {
        try {
            BuildFolder(project, target, progress, slidePlugins_.get());
            return AS_OK;
        } catch (const BuildFailure& failure) {
            progress.SetFailureDetail(failure.detail);
            return failure.code;
        } catch (const std::bad_alloc&) {
            return AS_ERR_OUT_OF_MEMORY;
        } catch (const std::exception& error) {
            LFILE_LOG(u"RealBackend::Build - %s\n", Os::Utf8ToUtf16(error.what()).c_str());
            return AS_ERR_WRITE_FAILED;
        }
    }

private:
    std::shared_ptr<const SlidePlugins> slidePlugins_;

    static void BuildFolder(const ProjectModel& project, const BuildTarget& target, IBuildProgress& progress,
                            const SlidePlugins* effects) {
        if (project.movies.empty() && project.slideshows.empty() && project.styleMenus.empty() &&
            project.menus.empty()) {
            throw BuildFailure{AS_ERR_EMPTY_PROJECT, {}};
        }
        if (!project.menus.empty()) {
            throw BuildFailure{AS_ERR_NOT_SUPPORTED, u"(button menus are not built)"};
        }
        const TitlePlan plan = WithTitleSets(project, PlanTitles(project));
        MenuPlan menus = PlanMenus(project);
        CheckSources(project, plan, menus);
        const fs::path root = fs::absolute(PathOf(target.folder));
        PrivateFolder work(root);
        const fs::path staged = work.Path() / "disc";
        // What each title carries, read once (the source sounds are a probe of each movie's file)
        // for the titles' multiplexing and the navigation file alike.
        std::vector<TitleStreams> titleStreams;
        for (const Program* program : plan.programs) {
            titleStreams.push_back(StreamsOf(project, *program, &target.logPath));
        }
        std::set<fs::path> names{"VIDEO_TS", "AUDIO_TS"};
        // One title's new multiplex may go to dvdauthor through a pipe instead of a file.
        TitleMultiplex piped;
        size_t pipedTitle = kNoPipedTitle;
        const std::vector<const char16_t*> texts = StateTexts(project, target);
        const double step = 1.0 / static_cast<double>(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            const double at = static_cast<double>(i) * step;
            if (progress.Report(at, texts[i])) {
                throw BuildFailure{AS_ERR_CANCELLED, {}};
            }
            const std::u16string_view text = texts[i];
            if (text == u"Erasing the disc" && EraseDeviceVolume(target.folder) != AS_OK) {
                throw BuildFailure{AS_ERR_WRITE_FAILED, target.folder};
            } else if (text == u"Building Menus...") {
                BuildMenuPages(project, menus, work.Path(), target, progress, at, at + step);
            } else if (text == u"Planning project: MULTIPLEXING") {
                pipedTitle = RenderTitles(project, plan, titleStreams, work.Path(), target, progress, at,
                                          at + step, effects, piped);
            } else if (text == u"Building navigation information... ") {
                const fs::path xml = work.Path() / "dvdauthor.xml";
                WriteAuthorXml(project, plan, menus, titleStreams, work.Path(), staged, xml, pipedTitle);
                RunDvdAuthor(xml, target, progress, at, piped, work.Path());
                FixFolderPlaybackTimes(staged / "VIDEO_TS");
                std::error_code ignored;
                fs::create_directories(staged / "AUDIO_TS", ignored);
            } else if (text == u"Writing files") {
                CopyRomFiles(project, root, staged, names);
            }
        }
        if (progress.Report(1.0, nullptr)) {
            throw BuildFailure{AS_ERR_CANCELLED, {}};
        }
        MoveIntoPlace(staged, root, work.Path() / "replaced", names);
    }

    // `title` becomes a name of `source`: a hard link, or a symbolic one across file systems.
    static void LinkTitle(const std::u16string& source, const fs::path& title) {
        const fs::path from = PathOf(source);
        std::error_code error;
        fs::create_hard_link(from, title, error);
        if (error) {
            error.clear();
            fs::create_symlink(fs::absolute(from), title, error);
        }
        if (error) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(title)};
        }
        LFILE_LOG(u"RenderTitles - reading %s as it is\n", source.c_str());
    }

    // Renders the titles into `folder`. The first title whose sound is multiplexed again and that has
    // no subtitles to add leaves that multiplex in `piped` for dvdauthor to read from a pipe: its
    // number (0 the first) is returned, kNoPipedTitle when there is none.
    static size_t RenderTitles(const ProjectModel& project, const TitlePlan& plan,
                               const std::vector<TitleStreams>& titleStreams, const fs::path& folder,
                               const BuildTarget& target, IBuildProgress& progress, double from, double to,
                               const SlidePlugins* effects, TitleMultiplex& piped) {
        size_t pipedTitle = kNoPipedTitle;
        const double share = (to - from) / static_cast<double>(std::max<size_t>(1, plan.programs.size()));
        // Every title of the title set carries the sound streams the set declares: as many as the
        // title with the most, at least one (silence for a title without sound).
        size_t soundStreams = 1;
        for (const TitleStreams& streams : titleStreams) {
            soundStreams = std::max(soundStreams, streams.SoundCount());
        }
        for (size_t i = 0; i < plan.programs.size(); ++i) {
            LString file;
            file.Format(u"title%02u.mpg", static_cast<unsigned>(i + 1));
            const double start = from + share * static_cast<double>(i);
            const fs::path title = folder / Os::Utf16ToUtf8(file.Text());
            const Program& program = *plan.programs[i];
            const TitleStreams& streams = titleStreams[i];
            const double pictures = streams.SoundCount() == 0 ? start + share : start + share / 2;
            const std::vector<StillSpan> stills = StillsOf(project, program);
            if (!stills.empty()) {
                const Slideshow* show = dynamic_cast<const Slideshow*>(&program);
                // Stills take the shape of the title set's pictures, which its first title gives.
                const bool wide = IsWideMovie(project, *plan.programs[0]);
                RenderStills(project, stills, show ? show->background : AS_Color{}, wide, plan.lengths[i],
                             TextOf(title), progress, start, pictures, effects);
            } else if (const std::u16string whole =
                           WholeProgramStreamSource(project, static_cast<const Movie&>(program));
                       !whole.empty() && streams.sound.empty() && streams.subtitles.empty()) {
                // A DVD program stream used whole with nothing to add is read where it lies: copying
                // its packets into the work folder would only double the disc's bytes.
                LinkTitle(whole, title);
                if (progress.Report(start + share, nullptr)) {
                    throw BuildFailure{AS_ERR_CANCELLED, {}};
                }
            } else {
                RenderMovieTitle(project, static_cast<const Movie&>(program), TextOf(title), progress, start,
                                 pictures);
            }
            const bool pipeable = pipedTitle == kNoPipedTitle && streams.subtitles.empty();
            MatchSound(project, streams.sound, streams.sourceSound, &program, soundStreams, plan.lengths[i],
                       title, progress, pictures, start + share, pipeable ? &piped : nullptr);
            if (pipeable && piped) {
                pipedTitle = i;
            }
            MuxSubtitles(project, program, streams.subtitles, title, target, progress, start + share);
        }
        return pipedTitle;
    }
};

} // namespace

std::unique_ptr<IBuildBackend> CreateRealBackend(std::shared_ptr<const SlidePlugins> slidePlugins) {
    return std::make_unique<RealBackend>(std::move(slidePlugins));
}

DiscMap MapBuiltDisc(const ProjectModel& project) {
    DiscMap map;
    const TitlePlan plan = WithTitleSets(project, PlanTitles(project));
    // The disc numbers the titles set by set, each set's in its own order.
    for (size_t set = 1; set <= plan.titleSets; ++set) {
        for (size_t i = 0; i < plan.programs.size(); ++i) {
            if (plan.titleSet[i] == set) {
                const auto found = std::find_if(plan.titles.begin(), plan.titles.end(),
                                                [&](const auto& entry) { return entry.second == i + 1; });
                map.titles.push_back(found != plan.titles.end() ? project.RefOf(found->first) : ObjectRef{});
            }
        }
    }
    // The first title set's menus in WriteMenuPages's order: the root menu, the remote keys' entries,
    // then the pages.
    const MenuPlan menus = PlanMenus(project);
    uint32_t chain = 1;
    for (const auto& [key, entry] : kMenuKeys) {
        chain += KeyLinked(project, plan, key) ? 1 : 0;
    }
    for (const MenuPage& page : menus.pages) {
        ++chain;
        for (ObjectRef ref : project.styleMenus) {
            if (project.Find<StyleMenu>(ref) == page.menu) {
                map.menuChains[chain] = ref;
            }
        }
    }
    return map;
}

} // namespace Velmora::AsEngine
