// SoundTracks: each audio track is rendered alone by the media engine as raw AC-3; the title's
// pictures and those streams are then multiplexed again, packet by packet in time order, into a new
// DVD program stream with libavformat.
#include "SoundTracks.h"

#include "TitleRender.h"

#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "os/FileIdentity.h"
#include "os/Text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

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

// A part of a sound render: `fileFrames` frames of `path` from `in`, as the next `frames` frames,
// sounding the file's audio stream `soundStream` (-1 its main one); silence for an empty path.
struct SoundPart {
    std::u16string path;
    AS_Error missing = AS_ERR_FILE_NOT_FOUND;
    int64_t in = 0;
    int64_t fileFrames = 0;
    int64_t frames = 0;
    int soundStream = -1;
};

// Renders `parts` one after another up to `length` seconds into the raw AC-3 file `output`, of the
// channels of `layout` (stereo at 192 kb/s without one); silence fills the parts without a file and
// the rest of the length when they end before it (all of it without parts).
void RenderSoundParts(const ProjectModel& project, const std::vector<SoundPart>& parts, double length,
                      const fs::path& output, IBuildProgress& progress, double from, double to,
                      const SourceSound* layout = nullptr) {
    std::shared_ptr<QivTrack> clips;
    const std::shared_ptr<QivTimeline> timeline = OneTrackTimeline(QIV_GROUP_AUDIO, clips);
    MediaList held;
    const double fps = ProjectFramesPerSecond(project);
    const int64_t end = std::max<int64_t>(1, std::llround(length * fps));
    int64_t at = 0;
    std::unique_ptr<RemoveUnlessKept> silence;
    const auto silenceFile = [&] {
        if (!silence) {
            silence = std::make_unique<RemoveUnlessKept>(output.parent_path() /
                                                         (output.stem().string() + "-silence.wav"));
            WriteSilenceFile(silence->path);
        }
        return TextOf(silence->path);
    };
    const auto addClip = [&](SoundPart part) {
        if (part.path.empty()) {
            part = SoundPart{silenceFile(), AS_ERR_WRITE_FAILED, 0, part.frames, part.frames};
        }
        IQivMediaObject* media =
            TSkeldaMediaObjectManager::Instance().CreateMediaObject(part.path.c_str(), nullptr);
        if (media == nullptr) {
            throw BuildFailure{part.missing, part.path};
        }
        held.media.push_back(media);
        auto clip = std::make_shared<QivClip>();
        clip->SetMediaObject(media, part.path);
        clip->SetSoundStream(part.soundStream);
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
    if (at < end) {
        addClip(SoundPart{{}, AS_ERR_WRITE_FAILED, 0, end - at, end - at});
    }
    QivRenderRequest request = EncodeRequest(project, false, TextOf(output));
    request.streamType = QIV_RENDER_STREAM_AUDIO_ES;
    request.mpeg.audio.kind = QIV_RENDER_AUDIO_AC3;
    request.mpeg.audio.channels = layout ? layout->channels : 2;
    request.mpeg.audio.channelMask = layout ? layout->channelMask : 3;
    request.mpeg.audio.ac3.bitRate = request.mpeg.audio.channels > 2 ? kSurroundBitRate : kSoundTrackBitRate;
    RenderTimeline(*timeline, request, TextOf(output), progress, from, to);
}

// The audio stream of its file a clip of `stream` sounds: the file's main one (-1) when that is the
// only one its session holds, else the one the stream stands for.
int SoundStreamOf(const ProjectModel& project, const Stream& stream) {
    const Session* session = project.Find<Session>(stream.session);
    if (stream.type != kStreamAudio || session == nullptr) {
        return -1;
    }
    const size_t sounds = std::count_if(session->streams.begin(), session->streams.end(), [&](ObjectRef ref) {
        const Stream* other = project.Find<Stream>(ref);
        return other != nullptr && other->type == kStreamAudio;
    });
    return sounds > 1 || stream.soundIndex > 0 ? stream.soundIndex : -1;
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
                                  std::llround(segment.start * fileFps), fileFrames, frames,
                                  SoundStreamOf(project, *stream)});
    }
    return parts;
}

// The channels a track's sound keeps: those of the stream its first segment sounds (stereo for
// mono and stereo).
SourceSound TrackLayout(const ProjectModel& project, const Track& track) {
    const Stream* stream = track.segments.empty() ? nullptr : project.Find<Stream>(track.segments[0].stream);
    if (stream == nullptr || stream->type != kStreamAudio) {
        return {};
    }
    const int index = std::max(0, stream->soundIndex);
    for (const SourceSound& sound : SourceSoundsOf(Os::Utf16ToUtf8(stream->facts.path), nullptr, SIZE_MAX)) {
        if (sound.index == index) {
            return sound;
        }
    }
    return {};
}

// The codec and channel count of the first sound stream of a file; AV_CODEC_ID_NONE when it has none.
struct FileSound {
    AVCodecID codec = AV_CODEC_ID_NONE;
    int channels = 0;
};

// A file opened and its streams found, closed unless taken.
struct ProbedFile {
    AVFormatContext* format = nullptr;
    explicit ProbedFile(const fs::path& path) {
        if (avformat_open_input(&format, path.string().c_str(), nullptr, nullptr) >= 0 &&
            avformat_find_stream_info(format, nullptr) < 0) {
            avformat_close_input(&format);
        }
    }
    ~ProbedFile() { avformat_close_input(&format); }
    ProbedFile(const ProbedFile&) = delete;
    ProbedFile& operator=(const ProbedFile&) = delete;
    AVFormatContext* Take() { return std::exchange(format, nullptr); }
};

FileSound SoundCodecOf(const ProbedFile& file) {
    FileSound sound;
    const int stream =
        file.format ? av_find_best_stream(file.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    if (stream >= 0) {
        sound.codec = file.format->streams[stream]->codecpar->codec_id;
        sound.channels = file.format->streams[stream]->codecpar->ch_layout.nb_channels;
    }
    return sound;
}

// The channels AC-3 keeps of a source layout, as the media engine's mask: mono and stereo as
// stereo; three to six channels as they are; more (7.1) as 5.1.
SourceSound LayoutOf(const AVChannelLayout& layout) {
    SourceSound sound;
    const int count = layout.nb_channels;
    if (count <= 2) {
        return sound;
    }
    if (count > 6) {
        sound.channels = 6;
        sound.channelMask = 0x3F;
        return sound;
    }
    AVChannelLayout standard{};
    if (layout.order != AV_CHANNEL_ORDER_NATIVE) {
        av_channel_layout_default(&standard, count);
    }
    const uint64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : standard.u.mask;
    av_channel_layout_uninit(&standard);
    // The media engine's bits are FFmpeg's (front left, right, centre, low frequency, back left,
    // right, then the others in its order).
    const uint32_t kept = static_cast<uint32_t>(mask);
    sound.channels = static_cast<uint32_t>(count);
    sound.channelMask = kept;
    return sound;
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
    int64_t writtenDts = AV_NOPTS_VALUE; // the last one written, in the output stream's time base
};

class Remux {
public:
    ~Remux() {
        for (Input& input : inputs_) {
            av_packet_free(&input.packet);
            avformat_close_input(&input.format);
        }
        if (output_ != nullptr) {
            if (output_->pb != nullptr && ownsOutput_) {
                avio_closep(&output_->pb);
            }
            avformat_free_context(output_);
        }
    }

    // Opens `path` and takes its first stream of `type`; false when it has none.
    void Add(const fs::path& path, AVMediaType type) {
        ProbedFile file(path);
        Add(file, path, type);
    }
    // Takes the opened `file` of `path` (left closed) and its first stream of `type`.
    void Add(ProbedFile& file, const fs::path& path, AVMediaType type) {
        Input input;
        input.format = file.Take();
        if (input.format == nullptr) {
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
        AVIOContext* file = nullptr;
        if (avio_open(&file, path.string().c_str(), AVIO_FLAG_WRITE) < 0) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
        ownsOutput_ = true;
        Write(file, path, progress, at);
        if (avio_closep(&output_->pb) < 0) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
    }
    // The same into `into` (flushed at the end, left open); failures name `path`.
    void Write(AVIOContext* into, const fs::path& path, IBuildProgress& progress, double at) {
        if (avformat_alloc_output_context2(&output_, nullptr, "dvd", nullptr) < 0 || output_ == nullptr) {
            if (ownsOutput_) {
                avio_closep(&into);
            }
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
        output_->pb = into;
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
            KeepRising(*earliest, *packet);
            if (av_interleaved_write_frame(output_, packet) < 0) {
                throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
            }
            Next(*earliest);
        }
        if (av_write_trailer(output_) < 0) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
        avio_flush(output_->pb);
        if (output_->pb->error < 0) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(path)};
        }
    }

private:
    // A recording's stream times only some of its packets; the demultiplexer works out the others
    // and can meet a stamped packet on the time it gave the one before. The packet then follows the
    // one before by a tick (its picture still shown at its own time), as the multiplexer takes only
    // rising decoding times.
    static void KeepRising(Input& input, AVPacket& packet) {
        if (packet.dts == AV_NOPTS_VALUE) {
            return;
        }
        if (input.writtenDts != AV_NOPTS_VALUE && packet.dts <= input.writtenDts) {
            packet.dts = input.writtenDts + 1;
            if (packet.pts != AV_NOPTS_VALUE && packet.pts < packet.dts) {
                packet.pts = packet.dts;
            }
        }
        input.writtenDts = packet.dts;
    }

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
    bool ownsOutput_ = false; // its output opened by Write (else the caller's)
};

// ISO 639-2 codes (bibliographic and terminology) of the languages of ISO 639-1, with their
// two-letter codes: the usual languages of broadcasts and discs.
constexpr std::pair<const char*, const char*> kLanguages[] = {
    {"alb", "sq"}, {"sqi", "sq"}, {"ara", "ar"}, {"arm", "hy"}, {"hye", "hy"}, {"baq", "eu"}, {"eus", "eu"},
    {"bel", "be"}, {"ben", "bn"}, {"bos", "bs"}, {"bul", "bg"}, {"cat", "ca"}, {"chi", "zh"}, {"zho", "zh"},
    {"hrv", "hr"}, {"cze", "cs"}, {"ces", "cs"}, {"dan", "da"}, {"dut", "nl"}, {"nld", "nl"}, {"eng", "en"},
    {"est", "et"}, {"fin", "fi"}, {"fre", "fr"}, {"fra", "fr"}, {"geo", "ka"}, {"kat", "ka"}, {"ger", "de"},
    {"deu", "de"}, {"gle", "ga"}, {"glg", "gl"}, {"gre", "el"}, {"ell", "el"}, {"heb", "he"}, {"hin", "hi"},
    {"hun", "hu"}, {"ice", "is"}, {"isl", "is"}, {"ind", "id"}, {"ita", "it"}, {"jpn", "ja"}, {"kor", "ko"},
    {"lav", "lv"}, {"lit", "lt"}, {"mac", "mk"}, {"mkd", "mk"}, {"may", "ms"}, {"msa", "ms"}, {"nor", "no"},
    {"nob", "nb"}, {"nno", "nn"}, {"per", "fa"}, {"fas", "fa"}, {"pol", "pl"}, {"por", "pt"}, {"rum", "ro"},
    {"ron", "ro"}, {"rus", "ru"}, {"srp", "sr"}, {"slo", "sk"}, {"slk", "sk"}, {"slv", "sl"}, {"spa", "es"},
    {"swe", "sv"}, {"tam", "ta"}, {"tha", "th"}, {"tur", "tr"}, {"ukr", "uk"}, {"urd", "ur"}, {"vie", "vi"},
    {"wel", "cy"}, {"cym", "cy"}};

uint16_t CodeOfLetters(const std::string& letters) {
    return static_cast<uint16_t>(static_cast<uint8_t>(letters[0]) << 8 | static_cast<uint8_t>(letters[1]));
}

// The picture track of a program: its first video track.
const Track* PicturesTrackOf(const ProjectModel& project, const Program& program) {
    for (ObjectRef ref : program.tracks) {
        const Track* track = project.Find<Track>(ref);
        if (track != nullptr && track->type == kTrackVideo) {
            return track;
        }
    }
    return nullptr;
}

// The file of a picture segment when it is a movie's (not a still's); empty otherwise.
std::u16string MovieFileOf(const ProjectModel& project, const Segment& segment) {
    const Stream* stream = project.Find<Stream>(segment.stream);
    return stream != nullptr && stream->type == kStreamVideo ? stream->facts.path : std::u16string();
}

} // namespace

uint16_t LanguageCodeOfTag(const std::string& tag) {
    std::string lower;
    for (char c : tag) {
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    const bool letters = std::all_of(lower.begin(), lower.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (!letters) {
        return 0xFFFF;
    }
    if (lower.size() == 2) {
        return CodeOfLetters(lower);
    }
    for (const auto& [three, two] : kLanguages) {
        if (lower == three) {
            return CodeOfLetters(two);
        }
    }
    return 0xFFFF;
}

namespace {

// One audio stream of a file as its probe found it.
struct ProbedSound {
    bool decodable = false;
    std::string codec;
    SourceSound sound; // with the stream's place among the file's audio streams
};

// The audio streams of `path`, from a probe of the file.
std::vector<ProbedSound> ProbeSounds(const fs::path& path) {
    std::vector<ProbedSound> probed;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.string().c_str(), nullptr, nullptr) < 0) {
        return probed;
    }
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream* stream = format->streams[i];
            if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
                continue;
            }
            ProbedSound entry;
            entry.decodable = avcodec_find_decoder(stream->codecpar->codec_id) != nullptr;
            entry.codec = avcodec_get_name(stream->codecpar->codec_id);
            entry.sound = LayoutOf(stream->codecpar->ch_layout);
            entry.sound.index = static_cast<int>(probed.size());
            const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0);
            entry.sound.languageCode = language != nullptr ? LanguageCodeOfTag(language->value) : 0xFFFF;
            probed.push_back(std::move(entry));
        }
    }
    avformat_close_input(&format);
    return probed;
}

// The probes of the files asked about last, each kept while its file is unchanged: an import and
// each build that reads a movie's sounds would otherwise probe the same file again.
class KeptSoundProbes {
public:
    std::vector<ProbedSound> Of(const fs::path& path) {
        const std::optional<Os::FileIdentity> identity = Os::IdentityOfFile(TextOf(path));
        if (!identity) {
            return ProbeSounds(path);
        }
        {
            std::lock_guard lock(mutex_);
            for (const Kept& kept : kept_) {
                if (kept.path == path && kept.identity == *identity) {
                    return kept.sounds;
                }
            }
        }
        std::vector<ProbedSound> sounds = ProbeSounds(path);
        // Kept only when the file did not change while it was read.
        if (Os::IdentityOfFile(TextOf(path)) == identity) {
            std::lock_guard lock(mutex_);
            std::erase_if(kept_, [&](const Kept& kept) { return kept.path == path; });
            if (kept_.size() == kMost) {
                kept_.erase(kept_.begin());
            }
            kept_.push_back(Kept{path, *identity, sounds});
        }
        return sounds;
    }

private:
    static constexpr size_t kMost = 32;
    struct Kept {
        fs::path path;
        Os::FileIdentity identity;
        std::vector<ProbedSound> sounds;
    };
    std::mutex mutex_;
    std::vector<Kept> kept_; // the oldest first
};

KeptSoundProbes& SoundProbes() {
    static KeptSoundProbes* probes = new KeptSoundProbes; // used until the process ends
    return *probes;
}

} // namespace

std::vector<SourceSound> SourceSoundsOf(const fs::path& path, const std::u16string* logPath, size_t most) {
    if (logPath != nullptr && logPath->empty()) {
        logPath = nullptr; // the engine keeps no log
    }
    std::vector<SourceSound> sounds;
    const std::vector<ProbedSound> probed = SoundProbes().Of(path);
    for (const ProbedSound& entry : probed) {
        const int number = entry.sound.index;
        if (!entry.decodable) {
            if (logPath != nullptr) {
                LDebug2File(LString(*logPath),
                            u"Sound streams - sound stream %d of %s (%s) cannot be decoded: it is left out\n",
                            number + 1, TextOf(path).c_str(), Os::Utf8ToUtf16(entry.codec).c_str());
            }
            continue;
        }
        if (sounds.size() == most) {
            if (logPath != nullptr) {
                LDebug2File(LString(*logPath),
                            u"Sound streams - sound stream %d of %s is left out: a title carries eight at most\n",
                            number + 1, TextOf(path).c_str());
            }
            continue;
        }
        sounds.push_back(entry.sound);
    }
    if (logPath != nullptr && probed.size() > most) {
        LDebug2File(LString(*logPath),
                    u"Sound streams - %s has %d sound streams: the first eight that can be decoded are kept\n",
                    TextOf(path).c_str(), static_cast<int>(probed.size()));
    }
    return sounds;
}

std::vector<SourceSound> MovieSourceSounds(const ProjectModel& project, const Program& program,
                                           const std::u16string* logPath) {
    const Track* pictures =
        dynamic_cast<const Movie*>(&program) ? PicturesTrackOf(project, program) : nullptr;
    if (pictures == nullptr || pictures->segments.empty()) {
        return {};
    }
    const std::u16string file = MovieFileOf(project, pictures->segments[0]);
    return file.empty() ? std::vector<SourceSound>{} : SourceSoundsOf(Os::Utf16ToUtf8(file), logPath);
}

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

struct TitleMultiplex::Parts {
    fs::path title;
    Remux remux;                                           // its inputs opened
    std::vector<std::unique_ptr<RemoveUnlessKept>> sounds; // the AC-3 files it reads
};

TitleMultiplex::TitleMultiplex() = default;
TitleMultiplex::TitleMultiplex(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
TitleMultiplex::~TitleMultiplex() = default;
TitleMultiplex::TitleMultiplex(TitleMultiplex&&) noexcept = default;
TitleMultiplex& TitleMultiplex::operator=(TitleMultiplex&&) noexcept = default;

void TitleMultiplex::Write(const Sink& sink, IBuildProgress& progress, double at) {
    if (!parts_) {
        return;
    }
    constexpr int kBufferBytes = 1 << 16;
    struct Into {
        const Sink* sink;
        static int Put(void* opaque, uint8_t* bytes, int size) {
            return (*static_cast<Into*>(opaque)->sink)(bytes, static_cast<size_t>(size)) ? size : AVERROR(EPIPE);
        }
    } into{&sink};
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    AVIOContext* context =
        buffer ? avio_alloc_context(buffer, kBufferBytes, 1, &into, nullptr, &Into::Put, nullptr) : nullptr;
    if (context == nullptr) {
        av_free(buffer);
        throw BuildFailure{AS_ERR_OUT_OF_MEMORY, {}};
    }
    const auto release = [&context] {
        av_freep(&context->buffer);
        avio_context_free(&context);
    };
    try {
        parts_->remux.Write(context, parts_->title, progress, at);
    } catch (...) {
        parts_.reset(); // the multiplex's output first, then its context
        release();
        throw;
    }
    parts_.reset();
    release();
}

void ReplaceSound(const ProjectModel& project, const std::vector<const Track*>& tracks, double length,
                  const fs::path& title, IBuildProgress& progress, double from, double to) {
    if (!tracks.empty()) {
        MatchSound(project, tracks, {}, nullptr, tracks.size(), length, title, progress, from, to);
    }
}

void MatchSound(const ProjectModel& project, const std::vector<const Track*>& tracks,
                const std::vector<SourceSound>& own, const Program* program, size_t count, double length,
                const fs::path& title, IBuildProgress& progress, double from, double to,
                TitleMultiplex* later) {
    const std::vector<SourceSound> sources = tracks.empty() ? own : std::vector<SourceSound>{};
    count = std::min(std::max({count, tracks.size(), sources.size()}), kMaxSoundStreams);
    // The title is opened once, for its sound's kind and then for the new multiplex. Without tracks
    // of its own a title keeps its AC-3 sound as it is when that is all it needs: one stream, of the
    // channels its source has.
    ProbedFile titleFile(title);
    const FileSound inTitle = tracks.empty() ? SoundCodecOf(titleFile) : FileSound{};
    const bool keep = count == 1 && sources.size() <= 1 && inTitle.codec == AV_CODEC_ID_AC3 &&
                      (sources.empty() || static_cast<uint32_t>(inTitle.channels) == sources[0].channels);
    if (count == 0 || keep) {
        return;
    }
    const Track* pictures = program != nullptr ? PicturesTrackOf(project, *program) : nullptr;
    // The source sounds of each picture segment's file, the first segment's being `sources`.
    std::vector<std::vector<SourceSound>> segmentSounds;
    for (size_t s = 0; pictures != nullptr && !sources.empty() && s < pictures->segments.size(); ++s) {
        const std::u16string file = MovieFileOf(project, pictures->segments[s]);
        segmentSounds.push_back(s == 0         ? sources
                                : file.empty() ? std::vector<SourceSound>{}
                                               : SourceSoundsOf(Os::Utf16ToUtf8(file)));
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
        const SourceSound* layout = nullptr;
        SourceSound trackLayout;
        if (i < tracks.size()) {
            parts = TrackParts(project, *tracks[i]);
            trackLayout = TrackLayout(project, *tracks[i]);
            layout = &trackLayout;
        } else if (i < sources.size() && pictures != nullptr) {
            // The source's stream from each segment's file, silence where a file has no such stream.
            layout = &sources[i];
            parts = TrackParts(project, *pictures);
            for (size_t s = 0; s < parts.size() && s < segmentSounds.size(); ++s) {
                if (i < segmentSounds[s].size()) {
                    parts[s].soundStream = segmentSounds[s][i].index;
                } else {
                    parts[s].path.clear();
                }
            }
        } else if (i == 0 && inTitle.codec != AV_CODEC_ID_NONE) {
            // The title's own sound in another kind (a rendered clip's MPEG audio) becomes AC-3.
            parts.push_back(SoundPart{TextOf(title), AS_ERR_WRITE_FAILED, 0, frames, frames});
        }
        RenderSoundParts(project, parts, length, sounds.back()->path, progress, start, start + share, layout);
    }
    auto parts = std::make_unique<TitleMultiplex::Parts>();
    parts->title = title;
    parts->remux.Add(titleFile, title, AVMEDIA_TYPE_VIDEO);
    for (const auto& sound : sounds) {
        parts->remux.Add(sound->path, AVMEDIA_TYPE_AUDIO);
    }
    parts->sounds = std::move(sounds);
    if (later != nullptr) {
        *later = TitleMultiplex(std::move(parts));
        LFILE_LOG(u"MatchSound - %u sound streams for %s, multiplexed later\n", static_cast<unsigned>(count),
                  TextOf(title).c_str());
        return;
    }
    RemoveUnlessKept muxed{base + "-sound.mpg"};
    parts->remux.Write(muxed.path, progress, to - share);
    parts.reset();
    std::error_code error;
    fs::rename(muxed.path, title, error);
    if (error) {
        throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(title)};
    }
    LFILE_LOG(u"MatchSound - %u sound streams in %s\n", static_cast<unsigned>(count), TextOf(title).c_str());
}

} // namespace Velmora::AsEngine
