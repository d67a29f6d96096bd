// bench_authoring_overhead: what authoring adds to the encode. The 60-second NTSC DV clip is converted
// for the disc by the media catalogue's conversion manager (the movie converter; encode time E), then
// the authoring engine's real back end builds a VIDEO_TS folder of one title from the converted
// stream (time A), both in one run and both timed inside it; three runs (or `repetitions`), each a
// program of its own (this one started again as its own side). Each prints both times and its ratio
// A / E, and beside it, without a goal, what dvdauthor alone takes over the title it built (its title
// set and video manager from the built VOB); the end the median "authoring overhead ratio" against its
// goal of 0.05, and the exit status says whether it was met.
//
// Usage: bench_authoring_overhead [repetitions]
#include "BenchSupport.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AuthoringEngine/AsEngine.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Path.h"
#include "os/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kProgram[] = "bench_authoring_overhead";

// An engine input string over its own copy of the text.
class EngineText {
public:
    explicit EngineText(const std::string& utf8) : m_text(Velmora::Os::Utf8ToUtf16(utf8)) {
        m_record.kind = AS_STRING_UTF16;
        m_record.length = static_cast<uint32_t>(m_text.size() + 1);
        m_record.text = m_text.data();
    }
    const AS_String* operator&() const { return &m_record; }

private:
    std::u16string m_text;
    AS_String m_record{};
};

void Check(AS_Error error, const char* what) {
    if (error != AS_OK) {
        Bench::Abandon(kProgram, std::string(what) + " failed (engine error " + std::to_string(error) + ")");
    }
}

// The stream the disc plan makes of DV: MPEG-2 program stream, 720x480, 4:3, 6 Mb/s (8 at most).
Velmora::LVideoFormat DiscTarget() {
    Velmora::LVideoFormat target(Velmora::LVideoFormat::VC_MPEG2_PS, 1);
    target.width = 720;
    target.height = 480;
    target.aspectX = 4;
    target.aspectY = 3;
    target.bitRate = 6000000;
    target.maxBitRate = 8000000;
    target.bitRateMode = 2;
    return target;
}

// Builds one title of the whole of `stream` into `folder`; seconds taken.
double BuildFolder(const std::string& stream, const fs::path& work, const fs::path& folder) {
    const auto start = Clock::now();
    Check(AS_Init(&EngineText("bench_authoring_overhead")), "AS_Init");
    AS_Project project{};
    Check(AS_CreateProject(&EngineText(work.string()), 1, 1, &project), "AS_CreateProject");
    AS_Session session{};
    Check(AS_Project_ImportMedia(&project, &EngineText(stream), &session), "AS_Project_ImportMedia");
    AS_Stream video{};
    Check(AS_Session_GetStream(&session, 0, &video), "AS_Session_GetStream");
    AS_Time duration{};
    Check(AS_Stream_GetDuration(&video, &duration), "AS_Stream_GetDuration");
    AS_Movie movie{};
    Check(AS_Project_CreateMovie(&project, &movie), "AS_Project_CreateMovie");
    AS_Track track{};
    Check(AS_Program_GetTrack(&movie, 4, 0, &track), "AS_Program_GetTrack");
    const AS_Segment whole{video, AS_Time{1, 0, 0.0}, AS_Time{1, 0, duration.value}};
    Check(AS_Track_AppendSegment(&track, &whole), "AS_Track_AppendSegment");
    // The engine builds into the sub-folder of the volume's name.
    Check(AS_Project_BuildToFolder(&project, &EngineText(folder.parent_path().string()),
                                   &EngineText(folder.filename().string())),
          "AS_Project_BuildToFolder");

    AS_Project_Close(&project, 1);
    AS_Quit();
    return std::chrono::duration<double>(Clock::now() - start).count();
}


// One measurement in this process: its times printed, the ratio returned.
double Measure() {
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    std::vector<Velmora::Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    const std::string clip = Bench::DvClip(folder, kProgram);
    Velmora::LUnique::GetInstance();
    Velmora::LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);

    Velmora::ILAssetItemManager* catalogue = Velmora::GetAssetItemManager();
    const std::shared_ptr<Velmora::ILAssetItem> item =
        catalogue->RegisterVideo(Velmora::LFile(Velmora::LString(Velmora::Os::FromNativePath(clip)), 0));
    if (!item || !item->GetSourceInfo()) {
        Bench::Abandon(kProgram, clip + ": the catalogue does not take the clip");
    }
    std::printf("%s: converting the clip for the disc\n", kProgram);
    std::fflush(stdout);
    const auto encodeStart = Clock::now();
    const std::shared_ptr<Velmora::ILAssetItemInfo> converted = item->ConvertTo(DiscTarget());
    const double encode = std::chrono::duration<double>(Clock::now() - encodeStart).count();
    if (!converted) {
        Bench::Abandon(kProgram, "the conversion failed");
    }
    const std::string stream = Velmora::Os::ToNativePath(converted->GetFile().GetPathName().Text());

    const fs::path output = folder / "Disc";
    fs::remove_all(output);
    fs::create_directories(folder / "engine-work");
    std::printf("%s: building the VIDEO_TS folder\n", kProgram);
    std::fflush(stdout);
    const double authoring = BuildFolder(stream, folder / "engine-work", output);
    if (!fs::exists(output / "VIDEO_TS" / "VTS_01_1.VOB")) {
        Bench::Abandon(kProgram, "the build left no title VOB");
    }
    // dvdauthor alone on the built title (its title set, then the video manager), as a front end that
    // had the title multiplexed would run it: what no build of this disc can go below.
    const fs::path alone = folder / "dvdauthor-alone";
    fs::remove_all(alone);
    const std::string log = (folder / "dvdauthor-alone.log").string();
    setenv("VIDEO_FORMAT", "NTSC", 1); // the video manager's system, which -T does not take from a title
    const double dvdauthor =
        Bench::RunProgram({"dvdauthor", "-o", alone.string(), "-t", (output / "VIDEO_TS" / "VTS_01_1.VOB").string()},
                          kProgram, log)
            .wall +
        Bench::RunProgram({"dvdauthor", "-o", alone.string(), "-T"}, kProgram, log).wall;
    fs::remove_all(alone);
    std::printf("encode %.2f s, authoring %.2f s; dvdauthor alone on the built title %.2f s (%.3f of the encode)\n",
                encode, authoring, dvdauthor, dvdauthor / encode);
    catalogue->Release();
    return authoring / encode;
}

} // namespace

int main(int argc, char** argv) {
    return Bench::MeasureInOwnRuns(argc, argv, kProgram, "authoring overhead ratio", 0.05, Measure);
}
