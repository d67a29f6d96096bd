// DiscWalk: the remote-control walk of a DVD-Video folder with libdvdnav, and the faults it finds.
#include "DiscWalk.h"

extern "C" {
#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

extern "C" {
#include <libavformat/avformat.h>
}
}

#include <cstdint>
#include <set>

namespace DiscWalk {

// The fields are binary-coded decimal: 0x59 is 5 * 10 + 9 = 59. The top two bits of frame_u give
// the rate and the low six the picture number, so 0xD2 is NTSC, picture 12. An NTSC time of one
// minute is 1800 pictures, which last 1800 * 1001 / 30000 = 60.06 s.
double PlaybackSeconds(const dvd_time_t& time) {
    const auto bcd = [](uint8_t value) { return (value >> 4) * 10 + (value & 0x0F); };
    const bool ntsc = (time.frame_u & 0xC0) == 0xC0;
    const int perSecond = ntsc ? 30 : 25;
    const double pictures =
        (bcd(time.hour) * 3600.0 + bcd(time.minute) * 60.0 + bcd(time.second)) * perSecond +
        bcd(time.frame_u & 0x3F);
    return pictures / (ntsc ? 30000.0 / 1001.0 : 25.0);
}

double ClipSeconds(const std::string& path) {
    AVFormatContext* format = nullptr;
    // A failed open frees the context itself, so there is nothing to close on this path.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return -1;
    }
    double seconds = -1;
    // FFmpeg marks an unknown duration with a negative value, so the test for more than 0 leaves
    // such a clip at -1.
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration > 0) {
        // FFmpeg counts the duration in microseconds: 2500000 becomes 2.5 s.
        seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    avformat_close_input(&format);
    return seconds;
}

namespace {

// Enough blocks for an opening, a page's loop and a movie or two between two pages.
constexpr int kMaxBlocks = 2000000;

// What playing up to a page shows: where the last press led, and that page's buttons.
struct Reached {
    // Its page stays 0 and the buttons stay empty when playback ends, or the block limit is hit,
    // before the wanted page appears.
    Outcome outcome;
    std::vector<Button> buttons;
};

// The menu program chain that plays, 0 outside the menus.
int MenuPage(dvdnav_t* nav) {
    // libdvdnav reports title 0 while a menu plays, and the program chain number then identifies
    // the page. A failed query counts as no menu.
    int32_t title = 0;
    int32_t pgcn = 0;
    int32_t pgn = 0;
    return dvdnav_current_title_program(nav, &title, &pgcn, &pgn) == DVDNAV_STATUS_OK && title == 0 ? pgcn
                                                                                                    : 0;
}

// The page's buttons with their rectangles, and where each arrow key takes the highlight from each.
std::vector<Button> ButtonsOf(dvdnav_t* nav, pci_t* pci) {
    std::vector<Button> buttons;
    const int count = pci->hli.hl_gi.btn_ns;
    for (int b = 0; b < count; ++b) {
        const btni_t& info = pci->hli.btnit[b];
        Button button;
        // The end coordinates belong to the button, hence the + 1: from 100 to 199 is 100 pixels
        // wide.
        button.rect = {static_cast<int>(info.x_start), static_cast<int>(info.y_start),
                       static_cast<int>(info.x_end - info.x_start + 1),
                       static_cast<int>(info.y_end - info.y_start + 1)};
        // The order must match Button::arrows: up, down, left, right.
        dvdnav_status_t (*const keys[4])(dvdnav_t*,
                                         pci_t*) = {&dvdnav_upper_button_select, &dvdnav_lower_button_select,
                                                    &dvdnav_left_button_select, &dvdnav_right_button_select};
        for (int k = 0; k < 4; ++k) {
            int32_t highlight = 0;
            // Selected again before each key, since the key before it may have moved the
            // highlight. libdvdnav numbers buttons from 1.
            dvdnav_button_select(nav, pci, b + 1);
            keys[k](nav, pci);
            // An unreadable highlight is stored as 0, which ArrowReach drops.
            button.arrows[k] =
                dvdnav_get_current_highlight(nav, &highlight) == DVDNAV_STATUS_OK ? highlight : 0;
        }
        buttons.push_back(button);
    }
    return buttons;
}

// Plays the folder from first play, pressing Enter on `presses` in turn on the pages shown, up to the
// page shown after the last press.
Reached Follow(const std::string& folder, const std::vector<int>& presses) {
    // Every call opens its own navigator, so no registers or highlight carry over from an earlier
    // walk. With presses {2, 1}, button 2 is pressed on the first page with buttons, button 1 on
    // the next, and the page after that is returned.
    Reached reached;
    dvdnav_t* nav = nullptr;
    if (dvdnav_open(&nav, folder.c_str()) != DVDNAV_STATUS_OK) {
        return reached;
    }
    uint8_t block[DVD_VIDEO_LB_LEN];
    size_t pressed = 0;
    // The limit ends a disc that loops without reaching the wanted page.
    for (int i = 0; i < kMaxBlocks; ++i) {
        int32_t event = 0;
        int32_t length = 0;
        if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP) {
            break;
        }
        const bool inMenu = dvdnav_is_domain_vtsm(nav) || dvdnav_is_domain_vmgm(nav);
        if (event == DVDNAV_STILL_FRAME) {
            // A still would hold playback for its set time or until a key is pressed, so it is
            // skipped at once.
            dvdnav_still_skip(nav);
        } else if (event == DVDNAV_WAIT) {
            // libdvdnav pauses here for a player to empty its buffers. Nothing is buffered, so the
            // wait is ended directly.
            dvdnav_wait_skip(nav);
        } else if (event == DVDNAV_CELL_CHANGE && !inMenu) {
            int32_t title = 0;
            int32_t part = 0;
            std::vector<std::pair<int, int>>& titles = reached.outcome.titles;
            // A title is noted when it differs from the one before it, so its further cells add
            // nothing: cells of titles 1, 1, 2, 1 give 1, 2, 1.
            if (dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK && title > 0 &&
                (titles.empty() || titles.back().first != title)) {
                titles.emplace_back(title, part);
            }
        } else if (event == DVDNAV_NAV_PACKET && inMenu) {
            pci_t* pci = dvdnav_get_current_nav_pci(nav);
            // A menu without buttons, such as a lead-in, takes no press and plays on.
            if (pci == nullptr || pci->hli.hl_gi.btn_ns == 0) {
                continue;
            }
            if (pressed == presses.size()) {
                reached.outcome.page = MenuPage(nav);
                // Read last, because it moves the highlight while trying the keys.
                reached.buttons = ButtonsOf(nav, pci);
                break;
            }
            // What this press does starts now.
            reached.outcome = Outcome{};
            dvdnav_button_select_and_activate(nav, pci, presses[pressed++]);
        }
    }
    dvdnav_close(nav);
    return reached;
}

// The buttons of `page` that the arrow keys reach from its first.
std::set<int> ArrowReach(const Page& page) {
    std::set<int> reached;
    std::vector<int> pending = {1};
    while (!pending.empty()) {
        const int button = pending.back();
        pending.pop_back();
        // Drops numbers outside the page and buttons already visited, which also ends circles of
        // arrows. If 1 and 2 lead only to each other, button 3 is left out of the result.
        if (button < 1 || button > static_cast<int>(page.buttons.size()) || !reached.insert(button).second) {
            continue;
        }
        for (int next : page.buttons[static_cast<size_t>(button - 1)].arrows) {
            pending.push_back(next);
        }
    }
    return reached;
}

} // namespace

const Page* Walk::Find(int number) const {
    // The pointer refers into `pages` and is no longer valid once that vector grows.
    for (const Page& page : pages) {
        if (page.number == number) {
            return &page;
        }
    }
    return nullptr;
}

Walk WalkDisc(const std::string& folder) {
    Walk walk;
    const Reached first = Follow(folder, {});
    walk.opening = first.outcome;
    // Without a menu page there is nothing to press, and the walk holds just the opening.
    if (first.outcome.page == 0) {
        return walk;
    }
    walk.pages.push_back({first.outcome.page, {}, first.buttons, {}});
    // The size is read anew each round, because pages found on the way are appended and walked in
    // turn. This breadth-first order makes the first path to a page one of the shortest. Pages are
    // reached by index since push_back may move them.
    for (size_t p = 0; p < walk.pages.size(); ++p) {
        for (size_t b = 1; b <= walk.pages[p].buttons.size(); ++b) {
            std::vector<int> path = walk.pages[p].path;
            path.push_back(static_cast<int>(b));
            Reached next = Follow(folder, path);
            if (next.outcome.page != 0 && walk.Find(next.outcome.page) == nullptr) {
                walk.pages.push_back({next.outcome.page, path, next.buttons, {}});
            }
            // Added for every button, even when its page is already known, so presses[b - 1]
            // belongs to button b.
            walk.pages[p].presses.push_back(next.outcome);
        }
    }
    return walk;
}

std::vector<std::string> Faults(const std::string& folder, const Walk& walk) {
    std::vector<std::string> faults;
    // Collects the titles seen in the opening and after every press, for the check against the
    // disc's title table.
    std::set<int> titles;
    for (const auto& [title, part] : walk.opening.titles) {
        titles.insert(title);
    }
    for (const Page& page : walk.pages) {
        const std::string name = "menu page " + std::to_string(page.number);
        for (size_t b = 0; b < page.presses.size(); ++b) {
            const Outcome& outcome = page.presses[b];
            for (const auto& [title, part] : outcome.titles) {
                titles.insert(title);
            }
            // A press that plays a title and returns to its own page is fine, and so is one that
            // plays nothing but shows another page.
            if (outcome.titles.empty() && (outcome.page == page.number || outcome.page == 0)) {
                faults.push_back(name + ": button " + std::to_string(b + 1) + " plays nothing and " +
                                 (outcome.page == 0 ? "ends playback" : "stays on its page"));
            }
        }
        const std::set<int> arrows = ArrowReach(page);
        for (size_t b = 1; b <= page.buttons.size(); ++b) {
            if (!arrows.count(static_cast<int>(b))) {
                faults.push_back(name + ": button " + std::to_string(b) +
                                 " cannot be reached with the arrow keys from button 1");
            }
        }
    }
    // Every menu program chain with pictures is a page some press shows; every title plays.
    dvd_reader_t* dvd = DVDOpen(folder.c_str());
    // File 0 is the video manager, which holds the title table.
    ifo_handle_t* vmg = dvd != nullptr ? ifoOpen(dvd, 0) : nullptr;
    if (vmg == nullptr) {
        faults.push_back(folder + ": libdvdread cannot read the video manager");
    } else {
        for (int t = 1; t <= vmg->tt_srpt->nr_of_srpts; ++t) {
            if (!titles.count(t)) {
                faults.push_back("title " + std::to_string(t) + " is never played");
            }
        }
        // Only the first title set's menus are compared, in their first language unit. A set
        // without menus leaves `menus` null and the loop does not run.
        if (ifo_handle_t* vts = ifoOpen(dvd, 1)) {
            const pgcit_t* menus =
                vts->pgci_ut != nullptr && vts->pgci_ut->nr_of_lus > 0 ? vts->pgci_ut->lu[0].pgcit : nullptr;
            for (int m = 0; menus != nullptr && m < menus->nr_of_pgci_srp; ++m) {
                // Program chains count from 1, so index m is page m + 1. A chain without cells has
                // no pictures to show and is not expected as a page.
                if (menus->pgci_srp[m].pgc->nr_of_cells > 0 && walk.Find(m + 1) == nullptr) {
                    faults.push_back("menu page " + std::to_string(m + 1) + " is never shown");
                }
            }
            ifoClose(vts);
        }
        ifoClose(vmg);
    }
    // The reader is closed last, after the handles opened through it.
    if (dvd != nullptr) {
        DVDClose(dvd);
    }
    return faults;
}

} // namespace DiscWalk
