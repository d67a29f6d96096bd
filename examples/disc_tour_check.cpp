// Reads what disc_tour made the way players and disc readers do: the image folder with libdvdread and
// libdvdnav, the menu's picture with FFmpeg's decoders, the disc image's UDF volume with libdvdread.
//
// Usage: disc_tour_check OUT CLIP [--still PNG] [--still-frame N] [--buttons x,y,w,h;...]
//                        [--links title|menu,...]
//                        [--chapters N --chapter-places x,y,w,h;... --arrows TOP;PREVIOUS;NEXT]
//                        [--title-chapters N] [--menu-differs-from OTHER-OUT]
//                        [--movie-titles N --folder-places x,y,w,h;... --folder-subs x,y,w,h;...]
//                        [--opening-titler SECONDS]
//                        [--opening SECONDS,white|black@PICTURE,...]
// The movie's title is the one as long as CLIP; the others are the theme's opening and link clips.
// The folder is walked as with a remote (DiscWalk): from first play, Enter on every button of every
// page shown and the arrow keys on each; a press that plays nothing and stays or ends, a button the
// arrows miss, a title or menu page nothing reaches is a fault. The opening plays into the top menu,
// whose buttons must fill the first of the given rectangles (the layout's button places) and lead, in
// order, to the movie's title or to another menu page; the top menu's picture N (its first is 1) must
// match the theme's still PNG above 30 dB. With --chapters the movie has N chapters over chapter pages
// with the given thumbnail places and arrow places (see CheckChapterPages). With --title-chapters the
// movie's title has N chapters (parts of title); with --menu-differs-from the top menu's picture N
// differs from that of the disc in OTHER-OUT by a text's worth of pixels. With --movie-titles N the
// disc holds N titles as long as CLIP, listed on a folder page with the given main and sub button
// places (see CheckFolderPage); --chapters then gives each title's chapter count. With
// --opening-titler the first movie title opens on a titler of SECONDS before the clip and lasts as
// much longer; its first picture is black, its 60th shows white text centred across the picture, and
// after the titler the clip's pictures follow (see CheckOpeningTitler); the titler is a chapter of its
// own, which the title's first thumbnail on its chapter page plays. With --opening the title first
// play plays lasts SECONDS, sounds, and its pictures PICTURE (from 1) are all white or black.
// disc_tour_check --image IMAGE CLIP [--menus] reads a disc image written without its folder
// (disc_flow_tour's): UDF, and one title as long as CLIP (with --menus, one of its titles).
// disc_tour_check --movie OUT ASPECT CHAPTER... reads the chapters of a movie of one or more sources
// (one chapter each, the disc's first): every title carries exactly the sound streams its title set
// declares, and each chapter has the movie's picture aspect and its source's length, sound and
// picture (against the FFmpeg program's picture of the source).
// disc_tour_check --chapter-starts OUT CLIP SECONDS,... reads the chapters of the title as long as
// CLIP: as many as the times given, each starting within 0.6 s of its time. Prints one line per fault
// and exits 1 when there is any.
#include "DiscWalk.h"

extern "C" {
#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int g_faults = 0;

void Fault(const std::string& what) {
    std::fprintf(stderr, "disc_tour_check: %s\n", what.c_str());
    ++g_faults;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using DiscWalk::ClipSeconds;
using DiscWalk::PlaybackSeconds;
using DiscWalk::Rect;

std::string Describe(const std::vector<Rect>& rects) {
    std::ostringstream text;
    for (const Rect& r : rects) {
        text << r.x << "," << r.y << "," << r.w << "," << r.h << ";";
    }
    return text.str();
}

std::vector<Rect> ParseRects(const std::string& text) {
    std::vector<Rect> rects;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        Rect r;
        if (std::sscanf(item.c_str(), "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) == 4) {
            rects.push_back(r);
        }
    }
    return rects;
}

constexpr size_t kMenuBlocks = 1500; // about two seconds of a menu at the DVD's rate

// The first blocks of the first menu with buttons shown from first play, as the player reads them.
std::string FirstMenuBlocks(const std::string& folder) {
    std::string blocks;
    dvdnav_t* nav = nullptr;
    if (dvdnav_open(&nav, folder.c_str()) != DVDNAV_STATUS_OK) {
        return blocks;
    }
    uint8_t block[DVD_VIDEO_LB_LEN];
    bool collecting = false;
    for (int i = 0; i < 2000000; ++i) {
        int32_t event = 0;
        int32_t length = 0;
        if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP) {
            break;
        }
        const bool inMenu = dvdnav_is_domain_vtsm(nav) || dvdnav_is_domain_vmgm(nav);
        if (event == DVDNAV_BLOCK_OK && collecting) {
            blocks.append(reinterpret_cast<const char*>(block), DVD_VIDEO_LB_LEN);
            if (!inMenu || blocks.size() >= kMenuBlocks * DVD_VIDEO_LB_LEN) {
                break;
            }
        } else if (event == DVDNAV_STILL_FRAME) {
            dvdnav_still_skip(nav);
        } else if (event == DVDNAV_WAIT) {
            dvdnav_wait_skip(nav);
        } else if (event == DVDNAV_NAV_PACKET && inMenu && !collecting) {
            const pci_t* pci = dvdnav_get_current_nav_pci(nav);
            collecting = pci != nullptr && pci->hli.hl_gi.btn_ns > 0;
        }
    }
    dvdnav_close(nav);
    return blocks;
}

// Picture `index` (from 0, in display order) of a stream or picture file as 24-bit RGB at its own size.
bool DecodePicture(const std::string& vob, int index, int& width, int& height, std::vector<uint8_t>& rgb) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, vob.c_str(), nullptr, nullptr) < 0) {
        return false;
    }
    bool decoded = false;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const AVCodec* codec = nullptr;
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        AVCodecContext* context = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
        if (context != nullptr &&
            avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 &&
            avcodec_open2(context, codec, nullptr) >= 0) {
            AVPacket* packet = av_packet_alloc();
            AVFrame* frame = av_frame_alloc();
            int seen = 0;
            // Takes the decoded pictures, keeping picture `index`.
            const auto receive = [&] {
                while (!decoded && avcodec_receive_frame(context, frame) >= 0) {
                    if (seen++ == index) {
                        width = frame->width;
                        height = frame->height;
                        rgb.assign(static_cast<size_t>(width) * height * 3, 0);
                        SwsContext* scale = sws_getContext(
                            width, height, static_cast<AVPixelFormat>(frame->format), width, height,
                            AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                            nullptr, nullptr);
                        uint8_t* planes[1] = {rgb.data()};
                        const int strides[1] = {width * 3};
                        sws_scale(scale, frame->data, frame->linesize, 0, height, planes, strides);
                        sws_freeContext(scale);
                        decoded = true;
                    }
                }
            };
            while (!decoded && av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0) {
                    receive();
                }
                av_packet_unref(packet);
            }
            if (!decoded && avcodec_send_packet(context, nullptr) >= 0) {
                receive();
            }
            av_frame_free(&frame);
            av_packet_free(&packet);
        }
        avcodec_free_context(&context);
    }
    avformat_close_input(&format);
    return decoded;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    const double mse = sum / static_cast<double>(a.size());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Every file of the title sets read through libdvdread from the disc image, against the folder's.
void CompareImageFiles(const fs::path& folder, const std::string& image, int titleSets) {
    dvd_reader_t* disc = DVDOpen(image.c_str());
    if (disc == nullptr) {
        Fault(image + ": libdvdread cannot open the disc image");
        return;
    }
    const fs::path videoTs = folder / "VIDEO_TS";
    for (int set = 0; set <= titleSets; ++set) {
        char base[16];
        std::snprintf(base, sizeof base, set == 0 ? "VIDEO_TS" : "VTS_%02d", set);
        const std::string name = set == 0 ? "VIDEO_TS" : std::string(base) + "_0";
        struct Part {
            dvd_read_domain_t domain;
            std::vector<std::string> files;
        };
        std::vector<Part> parts = {
            {DVD_READ_INFO_FILE, {std::string(base) + (set == 0 ? ".IFO" : "_0.IFO")}},
            {DVD_READ_INFO_BACKUP_FILE, {std::string(base) + (set == 0 ? ".BUP" : "_0.BUP")}},
            {DVD_READ_MENU_VOBS, {name + ".VOB"}}};
        if (set > 0) {
            Part titles{DVD_READ_TITLE_VOBS, {}};
            for (int n = 1; n <= 9; ++n) {
                titles.files.push_back(std::string(base) + "_" + std::to_string(n) + ".VOB");
            }
            parts.push_back(titles);
        }
        for (const Part& part : parts) {
            std::string expected;
            for (const std::string& file : part.files) {
                if (fs::exists(videoTs / file)) {
                    expected += ReadFile(videoTs / file);
                }
            }
            dvd_file_t* file = DVDOpenFile(disc, set, part.domain);
            if (file == nullptr) {
                if (!expected.empty()) {
                    Fault(part.files.front() + ": not on the disc image");
                }
                continue;
            }
            std::string read;
            if (part.domain == DVD_READ_INFO_FILE || part.domain == DVD_READ_INFO_BACKUP_FILE) {
                read.resize(static_cast<size_t>(DVDFileSize(file)) * DVD_VIDEO_LB_LEN);
                const ssize_t got = DVDReadBytes(file, read.data(), read.size());
                read.resize(got > 0 ? static_cast<size_t>(got) : 0);
            } else {
                const ssize_t blocks = DVDFileSize(file);
                read.resize(static_cast<size_t>(blocks > 0 ? blocks : 0) * DVD_VIDEO_LB_LEN);
                const ssize_t got = blocks > 0 ? DVDReadBlocks(file, 0, static_cast<size_t>(blocks),
                                                               reinterpret_cast<unsigned char*>(read.data()))
                                               : 0;
                read.resize(got > 0 ? static_cast<size_t>(got) * DVD_VIDEO_LB_LEN : 0);
            }
            DVDCloseFile(file);
            // An information file reads in whole blocks: compare its own length.
            if (read.size() > expected.size() && part.domain != DVD_READ_TITLE_VOBS &&
                part.domain != DVD_READ_MENU_VOBS) {
                read.resize(expected.size());
            }
            if (read != expected) {
                Fault(part.files.front() + ": the disc image's bytes differ from the folder's");
            }
        }
    }
    DVDClose(disc);
}

bool HasUdf(const std::string& image) {
    std::ifstream in(image, std::ios::binary);
    char sector[2048];
    bool begin = false;
    for (int s = 16;
         s < 32 && in.seekg(static_cast<std::streamoff>(s) * 2048) && in.read(sector, sizeof sector); ++s) {
        begin = begin || std::memcmp(sector + 1, "BEA01", 5) == 0;
        if (begin && (std::memcmp(sector + 1, "NSR02", 5) == 0 || std::memcmp(sector + 1, "NSR03", 5) == 0)) {
            return true;
        }
    }
    return false;
}

// The disc's titles and their playing times, read through libdvdread; empty when it cannot be read.
std::vector<double> TitleSeconds(const std::string& where, int* titleSets) {
    std::vector<double> seconds;
    dvd_reader_t* dvd = DVDOpen(where.c_str());
    ifo_handle_t* vmg = dvd ? ifoOpen(dvd, 0) : nullptr;
    if (vmg != nullptr) {
        if (titleSets != nullptr) {
            *titleSets = vmg->vmgi_mat->vmg_nr_of_title_sets;
        }
        for (int t = 0; t < vmg->tt_srpt->nr_of_srpts; ++t) {
            const title_info_t& title = vmg->tt_srpt->title[t];
            ifo_handle_t* vts = ifoOpen(dvd, title.title_set_nr);
            double played = -1;
            if (vts != nullptr) {
                const int pgcn = vts->vts_ptt_srpt->title[title.vts_ttn - 1].ptt[0].pgcn;
                played = PlaybackSeconds(vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time);
                ifoClose(vts);
            }
            seconds.push_back(played);
        }
        ifoClose(vmg);
    }
    if (dvd != nullptr) {
        DVDClose(dvd);
    }
    return seconds;
}

// Whether the video manager or a title set of the folder has menus (a menu program chain unit table).
bool HasMenus(const std::string& folder, int titleSets) {
    dvd_reader_t* dvd = DVDOpen(folder.c_str());
    bool menus = false;
    for (int set = 0; dvd != nullptr && set <= titleSets && !menus; ++set) {
        if (ifo_handle_t* vts = ifoOpen(dvd, set)) {
            menus = vts->pgci_ut != nullptr && vts->pgci_ut->nr_of_lus > 0;
            ifoClose(vts);
        }
    }
    if (dvd != nullptr) {
        DVDClose(dvd);
    }
    return menus;
}

std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (std::getline(in, word, ',')) {
        words.push_back(word);
    }
    return words;
}

// The top menu's picture at the theme's still frame against the plug-in's own render of that frame.
// Picture `frame` (from 1) of the first menu page with buttons that first play leads to, decoded by
// FFmpeg from the blocks the player shows (kept in OUT/top-menu.vob while decoding).
bool TopMenuPicture(const fs::path& out, int frame, int& width, int& height, std::vector<uint8_t>& rgb) {
    const std::string blocks = FirstMenuBlocks((out / "DVDVolume").string());
    const std::string menuStream = (out / "top-menu.vob").string();
    {
        std::ofstream file(menuStream, std::ios::binary | std::ios::trunc);
        file.write(blocks.data(), static_cast<std::streamsize>(blocks.size()));
    }
    const bool decoded = !blocks.empty() && DecodePicture(menuStream, frame - 1, width, height, rgb);
    fs::remove(menuStream);
    return decoded;
}

void ComparePicture(const fs::path& out, const std::string& still, int stillFrame) {
    int width = 0;
    int height = 0;
    int refWidth = 0;
    int refHeight = 0;
    std::vector<uint8_t> menu;
    std::vector<uint8_t> reference;
    if (!TopMenuPicture(out, stillFrame, width, height, menu) ||
        !DecodePicture(still, 0, refWidth, refHeight, reference)) {
        Fault("the menu's picture " + std::to_string(stillFrame) + " or the theme's still cannot be decoded");
    } else if (width != refWidth || height != refHeight) {
        Fault("the menu is " + std::to_string(width) + "x" + std::to_string(height) + ", the still " +
              std::to_string(refWidth) + "x" + std::to_string(refHeight));
    } else {
        const double psnr = Psnr(menu, reference);
        std::printf("top menu picture %d against the theme's still: PSNR %.2f dB\n", stillFrame, psnr);
        if (psnr <= 30.0) {
            Fault("the menu's picture is not the theme's still (PSNR " + std::to_string(psnr) + " dB)");
        }
    }
}

// The top menu's picture `frame` of this disc and of the disc in `other` must differ in a text's worth
// of pixels (any channel off by more than 32), not in coding noise alone.
void CompareMenus(const fs::path& out, const fs::path& other, int frame) {
    constexpr int kChannelStep = 32;
    constexpr size_t kTextPixels = 200;
    int width = 0;
    int height = 0;
    int otherWidth = 0;
    int otherHeight = 0;
    std::vector<uint8_t> menu;
    std::vector<uint8_t> otherMenu;
    if (!TopMenuPicture(out, frame, width, height, menu) ||
        !TopMenuPicture(other, frame, otherWidth, otherHeight, otherMenu)) {
        Fault("the top menu's picture " + std::to_string(frame) + " of " + out.string() + " or " +
              other.string() + " cannot be decoded");
        return;
    }
    if (width != otherWidth || height != otherHeight) {
        return; // pictures of different sizes differ
    }
    size_t differing = 0;
    for (size_t p = 0; p + 2 < menu.size(); p += 3) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(static_cast<int>(menu[p + c]) - static_cast<int>(otherMenu[p + c])) > kChannelStep) {
                ++differing;
                break;
            }
        }
    }
    std::printf("top menu picture %d against %s's: %zu pixels differ\n", frame, other.string().c_str(),
                differing);
    if (differing < kTextPixels) {
        Fault("the top menu's picture is " + other.string() + "'s (" + std::to_string(differing) +
              " pixels differ)");
    }
}

// The chapters (parts of title) the video manager lists for title `title` (from 1); -1 when unread.
int TitleChapters(const std::string& where, int title) {
    int chapters = -1;
    dvd_reader_t* dvd = DVDOpen(where.c_str());
    ifo_handle_t* vmg = dvd ? ifoOpen(dvd, 0) : nullptr;
    if (vmg != nullptr && title >= 1 && title <= vmg->tt_srpt->nr_of_srpts) {
        chapters = vmg->tt_srpt->title[title - 1].nr_of_ptts;
    }
    if (vmg != nullptr) {
        ifoClose(vmg);
    }
    if (dvd != nullptr) {
        DVDClose(dvd);
    }
    return chapters;
}

std::string Played(const DiscWalk::Outcome& outcome) {
    std::string text;
    for (const auto& [title, part] : outcome.titles) {
        text += (text.empty() ? "title " : ", title ") + std::to_string(title) + " from chapter " +
                std::to_string(part);
    }
    return (text.empty() ? "plays nothing" : "plays " + text) + ", then " +
           (outcome.page == 0 ? std::string("ends") : "shows menu page " + std::to_string(outcome.page));
}

bool Plays(const DiscWalk::Outcome& outcome, int title) {
    return std::any_of(outcome.titles.begin(), outcome.titles.end(),
                       [title](const std::pair<int, int>& played) { return played.first == title; });
}

std::vector<Rect> RectsOf(const DiscWalk::Page& page) {
    std::vector<Rect> rects;
    for (const DiscWalk::Button& button : page.buttons) {
        rects.push_back(button.rect);
    }
    return rects;
}

void PrintWalk(const DiscWalk::Walk& walk) {
    std::printf("remote walk: first play %s\n", Played(walk.opening).c_str());
    for (const DiscWalk::Page& page : walk.pages) {
        std::string path;
        for (int press : page.path) {
            path += " " + std::to_string(press);
        }
        std::printf("menu page %d (Enter on buttons:%s)\n", page.number,
                    path.empty() ? " none" : path.c_str());
        for (size_t b = 0; b < page.buttons.size(); ++b) {
            const DiscWalk::Button& button = page.buttons[b];
            std::printf("  button %zu at %s arrows %d %d %d %d: %s\n", b + 1, Describe({button.rect}).c_str(),
                        button.arrows[0], button.arrows[1], button.arrows[2], button.arrows[3],
                        b < page.presses.size() ? Played(page.presses[b]).c_str() : "?");
        }
    }
}

// The top menu: its buttons on the first of the layout's places, each leading where it links
// ("title": it plays the movie, "menu": it shows another page), one of them playing the movie.
void CheckTopPage(const DiscWalk::Page& top, int movieTitle, const std::vector<Rect>& expectedButtons,
                  const std::vector<std::string>& expectedLinks) {
    const std::vector<Rect> buttons = RectsOf(top);
    if (!expectedButtons.empty() && (buttons.size() > expectedButtons.size() ||
                                     !std::equal(buttons.begin(), buttons.end(), expectedButtons.begin()))) {
        Fault("the menu's buttons are " + Describe(buttons) + " where the layout places them at " +
              Describe(expectedButtons));
    }
    bool titlePlays = false;
    for (size_t b = 1; b <= top.presses.size(); ++b) {
        const DiscWalk::Outcome& pressed = top.presses[b - 1];
        const std::string where = Plays(pressed, movieTitle)                        ? "title"
                                  : pressed.page != 0 && pressed.page != top.number ? "menu"
                                                                                    : "nowhere";
        titlePlays = titlePlays || where == "title";
        if (where == "nowhere") {
            Fault("button " + std::to_string(b) + " of the top menu leads nowhere");
        } else if (b <= expectedLinks.size() && expectedLinks[b - 1] != where) {
            Fault("button " + std::to_string(b) + " leads to a " + where + ", not to a " +
                  expectedLinks[b - 1]);
        }
    }
    if (!titlePlays) {
        Fault("no button of the first menu plays the movie's title");
    }
    if (!expectedLinks.empty() && expectedLinks.size() != top.buttons.size()) {
        Fault("the menu has " + std::to_string(top.buttons.size()) + " buttons, not " +
              std::to_string(expectedLinks.size()));
    }
}

// The chapter pages of a movie of `chapters` chapters: the top menu's entry that shows another page
// plays a transition into the first; page k shows its chapters' thumbnails on the first of `places`,
// then its arrows at `arrows` (top, previous, next): previous on all pages but the first, next on all
// but the last. A thumbnail plays the movie from its chapter, top plays a transition back to the top
// menu, previous and next show the neighbouring chapter pages.
// A disc of several titles (--movie-titles): the top menu leads, through a transition, to the folder
// page, whose buttons are each title's main button over its row (`mains`) and its sub button over the
// small button (`subs`), in order, then the top arrow. A main button plays its title from its first
// chapter; a sub button shows, through a transition, the title's chapter page, whose first `chapters`
// buttons play that title's chapters and whose top arrow leads back, through a transition, to the
// folder page; the folder page's top arrow leads through a transition to the top menu. From every page
// some presses lead back to the top menu. An opening titler is a chapter of its own before the first
// title's first, which that title's first thumbnail plays (`opening` 1): its later thumbnails play one
// chapter further on.
void CheckFolderPage(const DiscWalk::Walk& walk, const std::vector<int>& movieTitles, int chapters,
                     const std::vector<Rect>& mains, const std::vector<Rect>& subs,
                     const std::vector<Rect>& arrows, int opening) {
    const DiscWalk::Page& top = walk.pages.front();
    auto playsAMovie = [&](const DiscWalk::Outcome& outcome) {
        return std::any_of(movieTitles.begin(), movieTitles.end(),
                           [&](int title) { return Plays(outcome, title); });
    };
    const DiscWalk::Outcome* entry = nullptr;
    for (const DiscWalk::Outcome& pressed : top.presses) {
        if (entry == nullptr && !playsAMovie(pressed) && pressed.page != 0 && pressed.page != top.number) {
            entry = &pressed;
        }
    }
    const DiscWalk::Page* folder = entry != nullptr ? walk.Find(entry->page) : nullptr;
    if (folder == nullptr || arrows.empty()) {
        Fault("no button of the top menu shows a folder page");
        return;
    }
    const std::string name = "the folder page (menu page " + std::to_string(folder->number) + ")";
    if (entry->titles.empty()) {
        Fault("the top menu shows " + name + " without its transition");
    }
    const size_t items = std::min({movieTitles.size(), mains.size(), subs.size()});
    std::vector<Rect> expected;
    for (size_t k = 0; k < items; ++k) {
        expected.push_back(mains[k]);
        expected.push_back(subs[k]);
    }
    expected.push_back(arrows[0]);
    if (RectsOf(*folder) != expected || folder->presses.size() != expected.size()) {
        Fault(name + ": the buttons are " + Describe(RectsOf(*folder)) + " where the layout places them at " +
              Describe(expected));
        return;
    }
    for (size_t k = 0; k < items; ++k) {
        const std::string item = name + ": item " + std::to_string(k + 1);
        const DiscWalk::Outcome& main = folder->presses[2 * k];
        if (main.titles.empty() || main.titles.front() != std::pair{movieTitles[k], 1}) {
            Fault(item + "'s button " + Played(main) + ", not title " + std::to_string(movieTitles[k]));
        }
        const DiscWalk::Outcome& sub = folder->presses[2 * k + 1];
        const DiscWalk::Page* chapterPage = walk.Find(sub.page);
        if (chapterPage == nullptr || sub.titles.empty() || playsAMovie(sub) ||
            chapterPage->presses.empty()) {
            Fault(item + "'s chapter button " + Played(sub) + ", not a transition into its chapter page");
            continue;
        }
        const int shown = std::min(chapters, static_cast<int>(chapterPage->presses.size()) - 1);
        for (int j = 0; j < shown; ++j) {
            const DiscWalk::Outcome& pressed = chapterPage->presses[static_cast<size_t>(j)];
            const int chapter = j + 1 + (k == 0 && j > 0 ? opening : 0);
            if (pressed.titles.empty() || pressed.titles.front() != std::pair{movieTitles[k], chapter}) {
                Fault(item + "'s chapter page: thumbnail " + std::to_string(j + 1) + " " + Played(pressed) +
                      ", not title " + std::to_string(movieTitles[k]) + " from chapter " +
                      std::to_string(chapter));
            }
        }
        const DiscWalk::Outcome& back = chapterPage->presses.back();
        if (back.page != folder->number || back.titles.empty() || playsAMovie(back)) {
            Fault(item + "'s chapter page: the top arrow " + Played(back) + ", not a transition into " +
                  name);
        }
    }
    const DiscWalk::Outcome& upward = folder->presses.back();
    if (upward.page != top.number || upward.titles.empty() || playsAMovie(upward)) {
        Fault(name + ": the top arrow " + Played(upward) + ", not a transition into the top menu");
    }
    // Every page leads back to the top menu.
    for (const DiscWalk::Page& page : walk.pages) {
        std::set<int> seen{page.number};
        std::vector<int> open{page.number};
        while (!open.empty() && seen.count(top.number) == 0) {
            const DiscWalk::Page* at = walk.Find(open.back());
            open.pop_back();
            for (size_t b = 0; at != nullptr && b < at->presses.size(); ++b) {
                if (at->presses[b].page != 0 && seen.insert(at->presses[b].page).second) {
                    open.push_back(at->presses[b].page);
                }
            }
        }
        if (seen.count(top.number) == 0) {
            Fault("no press leads from menu page " + std::to_string(page.number) + " back to the top menu");
        }
    }
}

void CheckChapterPages(const DiscWalk::Walk& walk, int movieTitle, int chapters,
                       const std::vector<Rect>& places, const std::vector<Rect>& arrows) {
    const DiscWalk::Page& top = walk.pages.front();
    const DiscWalk::Outcome* entry = nullptr;
    for (const DiscWalk::Outcome& pressed : top.presses) {
        if (entry == nullptr && !Plays(pressed, movieTitle) && pressed.page != 0 &&
            pressed.page != top.number) {
            entry = &pressed;
        }
    }
    if (entry == nullptr || places.empty() || arrows.size() != 3) {
        Fault("no button of the top menu shows a chapter page");
        return;
    }
    if (entry->titles.empty()) {
        Fault("the top menu's chapter entry shows the chapter page without its transition");
    }
    const int perPage = static_cast<int>(places.size());
    const int pageCount = (chapters + perPage - 1) / perPage;
    int previousPage = 0;
    int number = entry->page;
    for (int k = 1; k <= pageCount && number != 0; ++k) {
        const std::string name =
            "chapter page " + std::to_string(k) + " (menu page " + std::to_string(number) + ")";
        const DiscWalk::Page* page = walk.Find(number);
        if (page == nullptr) {
            Fault(name + " is not walked");
            return;
        }
        const int first = perPage * (k - 1) + 1;
        const int shown = std::min(perPage, chapters - first + 1);
        std::vector<Rect> expected(places.begin(), places.begin() + shown);
        const size_t previous = expected.size();
        if (k > 1) {
            expected.push_back(arrows[1]);
        }
        const size_t next = expected.size();
        if (k < pageCount) {
            expected.push_back(arrows[2]);
        }
        const size_t up = expected.size();
        expected.push_back(arrows[0]);
        if (RectsOf(*page) != expected || page->presses.size() != expected.size()) {
            Fault(name + ": the buttons are " + Describe(RectsOf(*page)) +
                  " where the layout places them at " + Describe(expected));
            return;
        }
        for (int j = 0; j < shown; ++j) {
            const DiscWalk::Outcome& pressed = page->presses[static_cast<size_t>(j)];
            if (pressed.titles.empty() || pressed.titles.front() != std::pair{movieTitle, first + j}) {
                Fault(name + ": thumbnail " + std::to_string(j + 1) + " " + Played(pressed) +
                      ", not the movie from chapter " + std::to_string(first + j));
            }
        }
        const DiscWalk::Outcome& upward = page->presses[up];
        if (upward.page != top.number || upward.titles.empty() || Plays(upward, movieTitle)) {
            Fault(name + ": the top arrow " + Played(upward) + ", not a transition into the top menu");
        }
        if (k > 1 && page->presses[previous].page != previousPage) {
            Fault(name + ": the previous arrow " + Played(page->presses[previous]) + ", not chapter page " +
                  std::to_string(k - 1));
        }
        previousPage = number;
        number = 0;
        if (k < pageCount) {
            const DiscWalk::Outcome& onward = page->presses[next];
            number = onward.page != previousPage && !Plays(onward, movieTitle) ? onward.page : 0;
            if (number == 0) {
                Fault(name + ": the next arrow " + Played(onward) + ", not chapter page " +
                      std::to_string(k + 1));
            }
        }
    }
}

// A disc image written without its folder: UDF, and one title as long as the clip (with `menus`, one
// of its titles: the others are the theme's opening and link clips).
int CheckImageOnly(const std::string& image, const std::string& clip, bool menus) {
    if (!HasUdf(image)) {
        Fault(image + ": no UDF volume descriptor");
    }
    const std::vector<double> titles = TitleSeconds(image, nullptr);
    const double clipSeconds = ClipSeconds(clip);
    if (titles.empty()) {
        Fault(image + ": libdvdread cannot read the video manager or finds no title");
    } else if (menus) {
        const auto movie = std::find_if(titles.begin(), titles.end(), [&](double seconds) {
            return std::fabs(seconds - clipSeconds) <= 0.5;
        });
        if (clipSeconds < 0 || movie == titles.end()) {
            Fault("none of the " + std::to_string(titles.size()) + " titles plays as long as the clip (" +
                  std::to_string(clipSeconds) + " s)");
        }
    } else if (titles.size() != 1) {
        Fault("the disc has " + std::to_string(titles.size()) + " titles, not 1");
    } else if (clipSeconds < 0 || std::fabs(titles[0] - clipSeconds) > 0.5) {
        Fault("the title plays " + std::to_string(titles[0]) + " s, the clip lasts " +
              std::to_string(clipSeconds) + " s");
    }
    if (g_faults == 0) {
        std::printf("disc_tour_check: the image plays the clip as its title\n");
    }
    return g_faults == 0 ? 0 : 1;
}

// ----- a movie's title read as players read it -----

// The sound stream a DVD program stream's packet belongs to: its number and kind ("ac3", "dts",
// "lpcm", "mpeg"), as the title set's information names them.
struct SoundStream {
    int number = 0;
    std::string kind;
    bool operator<(const SoundStream& other) const {
        return number != other.number ? number < other.number : kind < other.kind;
    }
    bool operator==(const SoundStream& other) const { return number == other.number && kind == other.kind; }
};

std::string Describe(const std::set<SoundStream>& streams) {
    std::string text;
    for (const SoundStream& stream : streams) {
        text += (text.empty() ? "" : ", ") + std::to_string(stream.number) + " " + stream.kind;
    }
    return text.empty() ? "none" : text;
}

// The sound streams whose packets are in `blocks` (2048-byte packs of a DVD program stream).
std::set<SoundStream> CarriedSound(const std::string& blocks) {
    std::set<SoundStream> carried;
    const auto* bytes = reinterpret_cast<const uint8_t*>(blocks.data());
    for (size_t pack = 0; pack + DVD_VIDEO_LB_LEN <= blocks.size(); pack += DVD_VIDEO_LB_LEN) {
        const uint8_t* p = bytes + pack;
        if (p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] != 0xBA) {
            continue;
        }
        size_t at = 14 + (p[13] & 7);
        while (at + 6 <= DVD_VIDEO_LB_LEN && p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1) {
            const uint8_t id = p[at + 3];
            const size_t length = (static_cast<size_t>(p[at + 4]) << 8) | p[at + 5];
            if (id >= 0xC0 && id <= 0xC7) {
                carried.insert({id - 0xC0, "mpeg"});
            } else if (id == 0xBD && at + 9 <= DVD_VIDEO_LB_LEN) {
                const size_t payload = at + 9 + p[at + 8];
                const uint8_t sub = payload < DVD_VIDEO_LB_LEN ? p[payload] : 0;
                if (sub >= 0x80 && sub <= 0x87) {
                    carried.insert({sub - 0x80, "ac3"});
                } else if (sub >= 0x88 && sub <= 0x8F) {
                    carried.insert({sub - 0x88, "dts"});
                } else if (sub >= 0xA0 && sub <= 0xA7) {
                    carried.insert({sub - 0xA0, "lpcm"});
                }
            }
            at += 6 + length;
        }
    }
    return carried;
}

// The sound streams the title set declares for its titles.
std::set<SoundStream> DeclaredSound(const ifo_handle_t& vts) {
    static const char* const kKinds[8] = {"ac3", "?", "mpeg", "mpeg", "lpcm", "?", "dts", "?"};
    std::set<SoundStream> declared;
    for (int i = 0; i < vts.vtsi_mat->nr_of_vts_audio_streams && i < 8; ++i) {
        declared.insert({i, kKinds[vts.vtsi_mat->vts_audio_attr[i].audio_format & 7]});
    }
    return declared;
}

// The blocks of cells `first` to `last` (from 0) of a title's program chain.
std::string CellBlocks(dvd_reader_t* dvd, int titleSet, const pgc_t& pgc, int first, int last) {
    std::string blocks;
    dvd_file_t* file = DVDOpenFile(dvd, titleSet, DVD_READ_TITLE_VOBS);
    for (int c = first; file != nullptr && c <= last && c < pgc.nr_of_cells; ++c) {
        const cell_playback_t& cell = pgc.cell_playback[c];
        const size_t count = cell.last_sector - cell.first_sector + 1;
        const size_t at = blocks.size();
        blocks.resize(at + count * DVD_VIDEO_LB_LEN);
        const ssize_t got = DVDReadBlocks(file, static_cast<int>(cell.first_sector), count,
                                          reinterpret_cast<unsigned char*>(blocks.data() + at));
        blocks.resize(at + (got > 0 ? static_cast<size_t>(got) * DVD_VIDEO_LB_LEN : 0));
    }
    if (file != nullptr) {
        DVDCloseFile(file);
    }
    return blocks;
}

// The loudest sample of the first sound stream of a program stream, from 0 to 1; -1 without sound.
double SoundPeak(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return -1;
    }
    double peak = -1;
    const AVCodec* codec = nullptr;
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
                           ? av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0)
                           : -1;
    AVCodecContext* context = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (context != nullptr &&
        avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(context, codec, nullptr) >= 0) {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        const auto receive = [&] {
            while (avcodec_receive_frame(context, frame) >= 0) {
                const int channels = frame->ch_layout.nb_channels;
                const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format));
                for (int c = 0; c < (planar ? channels : 1); ++c) {
                    const int count = frame->nb_samples * (planar ? 1 : channels);
                    for (int i = 0; i < count; ++i) {
                        double value = 0;
                        switch (frame->format) {
                        case AV_SAMPLE_FMT_FLT:
                        case AV_SAMPLE_FMT_FLTP:
                            value = reinterpret_cast<const float*>(frame->extended_data[c])[i];
                            break;
                        case AV_SAMPLE_FMT_S16:
                        case AV_SAMPLE_FMT_S16P:
                            value = reinterpret_cast<const int16_t*>(frame->extended_data[c])[i] / 32768.0;
                            break;
                        default:
                            break;
                        }
                        peak = std::max(peak, std::fabs(value));
                    }
                }
                peak = std::max(peak, 0.0);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0) {
                receive();
            }
            av_packet_unref(packet);
        }
        if (avcodec_send_packet(context, nullptr) >= 0) {
            receive();
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return peak;
}

// What one chapter of the movie must be: its length, whether it sounds, and optionally the
// FFmpeg program's picture of its source `at` seconds in, scaled and placed as the disc shows it.
struct ChapterSpec {
    double seconds = 0;
    bool sound = true;
    std::string reference;
    double at = 0;
};

bool ParseChapter(const std::string& text, ChapterSpec& spec) {
    const std::vector<std::string> parts = SplitWords(text);
    if (parts.size() != 2 && parts.size() != 4) {
        return false;
    }
    spec.seconds = std::atof(parts[0].c_str());
    spec.sound = parts[1] == "sound";
    if (parts.size() == 4) {
        spec.reference = parts[2];
        spec.at = std::atof(parts[3].c_str());
    }
    return spec.seconds > 0 && (parts[1] == "sound" || parts[1] == "silent");
}

// The chapter's picture against the reference: the best match among the pictures around `at` (rate
// changes move a picture by one or two), above 20 dB; a stretched or misplaced picture stays below 16.
void CompareChapterPicture(const std::string& stream, double fps, const ChapterSpec& spec, size_t chapter) {
    int refWidth = 0;
    int refHeight = 0;
    std::vector<uint8_t> reference;
    if (!DecodePicture(spec.reference, 0, refWidth, refHeight, reference)) {
        Fault(spec.reference + ": the reference picture cannot be decoded");
        return;
    }
    const int middle = static_cast<int>(std::lround(spec.at * fps));
    double best = 0;
    std::vector<uint8_t> closest;
    for (int index = std::max(0, middle - 3); index <= middle + 3; ++index) {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> picture;
        if (DecodePicture(stream, index, width, height, picture) && width == refWidth &&
            height == refHeight && Psnr(picture, reference) > best) {
            best = Psnr(picture, reference);
            closest = std::move(picture);
        }
    }
    std::printf("chapter %zu: its picture at %.2f s against the FFmpeg program's: PSNR %.2f dB\n", chapter,
                spec.at, best);
    if (best <= 20.0) {
        // The disc's closest picture is kept beside the stream for a look.
        const std::string kept = stream.substr(0, stream.rfind('.')) + ".ppm";
        std::ofstream file(kept, std::ios::binary | std::ios::trunc);
        file << "P6\n" << refWidth << " " << refHeight << "\n255\n";
        file.write(reinterpret_cast<const char*>(closest.data()),
                   static_cast<std::streamsize>(closest.size()));
        Fault("chapter " + std::to_string(chapter) + ": the picture at " + std::to_string(spec.at) +
              " s is not the FFmpeg program's of its source (PSNR " + std::to_string(best) +
              " dB; the disc's " + "closest is " + kept + ")");
    }
}

// The opening titler of `title` (the first movie title), of `seconds`, white text over black as
// disc_tour makes it: the title's first picture is black; its 60th shows white text whose pixels are
// centred across the picture (within a tenth of its width); and from the end of the titler the
// clip's own pictures follow (its 16th against the title's picture after the titler, the best of
// the pictures around it above 20 dB).
void CheckOpeningTitler(const fs::path& out, const std::string& clip, int title, double seconds) {
    const std::string stream = (out / "opening-titler.vob").string();
    bool pal = false;
    dvd_reader_t* dvd = DVDOpen((out / "DVDVolume").string().c_str());
    ifo_handle_t* vmg = dvd ? ifoOpen(dvd, 0) : nullptr;
    if (vmg != nullptr) {
        const title_info_t& info = vmg->tt_srpt->title[title - 1];
        if (ifo_handle_t* vts = ifoOpen(dvd, info.title_set_nr)) {
            pal = vts->vtsi_mat->vts_video_attr.video_format == 1;
            const int pgcn = vts->vts_ptt_srpt->title[info.vts_ttn - 1].ptt[0].pgcn;
            const pgc_t& pgc = *vts->vts_pgcit->pgci_srp[pgcn - 1].pgc;
            const std::string blocks = CellBlocks(dvd, info.title_set_nr, pgc, 0, pgc.nr_of_cells - 1);
            std::ofstream file(stream, std::ios::binary | std::ios::trunc);
            file.write(blocks.data(), static_cast<std::streamsize>(blocks.size()));
            ifoClose(vts);
        }
        ifoClose(vmg);
    }
    if (dvd != nullptr) {
        DVDClose(dvd);
    }
    int width = 0;
    int height = 0;
    std::vector<uint8_t> first;
    std::vector<uint8_t> sixtieth;
    if (!DecodePicture(stream, 0, width, height, first) || !DecodePicture(stream, 59, width, height, sixtieth)) {
        Fault("title " + std::to_string(title) + ": the titler's pictures cannot be decoded");
        fs::remove(stream);
        return;
    }
    int brightest = 0;
    for (const uint8_t value : first) {
        brightest = std::max<int>(brightest, value);
    }
    long long white = 0;
    long long xSum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = &sixtieth[(static_cast<size_t>(y) * width + x) * 3];
            if (pixel[0] >= 200 && pixel[1] >= 200 && pixel[2] >= 200) {
                ++white;
                xSum += x;
            }
        }
    }
    const double centre = white > 0 ? static_cast<double>(xSum) / white : -1;
    std::printf("opening titler (title %d): picture 1 at most %d, picture 60 %lld white pixels centred at x "
                "%.1f of %d\n",
                title, brightest, white, centre, width);
    if (brightest > 40) {
        Fault("title " + std::to_string(title) + ": the titler's first picture is not black (a value of " +
              std::to_string(brightest) + ")");
    }
    if (white < 200 || std::fabs(centre - width / 2.0) > width / 10.0) {
        Fault("title " + std::to_string(title) + ": the titler's 60th picture shows no white text centred "
              "across it (" + std::to_string(white) + " white pixels centred at x " + std::to_string(centre) +
              ")");
    }
    ChapterSpec movie;
    movie.reference = (out / "opening-titler-clip.ppm").string();
    const double fps = pal ? 25.0 : 30000.0 / 1001.0;
    const int clipPicture = 15;
    int clipWidth = 0;
    int clipHeight = 0;
    std::vector<uint8_t> reference;
    if (!DecodePicture(clip, clipPicture, clipWidth, clipHeight, reference)) {
        Fault(clip + ": its picture " + std::to_string(clipPicture + 1) + " cannot be decoded");
    } else {
        {
            std::ofstream file(movie.reference, std::ios::binary | std::ios::trunc);
            file << "P6\n" << clipWidth << " " << clipHeight << "\n255\n";
            file.write(reinterpret_cast<const char*>(reference.data()),
                       static_cast<std::streamsize>(reference.size()));
        }
        movie.at = seconds + clipPicture / fps;
        CompareChapterPicture(stream, fps, movie, 1);
        fs::remove(movie.reference);
    }
    fs::remove(stream);
}

// disc_tour_check --movie OUT ASPECT CHAPTER...: every title carries exactly the sound streams its
// title set declares; the disc's first chapters, one per CHAPTER in title order, are the movie's: each
// has the picture aspect ASPECT ("4:3" or "16:9") and the length, sound and picture its CHAPTER says
// ("SECONDS,sound|silent[,REFERENCE.png,AT]").
// What first play must play before the menus: a title of `seconds`, whose pictures `pictures` (from
// 1) show one colour each ("white" or "black"), with sound.
struct OpeningWanted {
    double seconds = 0;
    std::vector<std::pair<int, std::string>> pictures;
};

// "SECONDS,COLOUR@PICTURE,...".
bool ParseOpening(const std::string& text, OpeningWanted& wanted) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');) {
        parts.push_back(part);
    }
    if (parts.empty()) {
        return false;
    }
    wanted.seconds = std::atof(parts[0].c_str());
    for (size_t i = 1; i < parts.size(); ++i) {
        const size_t at = parts[i].find('@');
        const std::string colour = parts[i].substr(0, at);
        const int picture = at == std::string::npos ? 0 : std::atoi(parts[i].c_str() + at + 1);
        if (picture < 1 || (colour != "white" && colour != "black")) {
            return false;
        }
        wanted.pictures.emplace_back(picture, colour);
    }
    return wanted.seconds > 0;
}

void CheckOpening(const fs::path& out, const DiscWalk::Walk& walk, const OpeningWanted& wanted) {
    if (walk.opening.titles.empty()) {
        Fault("first play plays no title before the menus");
        return;
    }
    const int played = walk.opening.titles.front().first;
    const fs::path volume = out / "DVDVolume";
    dvd_reader_t* dvd = DVDOpen(volume.string().c_str());
    ifo_handle_t* vmg = dvd ? ifoOpen(dvd, 0) : nullptr;
    ifo_handle_t* vts = nullptr;
    if (vmg != nullptr && played >= 1 && played <= vmg->tt_srpt->nr_of_srpts) {
        vts = ifoOpen(dvd, vmg->tt_srpt->title[played - 1].title_set_nr);
    }
    if (vts == nullptr) {
        Fault("the opening title " + std::to_string(played) + " cannot be read");
    } else {
        const title_info_t& title = vmg->tt_srpt->title[played - 1];
        const pgc_t& pgc = *vts->vts_pgcit->pgci_srp[vts->vts_ptt_srpt->title[title.vts_ttn - 1].ptt[0].pgcn - 1].pgc;
        const double seconds = PlaybackSeconds(pgc.playback_time);
        const std::string stream = (out / "opening.vob").string();
        {
            const std::string blocks = CellBlocks(dvd, title.title_set_nr, pgc, 0, pgc.nr_of_cells - 1);
            std::ofstream file(stream, std::ios::binary | std::ios::trunc);
            file.write(blocks.data(), static_cast<std::streamsize>(blocks.size()));
        }
        const double peak = SoundPeak(stream);
        std::printf("opening: title %d, %.3f s, sound peak %.4f\n", played, seconds, peak);
        if (std::fabs(seconds - wanted.seconds) > 0.2) {
            Fault("the opening plays " + std::to_string(seconds) + " s, not " + std::to_string(wanted.seconds));
        }
        if (peak < 0.05) {
            Fault("the opening is silent");
        }
        for (const auto& [picture, colour] : wanted.pictures) {
            int width = 0;
            int height = 0;
            std::vector<uint8_t> rgb;
            if (!DecodePicture(stream, picture - 1, width, height, rgb)) {
                Fault("the opening has no picture " + std::to_string(picture));
                continue;
            }
            double sum = 0;
            for (uint8_t value : rgb) {
                sum += value;
            }
            const double mean = rgb.empty() ? 0 : sum / static_cast<double>(rgb.size());
            std::printf("opening picture %d: mean %.1f\n", picture, mean);
            if (colour == "white" ? mean < 235 : mean > 20) {
                Fault("the opening's picture " + std::to_string(picture) + " is not " + colour + " (mean " +
                      std::to_string(mean) + ")");
            }
        }
        fs::remove(stream);
        ifoClose(vts);
    }
    if (vmg != nullptr) {
        ifoClose(vmg);
    }
    if (dvd != nullptr) {
        DVDClose(dvd);
    }
}

// The image folder `volume` opened with libdvdread and its video manager read; null (said as a fault,
// nothing left open) when it cannot be.
ifo_handle_t* OpenVideoManager(const fs::path& volume, dvd_reader_t*& dvd) {
    dvd = DVDOpen(volume.string().c_str());
    ifo_handle_t* vmg = dvd ? ifoOpen(dvd, 0) : nullptr;
    if (vmg == nullptr) {
        Fault(volume.string() + ": libdvdread cannot read the video manager");
        if (dvd != nullptr) {
            DVDClose(dvd);
            dvd = nullptr;
        }
    }
    return vmg;
}

int CheckMovie(const fs::path& out, const std::string& aspect, const std::vector<ChapterSpec>& chapters) {
    const fs::path volume = out / "DVDVolume";
    dvd_reader_t* dvd = nullptr;
    ifo_handle_t* vmg = OpenVideoManager(volume, dvd);
    if (vmg == nullptr) {
        return 1;
    }
    // The movie's chapters are the disc's first ones, in title order: a movie of several sources may
    // take several titles (the authoring starts a title where a source's format changes).
    struct Place {
        int title;
        int part;
    };
    std::vector<Place> places;
    for (int t = 0; t < vmg->tt_srpt->nr_of_srpts; ++t) {
        const title_info_t& title = vmg->tt_srpt->title[t];
        ifo_handle_t* vts = ifoOpen(dvd, title.title_set_nr);
        if (vts == nullptr) {
            Fault("title " + std::to_string(t + 1) + ": its title set cannot be read");
            continue;
        }
        const int pgcn = vts->vts_ptt_srpt->title[title.vts_ttn - 1].ptt[0].pgcn;
        const pgc_t& pgc = *vts->vts_pgcit->pgci_srp[pgcn - 1].pgc;
        const std::set<SoundStream> declared = DeclaredSound(*vts);
        const std::set<SoundStream> carried =
            CarriedSound(CellBlocks(dvd, title.title_set_nr, pgc, 0, pgc.nr_of_cells - 1));
        std::printf("title %d: %.3f s, %d chapters, sound streams declared: %s; carried: %s\n", t + 1,
                    PlaybackSeconds(pgc.playback_time), title.nr_of_ptts, Describe(declared).c_str(),
                    Describe(carried).c_str());
        if (declared != carried) {
            Fault("title " + std::to_string(t + 1) + " declares the sound streams " + Describe(declared) +
                  " and carries " + Describe(carried));
        }
        for (int part = 0; part < title.nr_of_ptts; ++part) {
            places.push_back({t + 1, part});
        }
        ifoClose(vts);
    }
    if (places.size() < chapters.size()) {
        Fault("the disc has " + std::to_string(places.size()) + " chapters, fewer than the movie's " +
              std::to_string(chapters.size()));
    }
    for (size_t c = 0; c < chapters.size() && c < places.size(); ++c) {
        const title_info_t& title = vmg->tt_srpt->title[places[c].title - 1];
        ifo_handle_t* vts = ifoOpen(dvd, title.title_set_nr);
        if (vts == nullptr) {
            continue;
        }
        const char* shown = vts->vtsi_mat->vts_video_attr.display_aspect_ratio == 3 ? "16:9" : "4:3";
        const bool pal = vts->vtsi_mat->vts_video_attr.video_format == 1;
        const double fps = pal ? 25.0 : 30000.0 / 1001.0;
        const ptt_info_t& part = vts->vts_ptt_srpt->title[title.vts_ttn - 1].ptt[places[c].part];
        const pgc_t& pgc = *vts->vts_pgcit->pgci_srp[part.pgcn - 1].pgc;
        const int program = part.pgn;
        const int first = pgc.program_map[program - 1] - 1;
        const int last = program < pgc.nr_of_programs ? pgc.program_map[program] - 2 : pgc.nr_of_cells - 1;
        double seconds = 0;
        for (int cell = first; cell <= last; ++cell) {
            seconds += PlaybackSeconds(pgc.cell_playback[cell].playback_time);
        }
        const std::string stream = (out / ("chapter-" + std::to_string(c + 1) + ".vob")).string();
        {
            const std::string blocks = CellBlocks(dvd, title.title_set_nr, pgc, first, last);
            std::ofstream file(stream, std::ios::binary | std::ios::trunc);
            file.write(blocks.data(), static_cast<std::streamsize>(blocks.size()));
        }
        const double peak = SoundPeak(stream);
        std::printf("chapter %zu (title %d, %s %s): %.3f s (its source %.3f s), sound peak %.4f\n", c + 1,
                    places[c].title, pal ? "PAL" : "NTSC", shown, seconds, chapters[c].seconds, peak);
        if (aspect != shown) {
            Fault("chapter " + std::to_string(c + 1) + " is " + shown + ", not " + aspect);
        }
        if (std::fabs(seconds - chapters[c].seconds) > 0.5) {
            Fault("chapter " + std::to_string(c + 1) + " plays " + std::to_string(seconds) +
                  " s, its source " + std::to_string(chapters[c].seconds) + " s");
        }
        if (peak < 0) {
            Fault("chapter " + std::to_string(c + 1) + " has no sound stream");
        } else if (chapters[c].sound && peak < 0.05) {
            Fault("chapter " + std::to_string(c + 1) + " is silent; its source sounds");
        } else if (!chapters[c].sound && peak > 0.001) {
            Fault("chapter " + std::to_string(c + 1) + " sounds; its source has no sound");
        }
        if (!chapters[c].reference.empty()) {
            CompareChapterPicture(stream, fps, chapters[c], c + 1);
        }
        fs::remove(stream);
        ifoClose(vts);
    }
    ifoClose(vmg);
    DVDClose(dvd);
    return g_faults == 0 ? 0 : 1;
}

// ----- a title's chapter starts -----

// The start of each chapter of title `title` (from 1) in seconds, as its program chain plays them: the
// cells before the chapter's program; empty when the title cannot be read.
std::vector<double> ChapterStarts(dvd_reader_t* dvd, const ifo_handle_t& vmg, int title) {
    std::vector<double> starts;
    const title_info_t& info = vmg.tt_srpt->title[title - 1];
    ifo_handle_t* vts = ifoOpen(dvd, info.title_set_nr);
    if (vts == nullptr) {
        return starts;
    }
    const vts_ptt_srpt_t& parts = *vts->vts_ptt_srpt;
    double before = 0; // the earlier program chains of the title
    int pgcn = 0;
    for (int part = 0; part < info.nr_of_ptts; ++part) {
        const ptt_info_t& ptt = parts.title[info.vts_ttn - 1].ptt[part];
        if (pgcn != 0 && ptt.pgcn != pgcn) {
            before += PlaybackSeconds(vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time);
        }
        pgcn = ptt.pgcn;
        const pgc_t& pgc = *vts->vts_pgcit->pgci_srp[pgcn - 1].pgc;
        double seconds = before;
        for (int cell = 0; cell < pgc.program_map[ptt.pgn - 1] - 1; ++cell) {
            seconds += PlaybackSeconds(pgc.cell_playback[cell].playback_time);
        }
        starts.push_back(seconds);
    }
    ifoClose(vts);
    return starts;
}

// The title that plays as long as `clip` (within 0.5 s) has exactly the chapters `wanted`, each
// starting within 0.6 s of its time there (a chapter starts on a picture group's first picture).
int CheckChapterStarts(const fs::path& out, const std::string& clip, const std::vector<double>& wanted) {
    const fs::path volume = out / "DVDVolume";
    const double clipSeconds = ClipSeconds(clip);
    dvd_reader_t* dvd = nullptr;
    ifo_handle_t* vmg = OpenVideoManager(volume, dvd);
    if (vmg == nullptr) {
        return 1;
    }
    const std::vector<double> titles = TitleSeconds(volume.string(), nullptr);
    int movieTitle = 0;
    for (size_t t = 0; t < titles.size() && movieTitle == 0; ++t) {
        if (clipSeconds > 0 && std::fabs(titles[t] - clipSeconds) <= 0.5) {
            movieTitle = static_cast<int>(t + 1);
        }
    }
    if (movieTitle == 0) {
        Fault("no title plays the clip's " + std::to_string(clipSeconds) + " s");
    } else {
        const std::vector<double> starts = ChapterStarts(dvd, *vmg, movieTitle);
        std::string shown;
        for (const double start : starts) {
            shown += " " + std::to_string(start);
        }
        std::printf("title %d: %.3f s, chapters starting at%s s\n", movieTitle, titles[movieTitle - 1],
                    shown.c_str());
        if (starts.size() != wanted.size()) {
            Fault("title " + std::to_string(movieTitle) + " has " + std::to_string(starts.size()) +
                  " chapters, not " + std::to_string(wanted.size()));
        }
        for (size_t c = 0; c < starts.size() && c < wanted.size(); ++c) {
            if (std::fabs(starts[c] - wanted[c]) > 0.6) {
                Fault("chapter " + std::to_string(c + 1) + " starts at " + std::to_string(starts[c]) + " s, not " +
                      std::to_string(wanted[c]) + " s");
            }
        }
    }
    ifoClose(vmg);
    DVDClose(dvd);
    if (g_faults == 0) {
        std::printf("disc_tour_check: the title's chapters start where they should\n");
    }
    return g_faults == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: disc_tour_check OUT CLIP [--still PNG] [--still-frame N] [--buttons x,y,w,h;...] "
            "[--links title|menu,...]\n"
            "                       [--chapters N --chapter-places x,y,w,h;... --arrows TOP;PREVIOUS;NEXT]\n"
            "                       [--title-chapters N] [--menu-differs-from OTHER-OUT]\n"
            "                       [--opening SECONDS,white|black@PICTURE,...]\n"
            "       disc_tour_check --image IMAGE CLIP [--menus]\n"
            "       disc_tour_check --movie OUT 4:3|16:9 SECONDS,sound|silent[,REFERENCE.png,AT]...\n"
            "       disc_tour_check --chapter-starts OUT CLIP SECONDS,...\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--image") == 0) {
        const bool menus = argc == 5 && std::strcmp(argv[4], "--menus") == 0;
        return argc == 4 || menus ? CheckImageOnly(argv[2], argv[3], menus) : 2;
    }
    if (std::strcmp(argv[1], "--chapter-starts") == 0) {
        if (argc != 5) {
            return 2;
        }
        std::vector<double> starts;
        std::stringstream list(argv[4]);
        for (std::string item; std::getline(list, item, ',');) {
            char* end = nullptr;
            starts.push_back(std::strtod(item.c_str(), &end));
            if (end == item.c_str() || *end != '\0') {
                std::fprintf(stderr, "disc_tour_check: %s: not SECONDS,...\n", argv[4]);
                return 2;
            }
        }
        return CheckChapterStarts(argv[2], argv[3], starts);
    }
    if (std::strcmp(argv[1], "--movie") == 0) {
        std::vector<ChapterSpec> chapters;
        for (int i = 4; i < argc; ++i) {
            ChapterSpec chapter;
            if (!ParseChapter(argv[i], chapter)) {
                std::fprintf(stderr, "disc_tour_check: %s: not SECONDS,sound|silent[,REFERENCE.png,AT]\n",
                             argv[i]);
                return 2;
            }
            chapters.push_back(chapter);
        }
        return argc >= 5 ? CheckMovie(argv[2], argv[3], chapters) : 2;
    }
    const fs::path out = argv[1];
    const std::string clip = argv[2];
    std::string still;
    int stillFrame = 1;
    std::vector<Rect> expectedButtons;
    std::vector<std::string> expectedLinks;
    int chapters = 0;
    std::vector<Rect> chapterPlaces;
    std::vector<Rect> arrowPlaces;
    int titleChapters = 0;
    fs::path differentFrom;
    int wantedTitles = 1;
    std::vector<Rect> folderPlaces;
    std::vector<Rect> folderSubs;
    double titlerSeconds = 0;
    std::optional<OpeningWanted> opening;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--still") == 0) {
            still = argv[i + 1];
        } else if (std::strcmp(argv[i], "--still-frame") == 0) {
            stillFrame = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--buttons") == 0) {
            expectedButtons = ParseRects(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--links") == 0) {
            expectedLinks = SplitWords(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--chapters") == 0) {
            chapters = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--chapter-places") == 0) {
            chapterPlaces = ParseRects(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--arrows") == 0) {
            arrowPlaces = ParseRects(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--title-chapters") == 0) {
            titleChapters = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--menu-differs-from") == 0) {
            differentFrom = argv[i + 1];
        } else if (std::strcmp(argv[i], "--movie-titles") == 0) {
            wantedTitles = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--folder-places") == 0) {
            folderPlaces = ParseRects(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--opening") == 0) {
            OpeningWanted wanted;
            if (!ParseOpening(argv[i + 1], wanted)) {
                std::fprintf(stderr, "disc_tour_check: %s: not SECONDS,white|black@PICTURE,...\n", argv[i + 1]);
                return 2;
            }
            opening = wanted;
        } else if (std::strcmp(argv[i], "--folder-subs") == 0) {
            folderSubs = ParseRects(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--opening-titler") == 0) {
            titlerSeconds = std::max(0.0, std::atof(argv[i + 1]));
        }
    }
    const fs::path volume = out / "DVDVolume";
    const std::string image = (out / "disc.iso").string();

    // The folder: one title as long as the clip (the others are the theme's clips), and menus.
    int titleSets = 0;
    const std::vector<double> titles = TitleSeconds(volume.string(), &titleSets);
    const double clipSeconds = ClipSeconds(clip);
    int movieTitle = 0;
    std::vector<int> movieTitles;
    std::string lengths;
    for (size_t t = 0; t < titles.size(); ++t) {
        lengths += " " + std::to_string(titles[t]);
        // The first movie title also plays the opening titler.
        const double expected = clipSeconds + (movieTitles.empty() ? titlerSeconds : 0.0);
        if (clipSeconds > 0 && std::fabs(titles[t] - expected) <= 0.5) {
            movieTitles.push_back(static_cast<int>(t + 1));
            if (wantedTitles > 1) {
                movieTitle = movieTitle != 0 ? movieTitle : static_cast<int>(t + 1);
                continue;
            }
            if (movieTitle != 0) {
                Fault("titles " + std::to_string(movieTitle) + " and " + std::to_string(t + 1) +
                      " both last the clip's " + std::to_string(clipSeconds) + " s");
            }
            movieTitle = static_cast<int>(t + 1);
        }
    }
    if (titles.empty()) {
        Fault(volume.string() + ": libdvdread cannot read the video manager or finds no title");
    } else if (movieTitle == 0) {
        Fault("no title plays the clip's " + std::to_string(clipSeconds) + " s; the titles play" + lengths +
              " s");
    }
    if (wantedTitles > 1 && static_cast<int>(movieTitles.size()) != wantedTitles) {
        Fault(std::to_string(movieTitles.size()) + " titles last the clip's " + std::to_string(clipSeconds) +
              " s, not " + std::to_string(wantedTitles) + "; the titles play" + lengths + " s");
    }
    if (titleChapters > 0 && movieTitle != 0 && TitleChapters(volume.string(), movieTitle) != titleChapters) {
        Fault("title " + std::to_string(movieTitle) + " has " +
              std::to_string(TitleChapters(volume.string(), movieTitle)) + " chapters, not " +
              std::to_string(titleChapters));
    }
    if (titlerSeconds > 0 && movieTitle != 0) {
        CheckOpeningTitler(out, clip, movieTitle, titlerSeconds);
    }
    if (!titles.empty() && !HasMenus(volume.string(), titleSets)) {
        Fault(volume.string() + ": no title set has menus");
    }

    // From first play, as a person with a remote: the opening, then a menu with buttons; every button
    // of every page shown, and the arrow keys on each.
    const DiscWalk::Walk walk = DiscWalk::WalkDisc(volume.string());
    PrintWalk(walk);
    for (const std::string& fault : DiscWalk::Faults(volume.string(), walk)) {
        Fault(fault);
    }
    if (opening) {
        CheckOpening(out, walk, *opening);
    }
    if (walk.pages.empty()) {
        Fault("no menu with buttons is shown from first play");
    } else {
        CheckTopPage(walk.pages.front(), movieTitle, expectedButtons, expectedLinks);
        if (!folderPlaces.empty()) {
            CheckFolderPage(walk, movieTitles, std::max(chapters, 1), folderPlaces, folderSubs, arrowPlaces,
                            titlerSeconds > 0 ? 1 : 0);
        } else if (chapters > 0) {
            CheckChapterPages(walk, movieTitle, chapters, chapterPlaces, arrowPlaces);
        }
        if (!still.empty()) {
            ComparePicture(out, still, stillFrame);
        }
        if (!differentFrom.empty()) {
            CompareMenus(out, differentFrom, stillFrame);
        }
    }

    // The disc image: UDF, the same titles, the same bytes.
    if (!HasUdf(image)) {
        Fault(image + ": no UDF volume descriptor");
    }
    const std::vector<double> imageTitles = TitleSeconds(image, nullptr);
    if (imageTitles.empty() || imageTitles != titles) {
        Fault(image + ": libdvdread does not find the folder's titles on the image");
    }
    CompareImageFiles(volume, image, titleSets);
    if (g_faults == 0) {
        std::printf("disc_tour_check: the folder and the image play as made\n");
    }
    return g_faults == 0 ? 0 : 1;
}
