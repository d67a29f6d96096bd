// MenuBuild: style menu pages as DVD menu program streams: a background looped for the menu's
// length, and a subpicture of the page's buttons (highlight and select pictures drawn with Cairo)
// multiplexed with spumux. Child programs run through the child-program runner.
#include "MenuBuild.h"

#include "Engine.h"
#include "SoundTracks.h"

#include "CoreKit/LString.h"
#include "CoreKit/LXmlFileWriter.h"
#include "CoreKit/Log.h"
#include "MediaEngine/ProcessorSlots.h"
#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace Velmora::AsEngine {
namespace {

namespace fs = std::filesystem;

// A still background without a length of its own is shown for 15 seconds.
constexpr double kStillMenuSeconds = 15.0;
// The width of the frame drawn around a highlighted or selected button.
constexpr int32_t kFrameWidth = 4;

std::u16string TextOf(const fs::path& path) {
    return Os::Utf8ToUtf16(path.string());
}

LString Number(uint32_t value) {
    LString text;
    text.Format(u"%u", static_cast<unsigned>(value));
    return text;
}

// What a child of the build said, into the engine's log (UTF-16, like every line of it) one line at
// a time; of a line the program rewrote with carriage returns, what it ended up showing.
void LogChildOutput(const std::u16string& logPath, const char16_t* name, const std::string& output) {
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        end = end == std::string::npos ? output.size() : end;
        std::string_view line(output.data() + start, end - start);
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (const size_t shown = line.rfind('\r'); shown != std::string_view::npos) {
            line.remove_prefix(shown + 1);
        }
        if (!line.empty()) {
            LDebug2File(LString(logPath), u"%s: %s\n", name, Os::Utf8ToUtf16(line).c_str());
        }
        start = end + 1;
    }
}

bool Fits(const AS_Rect& rect, int32_t height) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           rect.right <= kStylePictureWidth && rect.bottom <= height;
}

// A button of a page's subpicture: its name (shared with the navigation commands), its rectangle
// and its neighbours' names.
struct PageButton {
    std::u16string name;
    AS_Rect rect{};
    std::u16string up, down, left, right;
};

// The nearest button whose middle lies beyond `from`'s in `direction` (0 up, 1 down, 2 left, 3 right),
// a step across the way counting twice a step along it; "" when there is none.
std::u16string NearestIn(const std::vector<PageButton>& buttons, const PageButton& from, int direction) {
    const auto middle = [](const AS_Rect& r) { return std::pair{r.left + r.right, r.top + r.bottom}; };
    const auto [fromX, fromY] = middle(from.rect);
    std::u16string nearest;
    int64_t best = 0;
    for (const PageButton& button : buttons) {
        const auto [x, y] = middle(button.rect);
        const int64_t along = direction == 0   ? fromY - y
                              : direction == 1 ? y - fromY
                              : direction == 2 ? fromX - x
                                               : x - fromX;
        const int64_t across = direction < 2 ? std::abs(x - fromX) : std::abs(y - fromY);
        if (&button == &from || along <= 0) {
            continue;
        }
        const int64_t distance = along + 2 * across;
        if (nearest.empty() || distance < best) {
            nearest = button.name;
            best = distance;
        }
    }
    return nearest;
}

std::vector<PageButton> ButtonsOf(const MenuPage& page) {
    std::vector<PageButton> buttons;
    const uint32_t count = static_cast<uint32_t>(page.links.size());
    const auto neighbour = [count](uint32_t index) {
        return index >= 1 && index <= count ? Number(index).Text() : std::u16string();
    };
    for (uint32_t i = 0; i < count; ++i) {
        const StyleButton& style = page.style->buttons[i];
        buttons.push_back({Number(i + 1).Text(), style.rect, neighbour(style.up), neighbour(style.down),
                           neighbour(style.leftOf), neighbour(style.rightOf)});
    }
    for (const StylePageStep& step : page.navigation) {
        buttons.push_back(
            {NavigationKindName(step.kind), NavigationPlace(*page.style, step.kind)->rect, {}, {}, {}, {}});
    }
    // Where the style names no neighbour on the page, an arrow key goes to the nearest button that way,
    // so that every button of the page can be reached with the arrows.
    for (PageButton& button : buttons) {
        std::u16string* sides[] = {&button.up, &button.down, &button.left, &button.right};
        for (int direction = 0; direction < 4; ++direction) {
            if (sides[direction]->empty()) {
                *sides[direction] = NearestIn(buttons, button, direction);
            }
        }
    }
    return buttons;
}

// A picture of the whole menu, transparent but for a frame of `rgb` around each button: at most two
// colours, no blending, as a DVD subpicture needs.
void DrawButtonFrames(const fs::path& png, int32_t height, const std::vector<PageButton>& buttons,
                      uint32_t rgb) {
    const SubpictureCanvas canvas(kStylePictureWidth, height);
    cairo_t* cr = canvas.Cr();
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          1.0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const PageButton& button : buttons) {
        const AS_Rect& r = button.rect;
        const int32_t frame = std::min({kFrameWidth, (r.right - r.left) / 2, (r.bottom - r.top) / 2});
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_rectangle(cr, r.left + frame, r.top + frame, r.right - r.left - 2 * frame,
                        r.bottom - r.top - 2 * frame);
        cairo_fill(cr);
    }
    canvas.Save(png);
}

// spumux's control file: one subpicture shown from the start, the buttons with their neighbours.
void WriteSpumuxXml(const fs::path& xml, const ProjectModel& project, const fs::path& highlight,
                    const fs::path& select, const std::vector<PageButton>& buttons) {
    LXmlFileWriter w;
    w.Open(LString(TextOf(xml)));
    w.WriteStartElement(u"subpictures");
    w.WriteAttributeString(u"format", project.tv == 2 ? u"PAL" : u"NTSC");
    w.WriteStartElement(u"stream");
    w.WriteStartElement(u"spu");
    w.WriteAttributeString(u"start", u"00:00:00.00");
    w.WriteAttributeString(u"force", u"yes");
    w.WriteAttributeString(u"highlight", LString(TextOf(highlight)));
    w.WriteAttributeString(u"select", LString(TextOf(select)));
    for (const PageButton& button : buttons) {
        w.WriteStartElement(u"button");
        w.WriteAttributeString(u"name", LString(button.name));
        w.WriteAttributeString(u"x0", Number(static_cast<uint32_t>(button.rect.left)));
        w.WriteAttributeString(u"y0", Number(static_cast<uint32_t>(button.rect.top)));
        w.WriteAttributeString(u"x1", Number(static_cast<uint32_t>(button.rect.right - 1)));
        w.WriteAttributeString(u"y1", Number(static_cast<uint32_t>(button.rect.bottom - 1)));
        const std::pair<const char16_t*, const std::u16string*> neighbours[] = {
            {u"up", &button.up}, {u"down", &button.down}, {u"left", &button.left}, {u"right", &button.right}};
        for (const auto& [attribute, name] : neighbours) {
            if (!name->empty()) {
                w.WriteAttributeString(attribute, LString(*name));
            }
        }
        w.WriteEndElement();
    }
    w.WriteEndElement();
    w.WriteEndElement();
    w.WriteEndElement();
    WriteWorkingXml(w, xml);
}

} // namespace

SubpictureCanvas::SubpictureCanvas(int32_t width, int32_t height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, 0, 0, 0, 0);
    cairo_paint(cr_);
}

SubpictureCanvas::~SubpictureCanvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void SubpictureCanvas::Save(const fs::path& png) const {
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png(surface_, png.string().c_str()) != CAIRO_STATUS_SUCCESS) {
        throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(png)};
    }
}

MenuPlan PlanMenus(const ProjectModel& project) {
    MenuPlan plan;
    const int32_t height = PictureHeight(project);
    uint32_t number = 2; // menu 1 is the root menu
    for (ObjectRef ref : project.styleMenus) {
        const StyleMenu* menu = project.Find<StyleMenu>(ref);
        if (menu == nullptr) {
            continue;
        }
        const Style* style = project.Find<Style>(menu->style);
        if (style == nullptr) {
            throw BuildFailure{AS_ERR_INVALID_HANDLE, u"(a style menu without a style)"};
        }
        const StyleDefinition& definition = style->definition;
        if (project.Find<Stream>(menu->background) == nullptr) {
            throw BuildFailure{AS_ERR_NOT_SUPPORTED, u"(a style menu without a background)"};
        }
        for (const StyleButton& button : definition.buttons) {
            if (!Fits(button.rect, height)) {
                throw BuildFailure{AS_ERR_STYLE_FILE, definition.name + u" (a button outside the picture)"};
            }
        }
        for (const StyleNavigation& navigation : definition.navigation) {
            if (!Fits(navigation.rect, height)) {
                throw BuildFailure{AS_ERR_STYLE_FILE, definition.name + u" (a button outside the picture)"};
            }
        }
        const StyleMenuLayout layout = LayOutStyleMenu(project, *menu);
        plan.firstPage[ref.id] = number;
        for (const StylePage& shown : layout.pages) {
            MenuPage entry;
            entry.menu = menu;
            entry.style = &definition;
            entry.links = shown.links;
            entry.navigation = shown.navigation;
            entry.number = number++;
            entry.firstNumber = plan.firstPage[ref.id];
            if (entry.links.size() + entry.navigation.size() > kMenuPageMaxButtons) {
                throw BuildFailure{AS_ERR_NOT_SUPPORTED,
                                   definition.name + u" (more than 36 buttons on a page)"};
            }
            plan.pages.push_back(std::move(entry));
        }
    }
    return plan;
}

namespace {

// One page: its background for the loop length, its own sound in place of the background's, its
// highlight and select pictures and their subpicture multiplexed into the page's stream.
void BuildMenuPage(const ProjectModel& project, MenuPage& page, const fs::path& folder, int32_t height,
                   const BuildTarget& target, IBuildProgress& progress, double start, double share) {
    const Stream& background = *project.Find<Stream>(page.menu->background);
    const double offset = page.menu->backgroundOffset;
    double length = page.menu->motion.duration;
    if (length <= 0.0) {
        length = background.type == kStreamStill ? kStillMenuSeconds : background.duration - offset;
    }
    const fs::path base = folder / Os::Utf16ToUtf8(u"menu" + Number(page.number).Text());
    const fs::path plain = base.string() + "-background.mpg";
    RenderMenuBackground(project, background, offset, length, TextOf(plain), progress, start,
                         start + share / 4);
    // The menu's own audio track, when it has one, in place of the background's sound.
    ReplaceSound(project, SoundTracksOf(project, *page.menu), length, plain, progress, start + share / 4,
                 start + share / 2);

    const std::vector<PageButton> buttons = ButtonsOf(page);
    const fs::path highlight = base.string() + "-highlight.png";
    const fs::path select = base.string() + "-select.png";
    DrawButtonFrames(highlight, height, buttons, page.style->highlightRgb);
    DrawButtonFrames(select, height, buttons, page.style->selectRgb);
    const fs::path xml = base.string() + "-spumux.xml";
    WriteSpumuxXml(xml, project, highlight, select, buttons);

    page.stream = base.string() + ".mpg";
    Os::ChildProgramSetup setup;
    setup.program = u"spumux";
    setup.arguments = {u"-m", u"dvd", u"-s", u"0", TextOf(xml)};
    setup.standardInput = TextOf(plain);
    setup.standardOutput = {Os::ChildStream::Kind::ReplaceFile, TextOf(page.stream)};
    RunBuildChild(setup, u"spumux", target, progress, start + share / 2);
}

// What a page built on a thread of its own reports: how far into its share it is, for the building
// thread to add up, and whether the build was stopped, which is its answer.
class PageProgress : public IBuildProgress {
public:
    PageProgress(double start, double share, const std::atomic<bool>& stopped)
        : m_start(start), m_share(share), m_stopped(stopped) {}

    bool Report(double progress, const char16_t*) override {
        const double done = m_share > 0.0 ? std::clamp((progress - m_start) / m_share, 0.0, 1.0) : 1.0;
        double was = m_done.load();
        while (done > was && !m_done.compare_exchange_weak(was, done)) {
        }
        return m_stopped.load();
    }
    double Done() const { return m_done.load(); }

private:
    const double m_start;
    const double m_share;
    const std::atomic<bool>& m_stopped;
    std::atomic<double> m_done{0.0};
};

} // namespace

void BuildMenuPages(const ProjectModel& project, MenuPlan& plan, const fs::path& folder,
                    const BuildTarget& target, IBuildProgress& progress, double from, double to) {
    const size_t count = plan.pages.size();
    const double share = (to - from) / static_cast<double>(std::max<size_t>(1, count));
    const int32_t height = PictureHeight(project);
    const auto oneByOne = [&] {
        for (size_t i = 0; i < count; ++i) {
            BuildMenuPage(project, plan.pages[i], folder, height, target, progress,
                          from + share * static_cast<double>(i), share);
        }
    };
    const size_t workers = std::min(count, static_cast<size_t>(std::max(ProcessorSlotCount(), 1)));
    if (workers <= 1) {
        oneByOne();
        return;
    }
    // The pages share nothing but the project, which nobody changes during a build: they are built
    // side by side, and this thread reports their progress together and passes a stop on to them.
    // The first page that fails (in page order) fails the build, and stops the others.
    std::atomic<bool> stopped{false};
    std::atomic<size_t> next{0};
    std::vector<std::unique_ptr<PageProgress>> reports;
    for (size_t i = 0; i < count; ++i) {
        reports.push_back(
            std::make_unique<PageProgress>(from + share * static_cast<double>(i), share, stopped));
    }
    std::vector<std::exception_ptr> failures(count);
    std::mutex mutex;
    std::condition_variable ended;
    size_t running = 0;
    const auto work = [&] {
        for (size_t i = next++; i < count && !stopped.load(); i = next++) {
            try {
                BuildMenuPage(project, plan.pages[i], folder, height, target, *reports[i],
                              from + share * static_cast<double>(i), share);
            } catch (...) {
                failures[i] = std::current_exception();
                stopped.store(true);
            }
        }
        std::lock_guard lock(mutex);
        --running;
        ended.notify_all();
    };
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w) {
        std::lock_guard lock(mutex);
        ++running;
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            --running; // the threads already started build every page
            break;
        }
    }
    if (threads.empty()) {
        oneByOne();
        return;
    }
    {
        std::unique_lock lock(mutex);
        while (!ended.wait_for(lock, std::chrono::milliseconds(kPollMs), [&] { return running == 0; })) {
            lock.unlock();
            double done = 0.0;
            for (const auto& report : reports) {
                done += report->Done();
            }
            if (!stopped.load() && progress.Report(from + share * done, nullptr)) {
                stopped.store(true);
            }
            lock.lock();
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (!failure) {
            continue;
        }
        try {
            std::rethrow_exception(failure);
        } catch (const BuildFailure& stop) {
            if (stop.code == AS_ERR_CANCELLED) {
                continue; // stopped because of another page's failure, or the user's stop
            }
            throw;
        }
    }
    if (stopped.load()) {
        throw BuildFailure{AS_ERR_CANCELLED, {}};
    }
}

void RunBuildChild(Os::ChildProgramSetup setup, const char16_t* name, const BuildTarget& target,
                   IBuildProgress& progress, double at, const std::function<void(Os::ChildProgram& child)>& feed) {
    const bool logged = !target.logPath.empty();
    if (logged && setup.standardOutput.kind == Os::ChildStream::Kind::Null) {
        setup.standardOutput = {Os::ChildStream::Kind::Capture, {}};
        setup.standardError = {Os::ChildStream::Kind::SameAsOutput, {}};
    } else if (logged && setup.standardError.kind == Os::ChildStream::Kind::Null) {
        setup.standardError = {Os::ChildStream::Kind::Capture, {}};
    }
    Os::ChildProgram child;
    const int started = child.Start(setup);
    if (started != 0) {
        throw BuildFailure{AS_ERR_BACKEND,
                           u"(" + std::u16string(name) + (started == ENOENT ? u" is not installed)" : u")")};
    }
    std::optional<BuildFailure> fed;
    if (feed) {
        try {
            feed(child);
        } catch (const BuildFailure& failure) {
            if (failure.code == AS_ERR_CANCELLED) {
                child.Cancel();
            }
            fed = failure;
        }
    }
    while (!child.Wait(kPollMs)) {
        if (!child.WasCancelled() && progress.Report(at, nullptr)) {
            child.Cancel();
        }
    }
    if (logged) {
        LogChildOutput(target.logPath, name, child.CapturedOutput());
    }
    if (child.WasCancelled()) {
        throw BuildFailure{AS_ERR_CANCELLED, {}};
    }
    if (!child.Succeeded()) {
        LString detail;
        detail.Format(u"(%s ended with %d)", name, child.ExitCode());
        throw BuildFailure{AS_ERR_WRITE_FAILED, detail.Text()};
    }
    if (fed) {
        throw *fed;
    }
}

} // namespace Velmora::AsEngine
