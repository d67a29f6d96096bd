// SoundTracks: a program's own audio tracks (a movie's separate sound, a slide show's music, a
// menu's background sound) rendered as AC-3 by the media engine and multiplexed into its title.
#pragma once

#include "EngineModel.h"
#include "IBuildBackend.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::AsEngine {

// The most sound streams a DVD title carries.
constexpr size_t kMaxSoundStreams = 8;
// The rate of each AC-3 stream the build makes: stereo, and three channels or more.
constexpr uint32_t kSoundTrackBitRate = 192000;
constexpr uint32_t kSurroundBitRate = 448000;

// One sound stream of a movie's source file that its title carries: the stream's place among the
// file's audio streams, the channels AC-3 keeps of it and its language.
struct SourceSound {
    int index = 0;            // 0 the file's first audio stream
    uint32_t channels = 2;    // 2 for mono and stereo, else the source's own count (3 to 6)
    uint32_t channelMask = 3; // bit 0 front left, 1 front right, 2 centre, 3 LFE, 4 back left, 5 back right
    uint16_t languageCode = 0xFFFF; // two letters, the first in the high byte; 0xFFFF unspecified
};

// The sound streams of `path` a title carries: each audio stream in the file's order whose codec
// can be decoded, at most eight; the language from the stream's "language" tag (ISO 639-2 or 639-1),
// unspecified without one. With a `logPath` (the engine's log), a stream left out (not decodable,
// past the eighth) is named there. `most` sets another limit than eight.
std::vector<SourceSound> SourceSoundsOf(const std::filesystem::path& path,
                                        const std::u16string* logPath = nullptr,
                                        size_t most = kMaxSoundStreams);

// A two-letter ISO 639-1 code (first letter in the high byte) for an ISO 639-1 or 639-2 (B or T)
// language tag; 0xFFFF for none, "und" or a tag it does not know.
uint16_t LanguageCodeOfTag(const std::string& tag);

// The source sounds of a movie that has no sound tracks of its own: those of its first picture
// segment's file (empty for a movie of stills, or one whose file has none).
std::vector<SourceSound> MovieSourceSounds(const ProjectModel& project, const Program& program,
                                           const std::u16string* logPath = nullptr);

// The audio tracks of `program` that hold segments, in track order, at most eight: each becomes one
// sound stream of the title (stream 0 first).
std::vector<const Track*> SoundTracksOf(const ProjectModel& project, const Program& program);

// Renders each of `tracks` (its segments in order and trimmed, cut at `length` seconds) as a
// 48 kHz stereo AC-3 stream and makes them the sound of the DVD program stream `title`, in place of
// the sound it had (its pictures are copied as they are). Polls `progress` for a stop. Throws
// BuildFailure (AS_ERR_CANCELLED when a report answered true; the title is then left as it was).
void ReplaceSound(const ProjectModel& project, const std::vector<const Track*>& tracks, double length,
                  const std::filesystem::path& title, IBuildProgress& progress, double from, double to);

// A title's new multiplex that MatchSound left to be written later: the title's pictures and the AC-3
// streams rendered for it, whose files it removes when it goes. Empty when nothing is left to write.
class TitleMultiplex {
public:
    // Takes the next bytes of the program stream, in order; false stops the multiplex.
    using Sink = std::function<bool(const uint8_t* bytes, size_t size)>;

    TitleMultiplex();
    ~TitleMultiplex();
    TitleMultiplex(TitleMultiplex&&) noexcept;
    TitleMultiplex& operator=(TitleMultiplex&&) noexcept;

    explicit operator bool() const { return parts_ != nullptr; }
    // Writes the program stream into `sink`, polling `progress` at `at` for a stop. Throws
    // BuildFailure: AS_ERR_CANCELLED for a stop, AS_ERR_WRITE_FAILED naming the title when the
    // multiplex fails or the sink refused bytes.
    void Write(const Sink& sink, IBuildProgress& progress, double at);

    struct Parts; // what MatchSound opened and rendered
    explicit TitleMultiplex(std::unique_ptr<Parts> parts);

private:
    std::unique_ptr<Parts> parts_;
};

// Makes the sound of the DVD program stream `title` `count` AC-3 streams (at least as many as
// `tracks`, or as `own`): the tracks rendered as ReplaceSound renders them; for a title without
// tracks, the sound streams `own` of its movie's source files, each from the picture segments' files
// (a segment's file without that stream is silent there) as AC-3 of the source's channels, at
// 448 kb/s for three channels or more; for a title with neither, its own sound (rendered as AC-3
// from the title itself); then silence for the rest. A title's one AC-3 sound that already has the
// channels wanted is kept as it is. Every title of a title set so carries the sound streams the set
// declares. With `later`, a new multiplex is not written over `title` but left in `later` (which the
// navigation builder then reads from a pipe); `title` stays as it was. Throws as ReplaceSound.
void MatchSound(const ProjectModel& project, const std::vector<const Track*>& tracks,
                const std::vector<SourceSound>& own, const Program* program, size_t count, double length,
                const std::filesystem::path& title, IBuildProgress& progress, double from, double to,
                TitleMultiplex* later = nullptr);

} // namespace Velmora::AsEngine
