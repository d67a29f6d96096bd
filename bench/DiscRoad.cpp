// DiscRoad: the disc tour and the plain pipeline, as whole programs.
#include "DiscRoad.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace Bench {

namespace fs = std::filesystem;

namespace {

// The menu's one button, on the picture and in spumux's and dvdauthor's scripts.
constexpr int kButtonX = 256;
// With these four values the button covers x 256 to 464 and y 296 to 364, inside the 720x480 menu
// picture.
constexpr int kButtonY = 296;
constexpr int kButtonWidth = 208;
constexpr int kButtonHeight = 68;

// Replaces whatever the file held. A path that cannot be opened leaves the stream failed, so the
// one check after the write catches that case too.
void WriteText(const fs::path& path, const std::string& text, const char* program) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file) {
        Abandon(program, path.string() + " cannot be written");
    }
}

} // namespace

std::string DiscRoadClip(const fs::path& folder, const char* program) {
    fs::create_directories(folder / "tmp");
    // The environment belongs to the whole process and is inherited by the programs started later,
    // so this comes before the clip is asked for and stays in force after the return.
    setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    return DvClip(folder, program);
}

// The sums hold for programs run one after the other, and for the same reason the peaks are not
// added: 2 s at 100 KiB and 3 s at 80 KiB give 5 s at 100 KiB.
Times Add(const Times& a, const Times& b) {
    return Times{a.wall + b.wall, a.cpu + b.cpu, std::max(a.peakKiB, b.peakKiB)};
}

Times DiscTour(const fs::path& tour, const fs::path& themes, const fs::path& folder, const std::string& clip,
               const fs::path& home, const fs::path& out, const char* program) {
    // A tour keeps its work folders' place in its user settings, so every home has settings of its own.
    if (!fs::exists(home / "registry")) {
        // Skipped when the home already has settings, so a second tour in the same home finds what
        // the first one left there.
        WriteThemePackSettings(home, themes, program);
    }
    // Without this, the files of an earlier run in the same folder could satisfy the check at the
    // end.
    fs::remove_all(out);
    setenv("HOME", home.c_str(), 1);
    setenv("VELMORA_REGISTRY_DIR", (home / "registry").c_str(), 1);
    const Times times = RunProgram({tour.string(), clip, out.string()}, program, (folder / "tour.log").string());
    if (!fs::exists(out / "DVDVolume" / "VIDEO_TS" / "VTS_01_1.VOB") || !fs::exists(out / "disc.iso")) {
        Abandon(program, "the tour made no title or no disc image in " + out.string());
    }
    return times;
}

Times DiscPipeline(const fs::path& folder, const std::string& clip, const fs::path& out, Encode encode,
                   const char* program) {
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string log = (folder / "reference.log").string();
    const auto at = [&out](const char* name) { return (out / name).string(); };
    // dvdauthor's tools take the video standard from this variable. It is set only for the length
    // of the pipeline and removed before the return.
    setenv("VIDEO_FORMAT", "NTSC", 1);
    std::vector<std::string> ffmpeg = {"ffmpeg", "-nostdin", "-y",       "-v",   "error", "-i",
                                       clip,     "-target",  "ntsc-dvd", "-b:v", "8000k"};
    if (encode == Encode::AsTheTour) {
        // The sample aspect of 8/9 makes 720x480 a 4:3 picture (720 * 8/9 = 640), and interl=1
        // scales the two fields apart from each other.
        for (const char* argument :
             {"-vf", "scale=720:480:interl=1,format=pix_fmts=yuv420p,setsar=8/9", "-maxrate", "8000k", "-g",
              "15", "-bf", "2", "-flags", "+ilme+ildct", "-top", "0", "-b:a", "192k"}) {
            ffmpeg.emplace_back(argument);
        }
    }
    // The output name goes last because FFmpeg applies options to the file that follows them.
    ffmpeg.push_back(at("movie.mpg"));
    Times times = RunProgram(ffmpeg, program, log);

    // The menu: its picture with the button drawn on it, the button's highlight on a clear picture.
    const std::string box = "x=" + std::to_string(kButtonX) + ":y=" + std::to_string(kButtonY) +
                            ":w=" + std::to_string(kButtonWidth) + ":h=" + std::to_string(kButtonHeight);
    // The colour source never ends by itself; the limit of one frame is what stops the program.
    times = Add(times, RunProgram({"ffmpeg", "-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i",
                                   "color=c=0x203050:s=720x480,drawbox=" + box + ":color=white:t=fill",
                                   "-frames:v", "1", at("menu.png")},
                                  program, log));
    times = Add(times, RunProgram({"ffmpeg", "-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i",
                                   "color=c=black@0:s=720x480,format=rgba,drawbox=" + box + ":color=yellow:t=4",
                                   "-frames:v", "1", at("highlight.png")},
                                  program, log));
    // The looped picture and the silence are both endless, so "-t 1" sets the length: about 30
    // pictures at 30000/1001 a second.
    times = Add(times, RunProgram({"ffmpeg", "-nostdin", "-y", "-v", "error", "-loop", "1", "-framerate",
                                   "30000/1001", "-i", at("menu.png"), "-f", "lavfi", "-i",
                                   "anullsrc=r=48000:cl=stereo", "-t", "1", "-target", "ntsc-dvd", "-aspect",
                                   "4:3", "-b:a", "192k", at("menu.mpg")},
                                  program, log));
    // drawbox takes a width and a height, spumux the opposite corner, hence the sums: 256 + 208 =
    // 464 and 296 + 68 = 364.
    const std::string button = "<button name=\"play\" x0=\"" + std::to_string(kButtonX) + "\" y0=\"" +
                               std::to_string(kButtonY) + "\" x1=\"" + std::to_string(kButtonX + kButtonWidth) +
                               "\" y1=\"" + std::to_string(kButtonY + kButtonHeight) + "\"/>";
    WriteText(out / "menu.xml",
              "<subpictures format=\"NTSC\"><stream><spu force=\"yes\" start=\"00:00:00.00\" highlight=\"" +
                  at("highlight.png") + "\" select=\"" + at("highlight.png") + "\">" + button +
                  "</spu></stream></subpictures>\n",
              program);
    // spumux works as a filter, with the menu stream as its input and the stream with the button
    // as its output.
    times = Add(times, RunFilter({"spumux", "-m", "dvd", at("menu.xml")}, at("menu.mpg"), at("menu-buttons.mpg"),
                                 program, log));
    // The button name "play" has to match the one given to spumux, as it ties the jump to the
    // rectangle. The infinite pause holds the one-second menu until a choice is made, and the
    // title returns to it at its end.
    WriteText(out / "dvd.xml",
              "<dvdauthor dest=\"" + at("dvd") +
                  "\"><vmgm><fpc>jump titleset 1 menu;</fpc></vmgm><titleset><menus><pgc entry=\"root\">"
                  "<vob file=\"" +
                  at("menu-buttons.mpg") +
                  "\" pause=\"inf\"/><button name=\"play\">jump title 1;</button></pgc></menus><titles><pgc>"
                  "<vob file=\"" +
                  at("movie.mpg") + "\"/><post>call menu;</post></pgc></titles></titleset></dvdauthor>\n",
              program);
    times = Add(times, RunProgram({"dvdauthor", "-x", at("dvd.xml")}, program, log));
    // Reads the folder dvdauthor has just filled, so it must come after it.
    times = Add(times, RunProgram({"genisoimage", "-quiet", "-dvd-video", "-o", at("disc.iso"), at("dvd")},
                                  program, log));
    unsetenv("VIDEO_FORMAT");
    // VTS_01_1.VOB holds the title and VTS_01_0.VOB the title set's menu, so each product is
    // checked by itself.
    if (!fs::exists(out / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB") ||
        !fs::exists(out / "dvd" / "VIDEO_TS" / "VTS_01_0.VOB") || !fs::exists(out / "disc.iso")) {
        Abandon(program, "the reference made no title, no menu or no disc image");
    }
    return times;
}

} // namespace Bench
