// The table of media fixtures and the key that identifies each recipe in the cache.
#include "Recipes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <sstream>
#include <string>

namespace MediaFixtures {
namespace {

// Bump when the generator changes what it writes for an unchanged recipe.
constexpr int kGeneratorRevision = 1;

constexpr int kNtscFrames = 45; // 1.5 s at 29.97 fps
constexpr int kPalFrames = 38;  // 1.52 s at 25 fps

VideoRecipe DvVideo(bool pal, bool wide) {
    VideoRecipe v;
    v.codec = "dvvideo";
    v.width = 720;
    v.height = pal ? 576 : 480;
    v.pixelFormat = pal ? "yuv420p" : "yuv411p";
    v.rateNumerator = pal ? 25 : 30000;
    v.rateDenominator = pal ? 1 : 1001;
    // The sample aspect ratios that the DV decoder reports for 4:3 and 16:9 pictures.
    v.aspectNumerator = pal ? (wide ? 64 : 16) : (wide ? 32 : 8);
    v.aspectDenominator = pal ? (wide ? 45 : 15) : (wide ? 27 : 9);
    v.frames = pal ? kPalFrames : kNtscFrames;
    return v;
}

VideoRecipe MpegVideo(const char* codec, int width, int height, bool pal, int frames) {
    VideoRecipe v;
    v.codec = codec;
    v.pixelFormat = "yuv420p";
    v.width = width;
    v.height = height;
    v.rateNumerator = pal ? 25 : 30000;
    v.rateDenominator = pal ? 1 : 1001;
    v.frames = frames;
    v.gopSize = pal ? 12 : 15;
    v.bFrames = 2;
    return v;
}

// A progressive picture with square pixels at a rate of its own, about a second long.
VideoRecipe Modern(const char* codec, int width, int height, int rateNumerator, int rateDenominator,
                   int frames, int bFrames) {
    VideoRecipe v;
    v.codec = codec;
    v.pixelFormat = "yuv420p";
    v.width = width;
    v.height = height;
    v.rateNumerator = rateNumerator;
    v.rateDenominator = rateDenominator;
    v.frames = frames;
    v.gopSize = 12;
    v.bFrames = bFrames;
    v.bitRate = 800000;
    return v;
}

// Sample aspect ratio of a picture of `width` by `height` shown at display aspect x:y.
void SetDisplayAspect(VideoRecipe& v, int x, int y) {
    AVRational sar = av_mul_q(AVRational{x, y}, AVRational{v.height, v.width});
    av_reduce(&sar.num, &sar.den, sar.num, sar.den, 1 << 16);
    v.aspectNumerator = sar.num;
    v.aspectDenominator = sar.den;
}

AudioRecipe Audio(const char* codec, int sampleRate, int channels, int64_t bitRate, double seconds = 0) {
    AudioRecipe a;
    a.codec = codec;
    a.sampleRate = sampleRate;
    a.channels = channels;
    a.bitRate = bitRate;
    a.seconds = seconds;
    return a;
}

Recipe Named(const char* fileName, const char* muxer) {
    Recipe r;
    r.fileName = fileName;
    r.muxer = muxer;
    return r;
}

Recipe Movie(const char* fileName, const char* muxer, const VideoRecipe& video) {
    Recipe r = Named(fileName, muxer);
    r.hasVideo = true;
    r.video = video;
    return r;
}

Recipe WithAudio(Recipe r, const AudioRecipe& audio) {
    r.hasAudio = true;
    r.audio = audio;
    return r;
}

Recipe Sound(const char* fileName, const char* muxer, const AudioRecipe& audio) {
    return WithAudio(Named(fileName, muxer), audio);
}

Recipe Still(const char* fileName, const char* muxer, const char* codec, const char* pixelFormat) {
    VideoRecipe v;
    v.codec = codec;
    v.pixelFormat = pixelFormat;
    v.width = 64;
    v.height = 48;
    v.rateNumerator = 25;
    v.frames = 1;
    return Movie(fileName, muxer, v);
}

std::vector<Recipe> BuildRecipes() {
    const AudioRecipe dvSound = Audio("pcm_s16le", 48000, 2, 0);
    std::vector<Recipe> all;

    // DV: NTSC raw with sound and a recording date; PAL raw silent; NTSC AVI with sound and the same
    // date; PAL 16:9 AVI silent.
    Recipe dvNtsc = WithAudio(Movie("dv_ntsc.dv", "dv", DvVideo(false, false)), dvSound);
    dvNtsc.recordedUtc = "2009-07-14T10:20:30Z";
    all.push_back(dvNtsc);
    Recipe dvPal = Movie("dv_pal.dv", "", DvVideo(true, false));
    dvPal.packaging = Packaging::RawDvFrames;
    all.push_back(dvPal);
    Recipe dvNtscAvi = WithAudio(Movie("dv_ntsc.avi", "avi", DvVideo(false, false)), dvSound);
    dvNtscAvi.packaging = Packaging::DvInAvi;
    dvNtscAvi.recordedUtc = "2009-07-14T10:20:30Z";
    all.push_back(dvNtscAvi);
    Recipe dvPalWide = Movie("dv_pal_wide.avi", "avi", DvVideo(true, true));
    dvPalWide.packaging = Packaging::DvInAvi;
    all.push_back(dvPalWide);

    // DVD-style MPEG-2 program stream: 720x480, 16:9, variable rate, AC-3, closed captions.
    VideoRecipe dvd = MpegVideo("mpeg2video", 720, 480, false, kNtscFrames);
    SetDisplayAspect(dvd, 16, 9);
    dvd.bitRate = 4000000;
    dvd.maxRate = 9800000;
    dvd.bufferSize = 1835008;
    dvd.closedCaptions = true;
    all.push_back(WithAudio(Movie("dvd.vob", "dvd", dvd), Audio("ac3", 48000, 2, 192000)));

    // MPEG-1 program stream, PAL SIF, constant rate, MPEG audio.
    VideoRecipe sif = MpegVideo("mpeg1video", 352, 288, true, kPalFrames);
    SetDisplayAspect(sif, 4, 3);
    sif.bitRate = sif.maxRate = sif.minRate = 1150000;
    sif.bufferSize = 327680;
    all.push_back(WithAudio(Movie("mpeg1.mpg", "mpeg", sif), Audio("mp2", 44100, 2, 224000)));

    // HDV-style transport stream: 1440x1080 interlaced, 16:9, MPEG audio; one second.
    VideoRecipe hdv = MpegVideo("mpeg2video", 1440, 1080, false, 30);
    SetDisplayAspect(hdv, 16, 9);
    hdv.bitRate = hdv.maxRate = hdv.minRate = 25000000;
    hdv.bufferSize = 7340032;
    hdv.interlaced = true;
    all.push_back(WithAudio(Movie("hdv.m2t", "mpegts", hdv), Audio("mp2", 48000, 2, 384000)));

    // Standard-definition transport stream: 720x480, 4:3, AC-3.
    VideoRecipe sdTs = MpegVideo("mpeg2video", 720, 480, false, kNtscFrames);
    SetDisplayAspect(sdTs, 4, 3);
    sdTs.bitRate = 6000000;
    sdTs.maxRate = 8000000;
    sdTs.bufferSize = 1835008;
    all.push_back(WithAudio(Movie("sd.ts", "mpegts", sdTs), Audio("ac3", 48000, 2, 256000)));
    // A broadcast recording: the same picture with two MP2 tracks, English and German.
    Recipe broadcast =
        WithAudio(Movie("broadcast_eng_deu.ts", "mpegts", sdTs), Audio("mp2", 48000, 2, 192000));
    broadcast.audioLanguages = {"eng", "deu"};
    all.push_back(broadcast);

    // Elementary streams.
    VideoRecipe m2v = MpegVideo("mpeg2video", 720, 480, false, kNtscFrames);
    SetDisplayAspect(m2v, 4, 3);
    m2v.bitRate = 5000000;
    all.push_back(Movie("video.m2v", "mpeg2video", m2v));
    VideoRecipe m1v = MpegVideo("mpeg1video", 352, 240, false, kNtscFrames);
    SetDisplayAspect(m1v, 4, 3);
    m1v.bitRate = 1150000;
    all.push_back(Movie("video.m1v", "mpeg1video", m1v));
    all.push_back(Sound("audio.mp2", "mp2", Audio("mp2", 48000, 2, 224000, 1.5)));
    // For the cut detection of the marker filter: MPEG-2 without B pictures, a picture group of 15,
    // every scene change on an I picture (the encoder's own scene detection off). NTSC: two groups of
    // black, then three of still colour bars; PAL: one group of black, then testsrc2 (interlaced
    // coding, with the other coefficient table and 9-bit intra DC); and a short 4:2:2 stream.
    const auto cueVideo = [](int width, int height, bool pal, int frames, const std::string& source) {
        VideoRecipe v = MpegVideo("mpeg2video", width, height, pal, frames);
        v.gopSize = 15;
        v.bFrames = 0;
        v.bitRate = 1000000;
        v.source = source;
        v.encoderOptions = {{"sc_threshold", "1000000000"}};
        return v;
    };
    all.push_back(Movie("cue_scenes_ntsc.m2v", "mpeg2video",
                        cueVideo(720, 480, false, 76,
                                 "color=c=black:s=720x480:r=30000/1001,trim=end_frame=30[a];"
                                 "smptebars=s=720x480:r=30000/1001[b];[a][b]concat=n=2:v=1:a=0")));
    VideoRecipe cuePal = cueVideo(720, 576, true, 32,
                                  "color=c=black:s=720x576:r=25,trim=end_frame=15[a];"
                                  "testsrc2=s=720x576:r=25[b];[a][b]concat=n=2:v=1:a=0");
    cuePal.interlaced = true;
    cuePal.encoderOptions.push_back({"intra_vlc", "1"});
    cuePal.encoderOptions.push_back({"dc", "9"});
    all.push_back(Movie("cue_scenes_pal.m2v", "mpeg2video", cuePal));
    VideoRecipe cue422 = cueVideo(720, 480, false, 2, "");
    cue422.pixelFormat = "yuv422p";
    all.push_back(Movie("cue_422.m2v", "mpeg2video", cue422));

    // A TV recording for the marker filter's analysis: 50 s of MPEG-2 program stream at 352 x 240 and
    // 29.97 pictures a second, shown at 4:3 as a tuner records it (square samples are no disc picture
    // format), one picture group of 15, no B pictures, with a 15-s commercial (a plain colour, pictures
    // 600 to 1049) between two programme parts (colour bars), its cuts on I pictures; MP2 sound of
    // noise whose channels share half their power, silent for 500 ms around each cut.
    const std::string bars = "s=352x240:r=30000/1001";
    VideoRecipe tv = cueVideo(352, 240, false, 1500,
                              "smptebars=" + bars + ",trim=end_frame=600[a];color=c=0x3050d0:" + bars +
                                  ",trim=end_frame=450[b];smptehdbars=" + bars +
                                  "[c];[a][b][c]concat=n=3:v=1:a=0");
    SetDisplayAspect(tv, 4, 3);
    tv.bitRate = 500000;
    AudioRecipe tvSound = Audio("mp2", 48000, 2, 192000);
    const auto noise = [](int seed, const char* label) {
        return "anoisesrc=r=48000:a=0.06:c=white:seed=" + std::to_string(seed) + ":n=480" + label;
    };
    tvSound.source = noise(1, "[x];") + noise(2, "[y];") + noise(3, "[z];") +
                     "[x][y][z]amerge=inputs=3,pan=stereo|c0=c0+c1|c1=c0+c2,"
                     "volume=volume='1-between(t,19.77,20.26)-between(t,34.79,35.28)':eval=frame";
    all.push_back(WithAudio(Movie("cue_tv_50s.mpg", "vob", tv), tvSound));
    // Two seconds of the same kind of recording with 32 kHz sound.
    VideoRecipe short32 = cueVideo(352, 240, false, 60, "smptebars=" + bars);
    SetDisplayAspect(short32, 4, 3);
    short32.bitRate = 500000;
    all.push_back(WithAudio(Movie("cue_tv_32k.mpg", "vob", short32), Audio("mp2", 32000, 2, 128000)));

    // Sound files.
    all.push_back(Sound("tone.wav", "wav", Audio("pcm_s16le", 48000, 2, 0, 1.5)));
    all.push_back(Sound("tone.mp3", "mp3", Audio("libmp3lame", 44100, 2, 128000, 1.5)));
    all.push_back(Sound("tone.ac3", "ac3", Audio("ac3", 48000, 2, 192000, 1.5)));
    all.push_back(Sound("tone.pcm", "s16le", Audio("pcm_s16le", 48000, 2, 0, 1.5)));

    // Windows Media with a title.
    VideoRecipe wmv = MpegVideo("wmv2", 320, 240, true, kPalFrames);
    wmv.bFrames = 0;
    wmv.bitRate = 400000;
    Recipe asf = WithAudio(Movie("title.wmv", "asf", wmv), Audio("wmav2", 44100, 2, 64000));
    asf.title = "Harbour Walk";
    asf.tags = {{"IsVBR", "1"}, {"WM/VideoClosedCaptioning", "1"}};
    all.push_back(asf);

    // Sources a desktop records or downloads, at rates no disc takes as they are: H.264 in MP4 at
    // 25 fps (B-pictures) and 30 fps, both with 44.1 kHz AAC; MPEG-4 in AVI at 60 fps; 23.976 fps
    // film in Matroska.
    all.push_back(WithAudio(Movie("phone_25.mp4", "mp4", Modern("libx264", 640, 360, 25, 1, 30, 2)),
                            Audio("aac", 44100, 2, 96000)));
    all.push_back(WithAudio(Movie("phone_30.mp4", "mp4", Modern("libx264", 640, 360, 30, 1, 36, 0)),
                            Audio("aac", 44100, 2, 96000)));
    all.push_back(WithAudio(Movie("camera_60.avi", "avi", Modern("mpeg4", 640, 480, 60, 1, 72, 0)),
                            Audio("pcm_s16le", 44100, 2, 0)));
    all.push_back(
        WithAudio(Movie("film_23976.mkv", "matroska", Modern("libx264", 640, 272, 24000, 1001, 29, 2)),
                  Audio("ac3", 48000, 2, 192000)));

    // What phones, cameras and downloads give today, each short: H.264 in Matroska with 5.1 AC-3;
    // HEVC in MP4 tagged as phones tag it; a portrait MP4 (a landscape picture with a quarter turn in
    // its display matrix); a variable-rate MP4; an MP4 without sound; a second-long MP4 under a name
    // with spaces and accents; a 1080i camcorder M2TS with AC-3; H.264 in Matroska with 5.1 DTS; an
    // NTSC DV AVI cut to half its bytes, its header still naming two seconds.
    VideoRecipe wide = Modern("libx264", 640, 360, 30, 1, 45, 2);
    wide.encoderOptions = {{"preset", "veryfast"}};
    all.push_back(WithAudio(Movie("surround_51.mkv", "matroska", wide), Audio("ac3", 48000, 6, 384000)));
    VideoRecipe hevc = Modern("libx265", 640, 360, 30, 1, 45, 0);
    hevc.codecTag = "hvc1";
    hevc.encoderOptions = {{"preset", "ultrafast"},
                           {"x265-params", "pools=none:frame-threads=1:log-level=error"}};
    all.push_back(WithAudio(Movie("phone_hevc.mp4", "mp4", hevc), Audio("aac", 48000, 2, 128000)));
    VideoRecipe portrait = wide;
    portrait.rotation = -90;
    all.push_back(WithAudio(Movie("portrait.mp4", "mp4", portrait), Audio("aac", 48000, 2, 128000)));
    VideoRecipe variable = wide;
    variable.variableRate = true;
    all.push_back(WithAudio(Movie("variable_rate.mp4", "mp4", variable), Audio("aac", 48000, 2, 128000)));
    all.push_back(Movie("no_sound.mp4", "mp4", wide));
    VideoRecipe second = Modern("libx264", 640, 480, 30, 1, 30, 2);
    second.encoderOptions = {{"preset", "veryfast"}};
    all.push_back(
        WithAudio(Movie("n\u00e9v \u00e9s \u00fcnnep 1.mp4", "mp4", second), Audio("aac", 44100, 2, 96000)));
    all.push_back(Camcorder1080iRecipe("camcorder_1080i.m2ts", 30));
    VideoRecipe film = Modern("libx264", 640, 360, 25, 1, 38, 2);
    film.encoderOptions = {{"preset", "veryfast"}};
    all.push_back(WithAudio(Movie("dts_51.mkv", "matroska", film), Audio("dca", 48000, 6, 768000)));
    VideoRecipe dvCut = DvVideo(false, false);
    dvCut.frames = 60;
    Recipe cut = WithAudio(Movie("dv_ntsc_cut.avi", "avi", dvCut), dvSound);
    cut.packaging = Packaging::DvInAvi;
    cut.keptPercent = 50;
    all.push_back(cut);

    // Stills.
    all.push_back(Still("still.png", "image2", "png", "rgb24"));
    all.push_back(Still("still.jpg", "image2", "mjpeg", "yuvj420p"));
    all.push_back(Still("still.bmp", "image2", "bmp", "bgr24"));
    all.push_back(Still("still.gif", "gif", "gif", "rgb8"));
    all.push_back(Still("still.tif", "image2", "tiff", "rgb24"));
    return all;
}

} // namespace

Recipe Camcorder1080iRecipe(const std::string& name, int frames) {
    VideoRecipe camcorder = Modern("libx264", 1920, 1080, 30000, 1001, frames, 2);
    camcorder.interlaced = true;
    camcorder.bitRate = 8000000;
    camcorder.encoderOptions = {{"preset", "veryfast"}};
    Recipe recipe = WithAudio(Movie("", "mpegts", camcorder), Audio("ac3", 48000, 2, 256000));
    recipe.fileName = name;
    return recipe;
}

Recipe DvNtscClipRecipe(const std::string& name, int frames) {
    Recipe recipe;
    recipe.fileName = name;
    recipe.muxer = "avi";
    recipe.packaging = Packaging::DvInAvi;
    recipe.hasVideo = true;
    recipe.video.codec = "dvvideo";
    recipe.video.pixelFormat = "yuv411p";
    recipe.video.width = 720;
    recipe.video.height = 480;
    recipe.video.rateNumerator = 30000;
    recipe.video.rateDenominator = 1001;
    recipe.video.aspectNumerator = 8;
    recipe.video.aspectDenominator = 9;
    recipe.video.frames = frames;
    recipe.hasAudio = true;
    recipe.audio.codec = "pcm_s16le";
    recipe.audio.sampleRate = 48000;
    recipe.audio.channels = 2;
    return recipe;
}

double RecipeSeconds(const Recipe& r) {
    if (!r.hasVideo) {
        return r.audio.seconds;
    }
    const VideoRecipe& v = r.video;
    if (!v.variableRate) {
        return static_cast<double>(v.frames) * v.rateDenominator / v.rateNumerator;
    }
    // Steps of two half-periods, then of three.
    const int first = v.frames / 2;
    return static_cast<double>(first * 2 + (v.frames - first) * 3) * v.rateDenominator /
           (2.0 * v.rateNumerator);
}

const std::vector<Recipe>& AllRecipes() {
    static const std::vector<Recipe> recipes = BuildRecipes();
    return recipes;
}

std::string RecipeKey(const Recipe& r) {
    std::ostringstream key;
    key << "revision=" << kGeneratorRevision << " avformat=" << avformat_version()
        << " avcodec=" << avcodec_version() << " avutil=" << avutil_version() << "\n"
        << r.fileName << " muxer=" << r.muxer << " packaging=" << static_cast<int>(r.packaging)
        << " title=" << r.title << " recorded=" << r.recordedUtc << "\n";
    for (const auto& [name, value] : r.tags) {
        key << "tag " << name << "=" << value << "\n";
    }
    if (r.hasVideo) {
        const VideoRecipe& v = r.video;
        key << "video " << v.codec << " " << v.pixelFormat << " " << v.width << "x" << v.height << " "
            << v.rateNumerator << "/" << v.rateDenominator << " sar=" << v.aspectNumerator << ":"
            << v.aspectDenominator << " b=" << v.bitRate << " max=" << v.maxRate << " min=" << v.minRate
            << " buf=" << v.bufferSize << " gop=" << v.gopSize << " bf=" << v.bFrames
            << " frames=" << v.frames << " interlaced=" << v.interlaced << " cc=" << v.closedCaptions << "\n";
        if (!v.source.empty()) {
            key << "video source=" << v.source << "\n";
        }
        if (v.rotation != 0 || v.variableRate || !v.codecTag.empty() || !v.encoderOptions.empty()) {
            key << "video rotation=" << v.rotation << " variable=" << v.variableRate << " tag=" << v.codecTag;
            for (const auto& [name, value] : v.encoderOptions) {
                key << " " << name << "=" << value;
            }
            key << "\n";
        }
    }
    if (r.keptPercent != 100) {
        key << "kept=" << r.keptPercent << "%\n";
    }
    if (r.hasAudio) {
        const AudioRecipe& a = r.audio;
        key << "audio " << a.codec << " " << a.sampleRate << " " << a.channels << " b=" << a.bitRate
            << " s=" << a.seconds << "\n";
        if (!a.source.empty()) {
            key << "audio source=" << a.source << "\n";
        }
        for (const std::string& language : r.audioLanguages) {
            key << "audio stream language=" << language << "\n";
        }
    }
    return key.str();
}

} // namespace MediaFixtures
