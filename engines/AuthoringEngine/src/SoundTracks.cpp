// SoundTracks: each audio track is rendered alone by the media engine as raw AC-3; the title's
// pictures and those streams are then multiplexed again, packet by packet in time order, into a new
// DVD program stream with libavformat.
#include "SoundTracks.h"

#include "TitleRender.h"

#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "CoreKit/Log.h"
#include "os/Text.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace Velmora::AsEngine {
namespace {

namespace fs = std::filesystem;

std::u16string TextOf(const fs::path& path) {
    return Os::Utf8ToUtf16(path.string());
}

struct MediaList {
    std::vector<IQivMediaObject*> media;
    ~MediaList() {
        for (IQivMediaObject* m : media) {
            m->Release();
        }
    }
};

// A WAV file of a tenth of a second of 48 kHz stereo silence at `path`.
void WriteSilenceFile(const fs::path& path) {
    constexpr uint32_t kRate = 48000, kChannels = 2, kBlock = kChannels * 2, kBytes = kRate / 10 * kBlock;
    std::string bytes = "RIFF";
    const auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
        }
    };
    put(36 + kBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(kChannels, 2);
    put(kRate, 4);
    put(kRate * kBlock, 4);
    put(kBlock, 2);
    put(16, 2);
    bytes += "data";
    put(kBytes, 4);
    bytes.append(kBytes, '\0');
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
        throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
    }
}

// A part of a sound render: `fileFrames` frames of `path` from `in`, as the next `frames` frames.
struct SoundPart {
    std::u16string path;
    AS_Error missing = AS_ERR_FILE_NOT_FOUND;
    int64_t in = 0;
    int64_t fileFrames = 0;
    int64_t frames = 0;
};

// Renders `parts` one after another up to `length` seconds into the raw AC-3 file `output`; silence
// fills the rest of the length when they end before it (all of it without parts).
void RenderSoundParts(const ProjectModel& project, const std::vector<SoundPart>& parts, double length,
                      const fs::path& output, IBuildProgress& progress, double from, double to) {
    std::shared_ptr<QivTrack> clips;
    const std::shared_ptr<QivTimeline> timeline = OneTrackTimeline(QIV_GROUP_AUDIO, clips);
    MediaList held;
    const double fps = ProjectFramesPerSecond(project);
    const int64_t end = std::max<int64_t>(1, std::llround(length * fps));
    int64_t at = 0;
    const auto addClip = [&](const SoundPart& part) {
        IQivMediaObject* media =
            TSkeldaMediaObjectManager::Instance().CreateMediaObject(part.path.c_str(), nullptr);
        if (media == nullptr) {
            throw BuildFailure{part.missing, part.path};
        }
        held.media.push_back(media);
        auto clip = std::make_shared<QivClip>();
        clip->SetMediaObject(media, part.path);
        clip->SetMediaIn(part.in);
        clip->SetMediaOut(part.in + part.fileFrames - 1);
        clip->SetTimelineStart(at);
        clip->SetTimelineEnd(at + part.frames - 1);
        clips->AddClip(clip, static_cast<int>(clips->GetClips().size()));
        at += part.frames;
    };
    for (SoundPart part : parts) {
        if (at >= end) {
            break;
        }
        // A part cut at the end keeps its pace: its file frames are cut by the same share.
        if (part.frames > end - at) {
            part.fileFrames = std::max<int64_t>(1, part.fileFrames * (end - at) / part.frames);
            part.frames = end - at;
        }
        addClip(part);
    }
    // A sound stream that stopped before the pictures would hold up the multiplexer: every later
    // picture would wait in memory for sound until the end. A clip of a short silent file runs to
    // the title's end instead (a clip whose file ends early is filled with silence).
    std::unique_ptr<RemoveUnlessKept> silence;
    if (at < end) {
        silence = std::make_unique<RemoveUnlessKept>(output.parent_path() /
                                                     (output.stem().string() + "-silence.wav"));
        WriteSilenceFile(silence->path);
        addClip(SoundPart{TextOf(silence->path), AS_ERR_WRITE_FAILED, 0, end - at, end - at});
    }
    QivRenderRequest request = EncodeRequest(project, false, TextOf(output));
    request.streamType = QIV_RENDER_STREAM_AUDIO_ES;
    request.mpeg.audio.kind = QIV_RENDER_AUDIO_AC3;
    request.mpeg.audio.channels = 2;
    request.mpeg.audio.channelMask = 3;
    request.mpeg.audio.ac3.bitRate = kSoundTrackBitRate;
    RenderTimeline(*timeline, request, TextOf(output), progress, from, to);
}

// The segments of `track`, trimmed, as parts of a sound render.
std::vector<SoundPart> TrackParts(const ProjectModel& project, const Track& track) {
    std::vector<SoundPart> parts;
    const double fps = ProjectFramesPerSecond(project);
    for (const Segment& segment : track.segments) {
        const Stream* stream = project.Find<Stream>(segment.stream);
        if (stream == nullptr) {
            continue;
        }
        // The clip's frames are the pictures of a file that has them, else frames of the output.
        const double fileFps = stream->facts.rate > 0 && stream->facts.scale > 0
                                   ? static_cast<double>(stream->facts.rate) / stream->facts.scale
                                   : fps;
        const int64_t frames = std::max<int64_t>(1, std::llround(segment.length * fps));
        const int64_t fileFrames =
            std::max<int64_t>(1, std::llround(static_cast<double>(frames) / fps * fileFps));
        parts.push_back(SoundPart{stream->facts.path, AS_ERR_FILE_NOT_FOUND,
                                  std::llround(segment.start * fileFps), fileFrames, frames});
    }
    return parts;
}

// The codec of the first sound stream of a file; AV_CODEC_ID_NONE when it has none.
AVCodecID SoundCodecOf(const fs::path& path) {
    AVFormatContext* format = nullptr;
    AVCodecID codec = AV_CODEC_ID_NONE;
    if (avformat_open_input(&format, path.string().c_str(), nullptr, nullptr) >= 0) {
        if (avformat_find_stream_info(format, nullptr) >= 0) {
            const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
            codec = stream >= 0 ? format->streams[stream]->codecpar->codec_id : AV_CODEC_ID_NONE;
        }
        avformat_close_input(&format);
    }
    return codec;
}

// An input of the new multiplex: its file, the one stream taken from it and the time added to it.
struct Input {
    AVFormatContext* format = nullptr;
    int stream = -1;
    int output = -1;
    int64_t shift = 0; // in the stream's time base
    AVPacket* packet = nullptr;
    bool ended = false;
    int64_t lastDts = 0;
};

class Remux {
public:
    ~Remux() {
        for (Input& input : inputs_) {
            av_packet_free(&input.packet);
            avformat_close_input(&input.format);
        }
        if (output_ != nullptr) {
            if (output_->pb != nullptr) {
                avio_closep(&output_->pb);
            }
            avformat_free_context(output_);
        }
    }

    // Opens `path` and takes its first stream of `type`; false when it has none.
    void Add(const fs::path& path, AVMediaType type) {
        Input input;
        if (avformat_open_input(&input.format, path.string().c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(input.format, nullptr) < 0) {
            avformat_close_input(&input.format);
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
        input.stream = av_find_best_stream(input.format, type, -1, -1, nullptr, 0);
        input.packet = av_packet_alloc();
        inputs_.push_back(input);
        if (inputs_.back().stream < 0 || inputs_.back().packet == nullptr) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
    }

    // Writes the pictures of the first input and the sound of the others into `path`; the sound
    // starts with the pictures' first time.
    void Write(const fs::path& path, IBuildProgress& progress, double at) {
        if (avformat_alloc_output_context2(&output_, nullptr, "dvd", nullptr) < 0 || output_ == nullptr) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
        const AVStream* pictures = inputs_[0].format->streams[inputs_[0].stream];
        const int64_t start = pictures->start_time == AV_NOPTS_VALUE ? 0 : pictures->start_time;
        for (Input& input : inputs_) {
            const AVStream* from = input.format->streams[input.stream];
            AVStream* to = avformat_new_stream(output_, nullptr);
            if (to == nullptr || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0) {
                throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
            }
            to->codecpar->codec_tag = 0;
            to->time_base = from->time_base;
            input.output = to->index;
            if (&input != &inputs_[0]) {
                const int64_t own = from->start_time == AV_NOPTS_VALUE ? 0 : from->start_time;
                input.shift = av_rescale_q(start, pictures->time_base, from->time_base) - own;
            }
        }
        if (avio_open(&output_->pb, path.string().c_str(), AVIO_FLAG_WRITE) < 0) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
        output_->packet_size = 2048;
        AVDictionary* options = nullptr;
        av_dict_set_int(&options, "muxrate", 10080000, 0);
        const int header = avformat_write_header(output_, &options);
        av_dict_free(&options);
        if (header < 0) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
        for (Input& input : inputs_) {
            Next(input);
        }
        for (uint64_t count = 0;; ++count) {
            Input* earliest = nullptr;
            for (Input& input : inputs_) {
                if (!input.ended && (earliest == nullptr || Earlier(input, *earliest))) {
                    earliest = &input;
                }
            }
            if (earliest == nullptr) {
                break;
            }
            if (count % 256 == 0 && progress.Report(at, nullptr)) {
                throw BuildFailure{AS_ERR_CANCELLED, {}};
            }
            AVPacket* packet = earliest->packet;
            const AVRational from = earliest->format->streams[earliest->stream]->time_base;
            packet->stream_index = earliest->output;
            av_packet_rescale_ts(packet, from, output_->streams[earliest->output]->time_base);
            if (av_interleaved_write_frame(output_, packet) < 0) {
                throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
            }
            Next(*earliest);
        }
        if (av_write_trailer(output_) < 0 || avio_closep(&output_->pb) < 0) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
    }

private:
    // Reads the input's next packet of its stream, its times shifted.
    static void Next(Input& input) {
        for (;;) {
            av_packet_unref(input.packet);
            if (av_read_frame(input.format, input.packet) < 0) {
                input.ended = true;
                return;
            }
            if (input.packet->stream_index != input.stream) {
                continue;
            }
            if (input.packet->pts != AV_NOPTS_VALUE) {
                input.packet->pts += input.shift;
            }
            if (input.packet->dts != AV_NOPTS_VALUE) {
                input.packet->dts += input.shift;
                input.lastDts = input.packet->dts;
            }
            return;
        }
    }
    static bool Earlier(const Input& a, const Input& b) {
        return av_compare_ts(a.lastDts, a.format->streams[a.stream]->time_base, b.lastDts,
                             b.format->streams[b.stream]->time_base) < 0;
    }

    std::vector<Input> inputs_;
    AVFormatContext* output_ = nullptr;
};

} // namespace

std::vector<const Track*> SoundTracksOf(const ProjectModel& project, const Program& program) {
    std::vector<const Track*> tracks;
    for (ObjectRef ref : program.tracks) {
        const Track* track = project.Find<Track>(ref);
        if (track && track->type == kTrackAudio && !track->segments.empty() &&
            tracks.size() < kMaxSoundStreams) {
            tracks.push_back(track);
        }
    }
    return tracks;
}

void ReplaceSound(const ProjectModel& project, const std::vector<const Track*>& tracks, double length,
                  const fs::path& title, IBuildProgress& progress, double from, double to) {
    if (!tracks.empty()) {
        MatchSound(project, tracks, tracks.size(), length, title, progress, from, to);
    }
}

void MatchSound(const ProjectModel& project, const std::vector<const Track*>& tracks, size_t count,
                double length, const fs::path& title, IBuildProgress& progress, double from, double to) {
    count = std::min(std::max(count, tracks.size()), kMaxSoundStreams);
    // Without tracks of its own a title keeps its AC-3 sound as it is when that is all it needs.
    const AVCodecID own = tracks.empty() ? SoundCodecOf(title) : AV_CODEC_ID_NONE;
    if (count == 0 || (tracks.empty() && count == 1 && own == AV_CODEC_ID_AC3)) {
        return;
    }
    const std::string base = (title.parent_path() / title.stem()).string();
    std::vector<std::unique_ptr<RemoveUnlessKept>> sounds;
    const double share = (to - from) / static_cast<double>(count + 1);
    const double fps = ProjectFramesPerSecond(project);
    const int64_t frames = std::max<int64_t>(1, std::llround(length * fps));
    for (size_t i = 0; i < count; ++i) {
        sounds.push_back(std::make_unique<RemoveUnlessKept>(base + "-sound" + std::to_string(i) + ".ac3"));
        const double start = from + share * static_cast<double>(i);
        std::vector<SoundPart> parts;
        if (i < tracks.size()) {
            parts = TrackParts(project, *tracks[i]);
        } else if (i == 0 && own != AV_CODEC_ID_NONE) {
            // The title's own sound in another kind (a rendered clip's MPEG audio) becomes AC-3.
            parts.push_back(SoundPart{TextOf(title), AS_ERR_WRITE_FAILED, 0, frames, frames});
        }
        RenderSoundParts(project, parts, length, sounds.back()->path, progress, start, start + share);
    }
    RemoveUnlessKept muxed{base + "-sound.mpg"};
    {
        Remux remux;
        remux.Add(title, AVMEDIA_TYPE_VIDEO);
        for (const auto& sound : sounds) {
            remux.Add(sound->path, AVMEDIA_TYPE_AUDIO);
        }
        remux.Write(muxed.path, progress, to - share);
    }
    std::error_code error;
    fs::rename(muxed.path, title, error);
    if (error) {
        throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(title)};
    }
    LFILE_LOG(u"MatchSound - %u sound streams in %s\n", static_cast<unsigned>(count), TextOf(title).c_str());
}

} // namespace Velmora::AsEngine
