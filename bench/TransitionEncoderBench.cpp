// bench_transition_encoder: a 300-frame effect (a picture background, a moving box and an outlined
// title) encoded by the transition encoder into a DVD MPEG-2 program stream with silent sound, against
// FFmpeg's command-line program encoding 300 synthetic 720x480 frames with the same encoder settings,
// alternately, both as whole programs. The reference's frames are made as 24-bit BGR pictures and
// converted to 4:2:0 by its scaler, as the transition encoder's drawn pictures are. Both streams are
// checked by ffprobe to hold 300 pictures of 720x480 at 29.97; each run prints its times, the end the
// median of the runs' ratios against its goal of 1.0, and the exit status says whether it was met.
//
// Usage: bench_transition_encoder [repetitions]
#include "BenchSupport.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LString.h"
#include "EffectKeeper/ILTransitionEncoder.h"
#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdCastText.h"
#include "TransitionFramework/Transition.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/ChildProgram.h"
#include "os/Event.h"
#include "os/Path.h"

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

constexpr int kFrames = 300;
constexpr char kProgram[] = "bench_transition_encoder";

[[noreturn]] void Abandon(const std::string& why) {
    Bench::Abandon(kProgram, why);
}

// The test effect: a gradient picture filling the stage, a box moving across it and a title.
class BenchEffect : public Velmora::Transition {
public:
    ITransition* Create() override { return new BenchEffect(); }
    const Velmora::GUID* GetKind() override { return &Velmora::TransitionKind::SceneChange; }
    int GetLength() override { return kFrames; }

    void BuildScene() override {
        using namespace Velmora;
        Transition::BuildScene();
        MdStage& stage = GetStage();
        TImage gradient;
        gradient.Create(640, 480, TPixelFormatRGB24);
        for (int y = 0; y < 480; ++y) {
            uint8_t* row = gradient.GetLine(y);
            for (int x = 0; x < 640; ++x) {
                row[3 * x] = static_cast<uint8_t>(x * 255 / 639);
                row[3 * x + 1] = static_cast<uint8_t>(y * 255 / 479);
                row[3 * x + 2] = 96;
            }
        }
        auto background = std::make_unique<MdCastBitmap>("background");
        background->SetImage(gradient);
        stage.AddCast(std::move(background));
        stage.AddCast(std::make_unique<MdCastShape>("box", 0x00FFFF));
        auto title = std::make_unique<MdCastText>("title");
        title->SetText(u"Summer 2026");
        title->SetFontFace(u"Arial:bold");
        title->SetWideFontFace(u"Tahoma");
        title->SetFontSize(48);
        title->SetEdge(2, 0x000000);
        stage.AddCast(std::move(title));

        Show("background", {0, 0}, {0, 0}, {640, 480});
        Show("box", {0, 300}, {560, 300}, {80, 80});
        Show("title", {0, 40}, {0, 40}, {640, 120});
    }

private:
    void Show(const char* cast, Velmora::MdPoint from, Velmora::MdPoint to, Velmora::MdPoint size) {
        using namespace Velmora;
        auto sprite = std::make_unique<MdSprite>(&GetStage(), cast);
        sprite->SetSize(size.x, size.y);
        auto tween = std::make_unique<MdTween>(1, kFrames);
        tween->SetValue<MdPoint>("pos", from, to);
        sprite->AddTween(std::move(tween));
        GetStage().AddSprite(std::move(sprite));
    }
};

// "width,height,rate,pictures" of the first video stream, as ffprobe counts them.
std::string ProbeStream(const std::string& path) {
    Velmora::Os::ChildProgramSetup setup;
    setup.program = u"ffprobe";
    setup.arguments = {u"-v", u"error", u"-count_packets", u"-select_streams", u"v:0", u"-show_entries",
                       u"stream=codec_name,width,height,r_frame_rate,nb_read_packets", u"-of", u"csv=p=0",
                       Velmora::Os::FromNativePath(path)};
    setup.standardOutput = {Velmora::Os::ChildStream::Kind::Capture, {}};
    Velmora::Os::ChildProgram ffprobe;
    if (ffprobe.Start(setup) != 0 || !ffprobe.Wait(Velmora::Os::kWaitForever) || !ffprobe.Succeeded()) {
        Abandon("ffprobe could not read " + path);
    }
    std::string text = ffprobe.CapturedOutput();
    text = text.substr(0, text.find_first_of("\r\n"));
    text.erase(text.find_last_not_of(',') + 1);
    return text;
}

// The own side: the effect encoded, its stream moved to `output` (the clip's item removes its file).
int EncodeEffect(const std::string& output) {
    Velmora::LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    std::unique_ptr<Velmora::ILTransitionEncoder> encoder(Velmora::CreateTransitionEncoder());
    BenchEffect effect;
    std::shared_ptr<Velmora::ILAssetItem> clip = encoder->EncodeTransition(&effect, nullptr);
    if (!clip) {
        Abandon("the transition encoder made no clip");
    }
    fs::rename(Velmora::Os::ToNativePath(clip->GetPathName().Text()), output);
    return 0;
}

// The engine's settings for the default format: MPEG-2 at a constant 8 Mb/s, GOP 15, two B pictures,
// interlaced top field first with the motion searched between whole pictures (drawn pictures show one
// instant each), 4:3, MPEG-1 Layer II sound at 256 kb/s, the DVD muxer.
double EncodeWithFfmpeg(const std::string& output) {
    const std::vector<std::string> arguments = {"ffmpeg",
                                                "-nostdin",
                                                "-y",
                                                "-v",
                                                "error",
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                "testsrc2=size=720x480:rate=30000/1001,format=bgr24",
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                "anullsrc=channel_layout=stereo:sample_rate=48000",
                                                "-frames:v",
                                                std::to_string(kFrames),
                                                "-shortest",
                                                "-vf",
                                                "format=pix_fmts=yuv420p,setdar=4/3",
                                                "-c:v",
                                                "mpeg2video",
                                                "-b:v",
                                                "8000000",
                                                "-minrate",
                                                "8000000",
                                                "-maxrate",
                                                "8000000",
                                                "-bufsize",
                                                "1835008",
                                                "-g",
                                                "15",
                                                "-bf",
                                                "2",
                                                "-flags",
                                                "+ildct",
                                                "-top",
                                                "1",
                                                "-c:a",
                                                "mp2",
                                                "-b:a",
                                                "256000",
                                                "-ar",
                                                "48000",
                                                "-ac",
                                                "2",
                                                "-f",
                                                "dvd",
                                                "-muxrate",
                                                "10080000",
                                                "-packetsize",
                                                "2048",
                                                output};
    return Bench::RunProgram(arguments, kProgram).wall;
}

} // namespace

int main(int argc, char** argv) {
    bool ownSide = false;
    const std::vector<std::string> arguments = Bench::OwnSideArguments(argc, argv, ownSide);
    const fs::path& folder = ownSide ? fs::path() : Bench::PrivateFolder(kProgram);
    std::vector<Velmora::Os::DriveEntry> drives;
    if (ownSide) {
        if (arguments.size() != 2) {
            return 2;
        }
        Bench::Isolate(arguments[0], drives);
        return EncodeEffect(arguments[1]);
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    Bench::Isolate(folder, drives);
    const std::string expected = "mpeg2video,720,480,30000/1001," + std::to_string(kFrames);
    std::vector<double> ratios;
    std::vector<double> own;
    std::vector<double> references;
    for (int i = 0; i < repetitions; ++i) {
        const std::string clip = (folder / "encoder.mpg").string();
        const double encoded = Bench::RunOwnSide({folder.string(), clip}, kProgram).wall;
        const std::string reference = (folder / "ffmpeg.mpg").string();
        const double referenced = EncodeWithFfmpeg(reference);
        const std::string ours = ProbeStream(clip);
        const std::string theirs = ProbeStream(reference);
        if (ours != expected || theirs != expected) {
            Abandon("the streams read \"" + ours + "\" and \"" + theirs + "\", not \"" + expected + "\"");
        }
        fs::remove(clip);
        fs::remove(reference);
        ratios.push_back(encoded / referenced);
        own.push_back(encoded);
        references.push_back(referenced);
        std::printf("run %d: transition encoder %.3f s, ffmpeg %.3f s, ratio %.3f (%d pictures each, whole "
                    "programs)\n",
                    i + 1, encoded, referenced, ratios.back(), kFrames);
        std::fflush(stdout);
    }
    std::printf("median of %d runs: transition encoder %.3f s, ffmpeg %.3f s\n", repetitions,
                Bench::Median(own), Bench::Median(references));
    return Bench::AtMost("ratio", Bench::Median(ratios), 1.0) ? 0 : 1;
}
