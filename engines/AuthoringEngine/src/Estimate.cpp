// Size estimates: segments by their share of the file (at the encoder's rates when the build encodes
// them, with each sound stream of the source the title carries; sound tracks at the AC-3 rate the build
// gives them), menus at 8 Mb/s, slide shows at 6 Mb/s, the DVD-ROM files, and 2 % for the disc's
// structures.
#include "Engine.h"
#include "SoundTracks.h"
#include "TitleRender.h"

#include <algorithm>

using namespace Velmora;

namespace Velmora::AsEngine {
namespace {

constexpr double kMenuBytesPerSecond = 8000000.0 / 8.0;
constexpr double kSlideshowBytesPerSecond = 6000000.0 / 8.0;
constexpr double kStillMenuSeconds = 1.0; // a menu without motion is one still picture's worth

// The rate of the sound a title encoded from `pictures` carries when it has no sound tracks of its
// own: an AC-3 stream for each sound stream of the pictures' file (at most eight, three channels or
// more at the surround rate), or the encoder's one stream for a file without any.
double SourceSoundBitRate(const ProjectModel& model, const Stream& pictures) {
    const Session* session = model.Find<Session>(pictures.session);
    if (session == nullptr) {
        return kEncodedAudioBitRate;
    }
    double rate = 0.0;
    size_t streams = 0;
    for (ObjectRef ref : session->streams) {
        const Stream* sound = model.Find<Stream>(ref);
        if (sound && sound->type == kStreamAudio && streams < kMaxSoundStreams) {
            rate += sound->soundChannels >= 3 ? kSurroundBitRate : kSoundTrackBitRate;
            ++streams;
        }
    }
    return streams == 0 ? kEncodedAudioBitRate : rate;
}

// The bytes of a track's segments. A separate sound track is encoded by the build as AC-3 up to the
// length of the pictures (`pictureSeconds`); when a program has one (`ownSound`), an encoded
// picture track carries no sound of its own.
double SegmentBytes(const ProjectModel& model, const Track& track, double pictureSeconds, bool ownSound) {
    double bytes = 0.0;
    double soundSeconds = 0.0;
    for (const Segment& segment : track.segments) {
        const Stream* stream = model.Find<Stream>(segment.stream);
        if (stream && track.type == kTrackAudio) {
            const double length = std::clamp(pictureSeconds - soundSeconds, 0.0, segment.length);
            soundSeconds += length;
            bytes += kSoundTrackBitRate / 8.0 * length;
        } else if (stream &&
                   ((!stream->legal && stream->type == kStreamVideo) || stream->type == kStreamStill)) {
            // Encoded by the build: its share is the encoder's rate, not the source file's.
            bytes += (kEncodedVideoBitRate + (ownSound ? 0.0 : SourceSoundBitRate(model, *stream))) / 8.0 *
                     segment.length;
        } else if (stream && stream->duration > 0.0) {
            bytes += static_cast<double>(stream->facts.fileSizeBytes) * segment.length / stream->duration;
        }
    }
    return bytes;
}

double MenuSeconds(const Motion& motion) {
    return motion.duration > 0.0 ? motion.duration : kStillMenuSeconds;
}

double ProgramBytes(const ProjectModel& model, const Program& program) {
    if (const Chapter* chapter = dynamic_cast<const Chapter*>(&program)) {
        const Movie* movie = model.Find<Movie>(chapter->movie);
        return movie ? ProgramBytes(model, *movie) : 0.0;
    }
    if (const Slideshow* show = dynamic_cast<const Slideshow*>(&program)) {
        return SlideshowDuration(model, *show) * kSlideshowBytesPerSecond;
    }
    if (const Slide* slide = dynamic_cast<const Slide*>(&program)) {
        return slide->duration * kSlideshowBytesPerSecond;
    }
    if (const StyleMenu* menu = dynamic_cast<const StyleMenu*>(&program)) {
        return MenuSeconds(menu->motion) * kMenuBytesPerSecond;
    }
    if (const Menu* menu = dynamic_cast<const Menu*>(&program)) {
        return MenuSeconds(menu->motion) * kMenuBytesPerSecond;
    }
    double bytes = 0.0;
    const double pictureSeconds = MovieDuration(model, program);
    const bool ownSound = !SoundTracksOf(model, program).empty();
    for (ObjectRef ref : program.tracks) {
        if (const Track* track = model.Find<Track>(ref)) {
            bytes += SegmentBytes(model, *track, pictureSeconds, ownSound);
        }
    }
    return bytes;
}

uint64_t WithMargin(double bytes) {
    return static_cast<uint64_t>(bytes * 1.02 + 0.5);
}

} // namespace

uint64_t EstimateProgramBytes(const ProjectModel& model, ObjectRef ref) {
    const Program* program = model.Find<Program>(ref);
    return program ? WithMargin(ProgramBytes(model, *program)) : 0;
}

uint64_t EstimateProjectBytes(const ProjectModel& model) {
    double bytes = 0.0;
    for (const std::vector<ObjectRef>* list :
         {&model.movies, &model.menus, &model.styleMenus, &model.slideshows}) {
        for (ObjectRef ref : *list) {
            if (const Program* program = model.Find<Program>(ref)) {
                bytes += ProgramBytes(model, *program);
            }
        }
    }
    for (const RomEntry& entry : model.rom) {
        bytes += static_cast<double>(entry.sizeBytes);
    }
    return WithMargin(bytes);
}

} // namespace Velmora::AsEngine
