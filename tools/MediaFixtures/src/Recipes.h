// The recipes of the media fixtures: what each generated file holds, and the key that names a recipe.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace MediaFixtures {

// How the encoded streams become a file.
enum class Packaging {
    Muxer,       // an FFmpeg muxer writes the file
    RawDvFrames, // DV frames written back to back, the recording date patched into their packs
    DvInAvi,     // DV frames in AVI, the recording date patched into their packs
};

struct VideoRecipe {
    std::string codec;       // FFmpeg encoder name
    std::string pixelFormat; // FFmpeg pixel format name
    int width = 0;
    int height = 0;
    int rateNumerator = 0;
    int rateDenominator = 1;
    int aspectNumerator = 1; // sample aspect ratio
    int aspectDenominator = 1;
    int64_t bitRate = 0;
    int64_t maxRate = 0;
    int64_t minRate = 0;
    int bufferSize = 0;
    int gopSize = 12;
    int bFrames = 0;
    int frames = 0;
    bool interlaced = false;
    bool closedCaptions = false;
    int rotation = 0;          // the stream's display matrix turn, counter-clockwise degrees (phones: -90)
    bool variableRate = false; // the first half of the pictures at the rate, the rest at two thirds of it
    std::string codecTag;      // the container's tag for the codec (e.g. "hvc1"), empty for the default
    std::vector<std::pair<std::string, std::string>> encoderOptions;
    // The synthetic source as an FFmpeg filter graph with one open output (its pixel format is added),
    // for pictures testsrc2 does not give (scenes cut together, still pictures); empty: testsrc2.
    std::string source;
};

struct AudioRecipe {
    std::string codec;
    int sampleRate = 48000;
    int channels = 2;
    int64_t bitRate = 0;
    double seconds = 0; // only for files without video; otherwise the video's length
    // The synthetic source as an FFmpeg filter graph with one open output (the encoder's sample format
    // and layout are added), for sound the beeping sine does not give (noise with silences); empty:
    // the sine.
    std::string source;
};

struct Recipe {
    std::string fileName;
    std::string muxer; // FFmpeg muxer name (for DV packaging: unused by RawDvFrames)
    Packaging packaging = Packaging::Muxer;
    bool hasVideo = false;
    VideoRecipe video;
    bool hasAudio = false;
    AudioRecipe audio;
    // A file of several sound streams: one per entry, each of `audio` with that "language" tag ("" for
    // none), stream n's tone at 440 * (n + 1) Hz so that they are told apart. Empty: one stream.
    std::vector<std::string> audioLanguages;
    std::string title;                                     // container title, empty for none
    std::vector<std::pair<std::string, std::string>> tags; // further container attributes
    std::string recordedUtc; // "YYYY-MM-DDTHH:MM:SSZ", the DV recording date of the first frame
    int keptPercent = 100;   // a broken copy: the file cut to this share of its bytes, its header unchanged
};

// The length of the recipe's pictures in seconds (its sound's length when it has none).
double RecipeSeconds(const Recipe& recipe);

// Every fixture, in generation order.
const std::vector<Recipe>& AllRecipes();

// An NTSC DV clip in AVI of `frames` pictures with 48 kHz stereo sound, named `name`: the long clips
// that benchmarks and the tours use, written on demand rather than with the fixtures.
Recipe DvNtscClipRecipe(const std::string& name, int frames);

// A camcorder's 1080i clip as an M2TS (H.264 at 29.97 pictures a second, top field first, 8 Mb/s, with
// AC-3 stereo) of `frames` pictures, named `name`: the fixture's recipe, and the benchmark's longer one.
Recipe Camcorder1080iRecipe(const std::string& name, int frames);

// A text that names every input of the recipe, the generator's revision and the FFmpeg library
// versions; two runs that give the same key write the same bytes.
std::string RecipeKey(const Recipe& recipe);

} // namespace MediaFixtures
