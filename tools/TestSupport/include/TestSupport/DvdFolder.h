// DvdFolder: a DVD-Video folder as a DVD reader (libdvdread) finds it and a player (libdvdnav)
// plays it. Header only: a test that includes it links dvdread and dvdnav.
#pragma once

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// A playback time of the folder's information files in seconds.
inline double PlaybackSeconds(const dvd_time_t& time) {
    auto bcd = [](uint8_t v) { return (v >> 4) * 10 + (v & 15); };
    const double fps = (time.frame_u >> 6) == 3 ? 30000.0 / 1001.0 : 25.0;
    return bcd(time.hour) * 3600.0 + bcd(time.minute) * 60.0 + bcd(time.second) +
           bcd(time.frame_u & 0x3f) / fps;
}

// A folder read with libdvdread: its video manager and its first title set (null when unread).
struct DiscRead {
    explicit DiscRead(const std::string& folder) : dvd(DVDOpen(folder.c_str())) {
        vmg = dvd ? ifoOpen(dvd, 0) : nullptr;
        vts = vmg ? ifoOpen(dvd, 1) : nullptr;
    }
    ~DiscRead() {
        if (vts) {
            ifoClose(vts);
        }
        if (vmg) {
            ifoClose(vmg);
        }
        if (dvd) {
            DVDClose(dvd);
        }
    }
    DiscRead(const DiscRead&) = delete;
    DiscRead& operator=(const DiscRead&) = delete;
    dvd_reader_t* dvd = nullptr;
    ifo_handle_t* vmg = nullptr;
    ifo_handle_t* vts = nullptr;
};

// What a player saw: the titles it played in order (each with the chapter it began with), the
// button count of each menu page shown and the button highlighted as the page came up.
struct Played {
    std::vector<int32_t> titles;
    std::vector<std::pair<int32_t, int32_t>> starts; // per title played: the title and its first chapter
    std::vector<int> buttonCounts;
    std::vector<int> highlights;
};

// Plays `folder` from first play with libdvdnav, skipping stills and waits: `onCell(nav, inMenu)` at
// each cell change, and `onPage(nav, pci)` once when a menu page shows its buttons after one (the
// play ends when it answers true). Ends at a stop or after 200000 blocks.
template <class OnCell, class OnPage> void PlayFolder(const std::string& folder, OnCell&& onCell, OnPage&& onPage) {
    dvdnav_t* nav = nullptr;
    EXPECT_EQ(dvdnav_open(&nav, folder.c_str()), DVDNAV_STATUS_OK);
    if (nav == nullptr) {
        return;
    }
    uint8_t block[DVD_VIDEO_LB_LEN];
    bool waitingForMenu = true;
    for (int i = 0; i < 200000; ++i) {
        int32_t event = 0, length = 0;
        if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP) {
            break;
        }
        const bool inMenu = dvdnav_is_domain_vtsm(nav) || dvdnav_is_domain_vmgm(nav);
        if (event == DVDNAV_STILL_FRAME) {
            dvdnav_still_skip(nav);
        } else if (event == DVDNAV_WAIT) {
            dvdnav_wait_skip(nav);
        } else if (event == DVDNAV_CELL_CHANGE) {
            onCell(nav, inMenu);
            // A page (or a page again after a title) shows its buttons from its cell's start.
            waitingForMenu = true;
        } else if (event == DVDNAV_NAV_PACKET && inMenu && waitingForMenu) {
            pci_t* pci = dvdnav_get_current_nav_pci(nav);
            if (pci != nullptr && pci->hli.hl_gi.btn_ns > 0) {
                if (onPage(nav, pci)) {
                    break;
                }
                waitingForMenu = false;
            }
        }
    }
    dvdnav_close(nav);
}

// Plays `folder` from first play; on each menu page shown it activates the next button of
// `presses`, and it stops at the first page shown once every press is used.
inline Played PlayPressing(const std::string& folder, std::vector<int> presses) {
    Played played;
    size_t pressed = 0;
    PlayFolder(
        folder,
        [&](dvdnav_t* nav, bool inMenu) {
            int32_t title = 0, part = 0;
            if (!inMenu && dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK && title > 0 &&
                (played.titles.empty() || played.titles.back() != title)) {
                played.titles.push_back(title);
                played.starts.emplace_back(title, part);
            }
        },
        [&](dvdnav_t* nav, pci_t* pci) {
            played.buttonCounts.push_back(pci->hli.hl_gi.btn_ns);
            int32_t highlighted = 0;
            dvdnav_get_current_highlight(nav, &highlighted);
            played.highlights.push_back(highlighted);
            if (pressed == presses.size()) {
                return true;
            }
            dvdnav_button_select_and_activate(nav, pci, presses[pressed++]);
            return false;
        });
    return played;
}

// One arrival at a menu page during a walk: the page (its program chain's number, plus 0x10000 in
// the video manager), its button count and the button highlighted as it came up; the presses that
// led there, and whether the last step was the menu key pressed in a title rather than a title's
// end or a button.
struct MenuArrival {
    uint32_t page = 0;
    int buttons = 0;
    int highlighted = 0;
    std::vector<int> presses;
    bool byMenuKey = false;
};

// Plays `folder` from first play pressing `presses` (one per page shown, as PlayPressing does);
// with `menuKey` the menu key is pressed as soon as a title plays after the last press. Every page
// shown is added to `arrivals`; the play ends at the first page shown once the presses are used.
// Answers whether a title played after the last press.
inline bool PlayRecordingArrivals(const std::string& folder, const std::vector<int>& presses, bool menuKey,
                                  std::vector<MenuArrival>& arrivals) {
    bool keyPressed = false, titlePlayed = false;
    size_t pressed = 0;
    PlayFolder(
        folder,
        [&](dvdnav_t* nav, bool inMenu) {
            titlePlayed = titlePlayed || (!inMenu && pressed == presses.size());
            if (!inMenu && menuKey && !keyPressed && pressed == presses.size()) {
                keyPressed = dvdnav_menu_call(nav, DVD_MENU_Root) == DVDNAV_STATUS_OK;
            }
        },
        [&](dvdnav_t* nav, pci_t* pci) {
            MenuArrival arrival;
            int32_t title = 0, chain = 0, program = 0;
            dvdnav_current_title_program(nav, &title, &chain, &program);
            arrival.page = static_cast<uint32_t>(chain) | (dvdnav_is_domain_vmgm(nav) ? 0x10000u : 0u);
            arrival.buttons = pci->hli.hl_gi.btn_ns;
            dvdnav_get_current_highlight(nav, &arrival.highlighted);
            arrival.presses.assign(presses.begin(), presses.begin() + static_cast<long>(pressed));
            arrival.byMenuKey = keyPressed;
            arrivals.push_back(arrival);
            if (pressed == presses.size()) {
                return true;
            }
            dvdnav_button_select_and_activate(nav, pci, presses[pressed++]);
            return false;
        });
    return titlePlayed;
}

// Walks every menu page of `folder` that first play and the buttons reach: on each page found, each
// of its buttons is pressed (a play of its own from first play), and where a button starts a title
// the menu key is pressed in it too. Answers every arrival seen, at most `plays` plays.
inline std::vector<MenuArrival> WalkMenuPages(const std::string& folder, int plays = 200) {
    std::vector<MenuArrival> arrivals;
    std::map<uint32_t, bool> seen;
    std::deque<std::vector<int>> paths{{}};
    while (!paths.empty() && plays > 0) {
        const std::vector<int> path = paths.front();
        paths.pop_front();
        bool titlePlayed = false;
        for (bool menuKey : {false, true}) {
            if (menuKey && !titlePlayed) {
                break; // the menu key is pressed in a title only
            }
            const size_t before = arrivals.size();
            titlePlayed = PlayRecordingArrivals(folder, path, menuKey, arrivals) && !path.empty();
            --plays;
            // A page the menu key showed is walked from where a plain play reaches it.
            if (!menuKey && arrivals.size() > before && arrivals.back().presses.size() == path.size() &&
                !seen[arrivals.back().page]) {
                const MenuArrival last = arrivals.back();
                seen[last.page] = true;
                for (int button = 1; button <= last.buttons; ++button) {
                    std::vector<int> next = path;
                    next.push_back(button);
                    paths.push_back(next);
                }
            }
        }
    }
    return arrivals;
}

} // namespace TestSupport
