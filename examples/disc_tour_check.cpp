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
// UDF, and one title as long as CLIP. disc_tour_check --movie OUT ASPECT CHAPTER... reads the chapters
// of a movie of one or more sources (one chapter each, the disc's first): every title carries exactly
// the sound streams its title set declares, and each chapter has the movie's picture aspect and its
// source's length, sound and picture (against the FFmpeg program's picture of the source). Prints one
// line per fault and exits 1 when there is any.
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

// disc_tour_check --movie OUT ASPECT CHAPTER...: every title carries exactly the sound streams its
// title set declares; the disc's first chapters, one per CHAPTER in title order, are the movie's: each
// has the picture aspect ASPECT ("4:3" or "16:9") and the length, sound and picture its CHAPTER says
// ("SECONDS,sound|silent[,REFERENCE.png,AT]").
int CheckMovie(const fs::path& out, const std::string& aspect, const std::vector<ChapterSpec>& chapters) {
    const fs::path volume = out / "DVDVolume";
    dvd_reader_t* dvd = DVDOpen(volume.string().c_str());
    ifo_handle_t* vmg = dvd ? ifoOpen(dvd, 0) : nullptr;
    if (vmg == nullptr) {
        Fault(volume.string() + ": libdvdread cannot read the video manager");
        if (dvd != nullptr) {
            DVDClose(dvd);
        }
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

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: disc_tour_check OUT CLIP [--still PNG] [--still-frame N] [--buttons x,y,w,h;...] "
            "[--links title|menu,...]\n"
            "       disc_tour_check --image IMAGE CLIP\n"
            "       disc_tour_check --movie OUT 4:3|16:9 SECONDS,sound|silent[,REFERENCE.png,AT]...\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--image") == 0) {
        return argc == 4 ? CheckImageOnly(argv[2], argv[3]) : 2;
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
