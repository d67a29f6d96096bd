// Reads what disc_tour made the way players and disc readers do: the image folder with libdvdread and
// libdvdnav, the menu's picture with FFmpeg's decoders, the disc image's UDF volume with libdvdread.
//
// Usage: disc_tour_check OUT CLIP [--still PNG] [--still-frame N] [--buttons x,y,w,h;...]
//                        [--links title|menu,...]
// The movie's title is the one as long as CLIP; the others are the theme's opening and link clips.
// From first play the opening plays into the top menu, whose buttons must fill the first of the given
// rectangles (the layout's button places) and lead, in order, to the movie's title or to another menu page;
// the top menu's picture N (its first is 1) must match the theme's still PNG above 30 dB.
// disc_tour_check --image IMAGE CLIP reads a disc image written without its folder (disc_flow_tour's):
// UDF, and one title as long as CLIP. Prints one line per fault and exits 1 when there is any.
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

// Seconds of a clip as FFmpeg reads it; negative when it cannot be read.
double ClipSeconds(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return -1;
    }
    double seconds = -1;
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration > 0) {
        seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    avformat_close_input(&format);
    return seconds;
}

int Bcd(uint8_t value) {
    return (value >> 4) * 10 + (value & 0x0F);
}

double PlaybackSeconds(const dvd_time_t& time) {
    const double rate = (time.frame_u & 0xC0) == 0xC0 ? 30000.0 / 1001.0 : 25.0;
    return Bcd(time.hour) * 3600.0 + Bcd(time.minute) * 60.0 + Bcd(time.second) + Bcd(time.frame_u & 0x3F) / rate;
}

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const Rect& other) const {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
};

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

// What a player sees from first play: the titles that play before the first menu with buttons (the
// opening), that menu's buttons and program-stream blocks, and where pressing button `press` of it
// leads (0: none pressed). Titles other than `movieTitle` on the way (link clips) are played through.
struct Playthrough {
    std::vector<int> titlesBefore;
    bool menuShown = false;
    std::vector<Rect> buttons;
    std::string menuBlocks; // the menu's first blocks, as the player reads them
    int titlePlayed = 0;    // `movieTitle` when the press plays it
    bool otherMenu = false; // the press led to another menu page
};

constexpr size_t kMenuBlocks = 1500; // about two seconds of a menu at the DVD's rate

// The VOB a menu page's pictures come from: each page is a program of its own.
int MenuVob(dvdnav_t* nav) {
    const dsi_t* dsi = dvdnav_get_current_nav_dsi(nav);
    return dsi != nullptr ? dsi->dsi_gi.vobu_vob_idn : -1;
}

Playthrough Play(const std::string& folder, int press, int movieTitle) {
    Playthrough seen;
    dvdnav_t* nav = nullptr;
    if (dvdnav_open(&nav, folder.c_str()) != DVDNAV_STATUS_OK) {
        return seen;
    }
    uint8_t block[DVD_VIDEO_LB_LEN];
    bool pressed = false;
    bool collecting = false;
    int menuVob = -1;
    for (int i = 0; i < 2000000; ++i) {
        int32_t event = 0;
        int32_t length = 0;
        if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP) {
            break;
        }
        const bool inMenu = dvdnav_is_domain_vtsm(nav) || dvdnav_is_domain_vmgm(nav);
        if (event == DVDNAV_BLOCK_OK && collecting) {
            seen.menuBlocks.append(reinterpret_cast<const char*>(block), DVD_VIDEO_LB_LEN);
            if (!inMenu || seen.menuBlocks.size() >= kMenuBlocks * DVD_VIDEO_LB_LEN) {
                collecting = false;
                if (press == 0) {
                    break;
                }
            }
        } else if (event == DVDNAV_STILL_FRAME) {
            dvdnav_still_skip(nav);
        } else if (event == DVDNAV_WAIT) {
            dvdnav_wait_skip(nav);
        } else if (event == DVDNAV_CELL_CHANGE && !inMenu) {
            int32_t title = 0;
            int32_t part = 0;
            if (dvdnav_current_title_info(nav, &title, &part) != DVDNAV_STATUS_OK || title <= 0) {
                continue;
            }
            if (pressed && title == movieTitle) {
                seen.titlePlayed = title;
                break;
            }
            if (!seen.menuShown && (seen.titlesBefore.empty() || seen.titlesBefore.back() != title)) {
                seen.titlesBefore.push_back(title);
                if (title == movieTitle) {
                    break; // the movie itself plays before any menu
                }
            }
        } else if (event == DVDNAV_NAV_PACKET && inMenu) {
            pci_t* pci = dvdnav_get_current_nav_pci(nav);
            if (pci == nullptr || pci->hli.hl_gi.btn_ns == 0) {
                continue;
            }
            if (!seen.menuShown) {
                seen.menuShown = true;
                menuVob = MenuVob(nav);
                collecting = true;
                for (int b = 0; b < pci->hli.hl_gi.btn_ns; ++b) {
                    const btni_t& button = pci->hli.btnit[b];
                    seen.buttons.push_back({static_cast<int>(button.x_start), static_cast<int>(button.y_start),
                                            static_cast<int>(button.x_end - button.x_start + 1),
                                            static_cast<int>(button.y_end - button.y_start + 1)});
                }
            } else if (press != 0 && !pressed && !collecting) {
                pressed = true;
                dvdnav_button_select_and_activate(nav, pci, press);
            } else if (pressed && MenuVob(nav) != menuVob) {
                // Another page's buttons: the press led to a menu, not to the movie.
                seen.otherMenu = true;
                break;
            }
        }
    }
    dvdnav_close(nav);
    return seen;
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
        if (context != nullptr && avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 &&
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
        std::vector<Part> parts = {{DVD_READ_INFO_FILE, {std::string(base) + (set == 0 ? ".IFO" : "_0.IFO")}},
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
                const ssize_t got =
                    blocks > 0 ? DVDReadBlocks(file, 0, static_cast<size_t>(blocks), reinterpret_cast<unsigned char*>(read.data())) : 0;
                read.resize(got > 0 ? static_cast<size_t>(got) * DVD_VIDEO_LB_LEN : 0);
            }
            DVDCloseFile(file);
            // An information file reads in whole blocks: compare its own length.
            if (read.size() > expected.size() && part.domain != DVD_READ_TITLE_VOBS && part.domain != DVD_READ_MENU_VOBS) {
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
    for (int s = 16; s < 32 && in.seekg(static_cast<std::streamoff>(s) * 2048) && in.read(sector, sizeof sector); ++s) {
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
void ComparePicture(const fs::path& out, const std::string& blocks, const std::string& still,
                    int stillFrame) {
    const std::string menuStream = (out / "top-menu.vob").string();
    {
        std::ofstream file(menuStream, std::ios::binary | std::ios::trunc);
        file.write(blocks.data(), static_cast<std::streamsize>(blocks.size()));
    }
    int width = 0;
    int height = 0;
    int refWidth = 0;
    int refHeight = 0;
    std::vector<uint8_t> menu;
    std::vector<uint8_t> reference;
    if (!DecodePicture(menuStream, stillFrame - 1, width, height, menu) ||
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
    fs::remove(menuStream);
}

// A disc image written without its folder: UDF, and one title as long as the clip.
int CheckImageOnly(const std::string& image, const std::string& clip) {
    if (!HasUdf(image)) {
        Fault(image + ": no UDF volume descriptor");
    }
    const std::vector<double> titles = TitleSeconds(image, nullptr);
    const double clipSeconds = ClipSeconds(clip);
    if (titles.empty()) {
        Fault(image + ": libdvdread cannot read the video manager or finds no title");
    } else if (titles.size() != 1) {
        Fault("the disc has " + std::to_string(titles.size()) + " titles, not 1");
    } else if (clipSeconds < 0 || std::fabs(titles[0] - clipSeconds) > 0.5) {
        Fault("the title plays " + std::to_string(titles[0]) + " s, the clip lasts " + std::to_string(clipSeconds) +
              " s");
    }
    if (g_faults == 0) {
        std::printf("disc_tour_check: the image plays the clip as its title\n");
    }
    return g_faults == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr, "usage: disc_tour_check OUT CLIP [--still PNG] [--still-frame N] [--buttons x,y,w,h;...] "
                    "[--links title|menu,...]\n"
                    "       disc_tour_check --image IMAGE CLIP\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--image") == 0) {
        return argc == 4 ? CheckImageOnly(argv[2], argv[3]) : 2;
    }
    const fs::path out = argv[1];
    const std::string clip = argv[2];
    std::string still;
    int stillFrame = 1;
    std::vector<Rect> expectedButtons;
    std::vector<std::string> expectedLinks;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--still") == 0) {
            still = argv[i + 1];
        } else if (std::strcmp(argv[i], "--still-frame") == 0) {
            stillFrame = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--buttons") == 0) {
            expectedButtons = ParseRects(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--links") == 0) {
            expectedLinks = SplitWords(argv[i + 1]);
        }
    }
    const fs::path volume = out / "DVDVolume";
    const std::string image = (out / "disc.iso").string();

    // The folder: one title as long as the clip (the others are the theme's clips), and menus.
    int titleSets = 0;
    const std::vector<double> titles = TitleSeconds(volume.string(), &titleSets);
    const double clipSeconds = ClipSeconds(clip);
    int movieTitle = 0;
    std::string lengths;
    for (size_t t = 0; t < titles.size(); ++t) {
        lengths += " " + std::to_string(titles[t]);
        if (clipSeconds > 0 && std::fabs(titles[t] - clipSeconds) <= 0.5) {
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
    if (!titles.empty() && !HasMenus(volume.string(), titleSets)) {
        Fault(volume.string() + ": no title set has menus");
    }

    // From first play: the opening, then a menu with buttons; each button leads where it links.
    const Playthrough first = Play(volume.string(), 0, movieTitle);
    if (!first.menuShown) {
        Fault("no menu with buttons is shown from first play");
    } else {
        // The layout's rectangles are the page's button places; a menu with fewer buttons fills the
        // first of them.
        if (!expectedButtons.empty() &&
            (first.buttons.size() > expectedButtons.size() ||
             !std::equal(first.buttons.begin(), first.buttons.end(), expectedButtons.begin()))) {
            Fault("the menu's buttons are " + Describe(first.buttons) + " where the layout places them at " +
                  Describe(expectedButtons));
        }
        bool titlePlays = false;
        for (size_t b = 1; b <= first.buttons.size(); ++b) {
            const Playthrough pressed = Play(volume.string(), static_cast<int>(b), movieTitle);
            const std::string where = pressed.titlePlayed != 0 ? "title"
                                      : pressed.otherMenu      ? "menu"
                                                               : "nowhere";
            titlePlays = titlePlays || pressed.titlePlayed == movieTitle;
            if (where == "nowhere") {
                Fault("button " + std::to_string(b) + " leads nowhere");
            } else if (b <= expectedLinks.size() && expectedLinks[b - 1] != where) {
                Fault("button " + std::to_string(b) + " leads to a " + where + ", not to a " +
                      expectedLinks[b - 1]);
            }
        }
        if (!titlePlays) {
            Fault("no button of the first menu plays the movie's title");
        }
        if (!expectedLinks.empty() && expectedLinks.size() != first.buttons.size()) {
            Fault("the menu has " + std::to_string(first.buttons.size()) + " buttons, not " +
                  std::to_string(expectedLinks.size()));
        }
        if (!still.empty()) {
            ComparePicture(out, first.menuBlocks, still, stillFrame);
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
