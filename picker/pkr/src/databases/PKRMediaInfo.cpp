// The media file information reader on libavformat, the file-kind probe and the text decoder.
#include "databases/PKRMediaInfo.h"

#include "os/Text.h"
#include "sources/PKRPath.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <strings.h>
#include <utility>
#include <vector>

namespace Velmora {
namespace {

constexpr uint64_t FileTimeYear3001 = 441796896000000000ull;
constexpr uint64_t YearOneTo1601 = 504911232000000000ull;
constexpr uint64_t FileTimeOf1970 = 116444736000000000ull; // 100-ns units from 1601 to 1970

// The ASF header object.
constexpr uint8_t AsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                       0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
// The stream type of a recorder's audio stream inside an ASF file ({31178C9D-03E1-4528-B582-3DF9DB22F503}).
constexpr uint8_t RecorderAudioGuid[16] = {0x9D, 0x8C, 0x17, 0x31, 0xE1, 0x03, 0x28, 0x45,
                                           0xB5, 0x82, 0x3D, 0xF9, 0xDB, 0x22, 0xF5, 0x03};
// How much of an ASF header object is searched for that stream type.
constexpr uint64_t HeaderSearchLimit = 1u << 20;

// The caller owns the copy and must release it with FreeText, which matches the new[] used here.
// An empty text still gives a one-unit array holding the terminator, not null.
char16_t* NewText(const std::u16string& text) {
    auto* copy = new char16_t[text.size() + 1];
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = 0;
    return copy;
}

// Resetting the pointer makes a second call harmless, which the repeated releases of a record rely
// on.
void FreeText(char16_t*& text) {
    delete[] text;
    text = nullptr;
}

// On failure there is no descriptor for the caller to close. The close-on-exec flag keeps the
// descriptor out of programs started meanwhile.
bool OpenNative(const char16_t* path, int& fd) {
    std::string native;
    if (path == nullptr || !PKRToNativePath(path, native)) {
        return false;
    }
    fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    return fd >= 0;
}

// Reads up to `size` bytes; the count read, or -1.
ssize_t ReadFully(int fd, uint8_t* buffer, size_t size) {
    size_t got = 0;
    // A single read may deliver less than asked for, so the loop goes on until the buffer is full
    // or the file ends. An interrupted read is retried without losing what has already arrived,
    // and a count below `size` therefore means end of file.
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// Whether the ASF header object of the file holds a recorder's audio stream.
bool HasRecorderAudioStream(const char16_t* path) {
    int fd = -1;
    if (!OpenNative(path, fd)) {
        return false;
    }
    uint8_t head[24] = {};
    bool found = false;
    // The first 24 bytes are the object's 16-byte identifier and its 8-byte size; a file shorter
    // than that cannot match.
    if (ReadFully(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
        std::memcmp(head, AsfHeaderGuid, 16) == 0) {
        // The size is stored little-endian, so the loop starts at the last byte: 00 02 followed by
        // six zeros gives 512.
        uint64_t size = 0;
        for (int i = 7; i >= 0; --i) {
            size = (size << 8) | head[16 + i];
        }
        // The size comes from the file and may be anything, so it is capped before it decides an
        // allocation. It includes the 24 bytes already read, hence the subtraction below, and a
        // size of 24 or less leaves nothing to search.
        size = std::min(size, HeaderSearchLimit);
        if (size > sizeof head) {
            std::vector<uint8_t> header(static_cast<size_t>(size - sizeof head));
            const ssize_t got = ReadFully(fd, header.data(), header.size());
            // A truncated header is still searched, but only as far as bytes were really read.
            if (got > 0) {
                auto end = header.begin() + got;
                found = std::search(header.begin(), end, std::begin(RecorderAudioGuid),
                                    std::end(RecorderAudioGuid)) != end;
            }
        }
    }
    ::close(fd);
    return found;
}

// The text returned belongs to the context's metadata, so it must not be freed or used after the
// context is closed.
const char* Tag(const AVFormatContext* c, const char* name) {
    const AVDictionaryEntry* entry = av_dict_get(c->metadata, name, nullptr, 0); // names without case
    return entry ? entry->value : nullptr;
}

// A BOOL attribute: "1"/"0" (some writers "true"/"false").
bool ReadBool(const AVFormatContext* c, const char* name, int32_t& out) {
    // A missing tag or any other text gives false and leaves `out` as it was, so the caller's
    // default survives.
    const char* value = Tag(c, name);
    if (value == nullptr) {
        return false;
    }
    if (std::strcmp(value, "1") == 0 || strcasecmp(value, "true") == 0) {
        out = 1;
        return true;
    }
    if (std::strcmp(value, "0") == 0 || strcasecmp(value, "false") == 0) {
        out = 0;
        return true;
    }
    return false;
}

// A DWORD or QWORD attribute, which the reader gives as decimal text.
bool ReadNumber(const AVFormatContext* c, const char* name, uint64_t& out, uint64_t limit) {
    const char* value = Tag(c, name);
    // strtoull would accept leading blanks and a sign, and would turn "-1" into a huge number, so
    // the text has to start with a digit.
    if (value == nullptr || *value < '0' || *value > '9') {
        return false;
    }
    // strtoull reports overflow through errno but does not clear it on success, so an older error
    // would otherwise look like a failure.
    errno = 0;
    char* end = nullptr;
    const unsigned long long number = std::strtoull(value, &end, 10);
    // Text after the digits is refused too: for "12ab" `end` stops at the "a". The limit lets
    // callers narrow the result to 32 bits without loss.
    if (errno != 0 || *end != 0 || number > limit) {
        return false;
    }
    out = number;
    return true;
}

// A STRING attribute into a new text: the stored UTF-16 bytes of the tag's text, then the mark taken
// off as the attribute reader does.
bool ReadString(const AVFormatContext* c, const char* name, char16_t*& out) {
    const char* value = Tag(c, name);
    if (value == nullptr) {
        return false;
    }
    const std::u16string wide = Os::Utf8ToUtf16(value);
    std::vector<uint8_t> bytes;
    bytes.reserve(wide.size() * 2);
    for (char16_t unit : wide) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    std::u16string text;
    if (!PKRDecodeStringAttribute(bytes.data(), bytes.size(), text)) {
        return false;
    }
    // The old text is released only once the new one has been decoded, so a failed read leaves
    // `out` untouched.
    FreeText(out);
    out = NewText(text);
    return true;
}

// Gives an empty text for an id libavcodec does not describe, and falls back to the short name
// when there is no long one.
std::u16string CodecName(AVCodecID id) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    if (descriptor == nullptr) {
        return u"";
    }
    return Os::Utf8ToUtf16(descriptor->long_name ? descriptor->long_name : descriptor->name);
}

// The tag stored in the container wins. Otherwise the codec id is looked up in the RIFF audio
// table, where MP3 has 0x55; a codec not listed there gives 0.
uint32_t AudioFormatTag(const AVCodecParameters* p) {
    if (p->codec_tag != 0) {
        return p->codec_tag;
    }
    // The list of tables has to end with a null pointer, which is how the lookup knows where to
    // stop.
    const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
    return av_codec_get_tag(tables, p->codec_id);
}

} // namespace

// Owned by the reader and released in Close. The `asf` flag is settled when the file is opened and
// steers which parts GetInfo reads.
struct PKRWmFileReader::Input {
    AVFormatContext* context = nullptr;
    bool asf = false;
};

// Clears the texts and flags but neither the numeric fields nor the record itself. The pointers
// must be null or come from NewText.
void PKRFreeMediaInfoRecord(PKRMediaFileInfo* record) {
    if (record == nullptr) {
        return;
    }
    // Every text is freed whatever the flags say: the codec names have no flag of their own.
    FreeText(record->title);
    FreeText(record->description);
    FreeText(record->genre);
    FreeText(record->parentalRating);
    FreeText(record->audioCodecName);
    FreeText(record->videoCodecName);
    record->flags = 0;
}

// Values above the threshold are taken as counted from year one and moved to the 1601 base; others
// are already file times. For example, 630000000000000000 becomes 125088768000000000.
uint64_t PKREncodeTimeToFileTime(uint64_t value) {
    return value > FileTimeYear3001 ? value - YearOneTo1601 : value;
}

// Adds the zone offset that applied at that moment, daylight saving included: one hour east adds
// 36000000000 units. The shift is applied to the original value, so fractions of a second are
// kept. Times before 1970, or ones the system cannot convert, come back unchanged.
uint64_t PKRFileTimeToLocal(uint64_t fileTime) {
    if (fileTime < FileTimeOf1970) {
        return fileTime;
    }
    const time_t seconds = static_cast<time_t>((fileTime - FileTimeOf1970) / 10000000ull);
    struct tm fields {};
    if (localtime_r(&seconds, &fields) == nullptr) {
        return fileTime;
    }
    const int64_t shifted =
        static_cast<int64_t>(fileTime) + static_cast<int64_t>(fields.tm_gmtoff) * 10000000;
    return shifted < 0 ? 0 : static_cast<uint64_t>(shifted);
}

bool PKRDecodeStringAttribute(const uint8_t* bytes, size_t length, std::u16string& text) {
    // Fewer than two bytes hold no character: there is no mark to look at, nothing to give out.
    if (bytes == nullptr || length < 2) {
        return false;
    }
    // An odd last byte is dropped: five bytes give two units.
    std::u16string units(length / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    // The units were put together as little-endian, so a big-endian mark shows up as 0xFFFE.
    // Swapping every unit also turns the mark into 0xFEFF, which the next step then removes for
    // both byte orders.
    if (units[0] == 0xFFFE) {
        for (char16_t& unit : units) {
            unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
        }
    }
    if (units[0] == 0xFEFF) {
        units.erase(0, 1);
    }
    // The stored text ends at its terminator.
    const size_t end = units.find(u'\0');
    // A text that held nothing but the mark is empty by now and still counts as decoded.
    text = end == std::u16string::npos ? units : units.substr(0, end);
    return true;
}

// Either pointer may be null when the caller does not need that value. On failure the result is 0
// and the values asked for are set to zero, so no stale numbers remain.
int PKRMediaInfoReader::GetFileSizeAndTime(uint64_t* size, uint64_t* localTime) const {
    std::string native;
    struct stat info {};
    if (path_ == nullptr || !PKRToNativePath(path_, native) || ::stat(native.c_str(), &info) != 0) {
        if (size != nullptr) {
            *size = 0;
        }
        if (localTime != nullptr) {
            *localTime = 0;
        }
        return 0;
    }
    if (size != nullptr) {
        *size = static_cast<uint64_t>(info.st_size);
    }
    if (localTime != nullptr) {
        // Seconds since 1970 are scaled to 100-nanosecond units and nanoseconds divided down to
        // them, then both are moved to the 1601 base.
        const uint64_t utc = FileTimeOf1970 + static_cast<uint64_t>(info.st_mtim.tv_sec) * 10000000ull +
                             static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100;
        *localTime = PKRFileTimeToLocal(utc);
    }
    return 1;
}

HRESULT PKRCreateMediaInfoReader(const char16_t* path, PKRMediaInfoReader** reader) {
    if (reader == nullptr) {
        return E_INVALIDARG;
    }
    *reader = nullptr;
    // The call below writes `*reader` only on success, so clearing it beforehand guarantees null
    // after any failure past this point.
    return PKRCreateWmFileReader(path, reader);
}

void PKRDeleteMediaInfoReader(PKRMediaInfoReader* reader) {
    delete reader;
}

// On success the caller owns the reader and gives it back through PKRDeleteMediaInfoReader. On
// each failure path whatever was opened or allocated up to there is released here.
HRESULT PKRCreateWmFileReader(const char16_t* path, PKRMediaInfoReader** reader) {
    if (path == nullptr || reader == nullptr) {
        return E_INVALIDARG;
    }
    std::string native;
    if (!PKRToNativePath(path, native)) {
        return E_FAIL;
    }
    // The "file:" prefix keeps the name a local file's whatever it holds.
    const std::string name = "file:" + native;
    AVFormatContext* context = nullptr;
    AVDictionary* options = nullptr;
    // Limits libavformat to local files, even if the content of a file refers to something
    // elsewhere.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // Only the readers of the files this reads look at the bytes.
    av_dict_set(&options, "format_whitelist", "asf,asf_o,mp3", 0);
    const int opened = avformat_open_input(&context, name.c_str(), nullptr, &options);
    // libavformat leaves the options it did not use in the dictionary, so it has to be freed
    // whether or not the open succeeded. A failed open has already released the context itself.
    av_dict_free(&options);
    if (opened < 0) {
        return E_FAIL;
    }
    const char* format = context->iformat ? context->iformat->name : "";
    const bool asf = std::strcmp(format, "asf") == 0 || std::strcmp(format, "asf_o") == 0;
    const bool mp3 = std::strcmp(format, "mp3") == 0;
    // The stream search reads ahead to fill in codec parameters that the header alone may not
    // give, and GetInfo depends on them.
    if ((!asf && !mp3) || avformat_find_stream_info(context, nullptr) < 0) {
        avformat_close_input(&context);
        return E_FAIL;
    }
    auto* made = new (std::nothrow) PKRWmFileReader();
    // The second allocation is tried only if the first succeeded, so one null test covers both,
    // and deleting a null `made` does nothing.
    auto* input = made ? new (std::nothrow) PKRWmFileReader::Input() : nullptr;
    if (input == nullptr) {
        delete made;
        avformat_close_input(&context);
        return E_OUTOFMEMORY;
    }
    input->context = context;
    input->asf = asf;
    made->input_ = input;
    // The path is needed beyond the open context: GetInfo goes back to the file by name for its
    // time and for the recorder stream search.
    made->path_ = path;
    *reader = made;
    return S_OK;
}

PKRWmFileReader::~PKRWmFileReader() {
    Close();
}

// Can be called more than once, and the destructor calls it again. After it, GetInfo gives only an
// empty record.
void PKRWmFileReader::Close() {
    if (input_ != nullptr) {
        avformat_close_input(&input_->context);
        delete input_;
        input_ = nullptr;
    }
}

// Returns 0 on every path, so the flags are what tell a caller which requested fields were filled.
// The container kind and the two has-video and has-audio fields are set without being requested.
int PKRWmFileReader::GetInfo(uint32_t request, PKRMediaFileInfo* record) {
    using namespace PKRMediaInfoFlag;
    if (record == nullptr) {
        return 0;
    }
    // The old texts must go before the record is overwritten, or they would leak. The record
    // therefore has to be initialised before its first use here.
    PKRFreeMediaInfoRecord(record);
    *record = PKRMediaFileInfo();
    record->containerKind = 1;
    if (input_ == nullptr || input_->context == nullptr) {
        return 0;
    }
    const AVFormatContext* c = input_->context;
    auto want = [request](uint32_t bit) { return (request & bit) != 0; };

    uint64_t number = 0;
    // A file that is not ASF gets 5, as does an ASF file whose tag is 0; an ASF file without the
    // tag keeps the 1 set above. A recorder's audio stream later overrides this with 2.
    if (!input_->asf) {
        record->containerKind = 5; // the container format of an MP3 file is 0
    } else if (ReadNumber(c, "WM/ContainerFormat", number, 0xFFFFFFFFu)) {
        record->containerKind = number != 0 ? 1 : 5;
    }
    // These tags are only a first answer; the stream loop below sets the fields to 1 when it meets
    // such a stream.
    ReadBool(c, "HasVideo", record->hasVideo);
    ReadBool(c, "HasAudio", record->hasAudio);
    if (want(Title) && ReadString(c, "Title", record->title)) {
        record->flags |= Title;
    }
    // The second name is tried only when the first is missing or holds no text. The flag is set
    // only if one of them delivered.
    if (want(Description) && (ReadString(c, "Description", record->description) ||
                              ReadString(c, "comment", record->description))) {
        record->flags |= Description;
    }
    if (want(Genre) && (ReadString(c, "WM/Genre", record->genre) || ReadString(c, "genre", record->genre))) {
        record->flags |= Genre;
    }
    if (want(FileTime)) {
        GetFileSizeAndTime(nullptr, &record->fileTime);
        record->flags |= FileTime;
    }
    if (want(FileSize) && c->pb != nullptr) {
        // The size is negative when the input cannot tell it, and the field then stays without its
        // flag.
        const int64_t size = avio_size(c->pb);
        if (size >= 0) {
            record->fileSize = static_cast<uint64_t>(size);
            record->flags |= FileSize;
        }
    }
    if (want(Duration) && c->duration != AV_NOPTS_VALUE && c->duration >= 0) {
        // The duration is in microseconds: 2500000 becomes 25000000 units of 100 ns and then 2500
        // ms. av_rescale keeps the product from overflowing for long files.
        const int64_t hundredNs = av_rescale(c->duration, 10000000, AV_TIME_BASE);
        record->durationMs = static_cast<uint64_t>(hundredNs / 10000);
        record->flags |= Duration;
    }
    if (want(EncodeTime) && ReadNumber(c, "WM/WMRVEncodeTime", number, UINT64_MAX)) {
        // The order matters: the value must be on the 1601 base before the zone shift, which
        // compares it with the file time of 1970.
        record->encodeTime = PKRFileTimeToLocal(PKREncodeTimeToFileTime(number));
        record->flags |= EncodeTime;
    }
    if (want(Bitrate) && c->bit_rate > 0 && c->bit_rate <= int64_t{0xFFFFFFFF}) {
        // Bits become bytes: 128000 bits per second give 16000.
        record->bytesPerSecond = static_cast<uint32_t>(c->bit_rate / 8);
        record->flags |= Bitrate;
    }
    if (want(Protected) && ReadBool(c, "Is_Protected", record->isProtected)) {
        record->flags |= Protected;
    }
    if (want(Vbr) && ReadBool(c, "IsVBR", record->isVbr)) {
        record->flags |= Vbr;
    }
    if (want(ParentalRating) && ReadString(c, "WM/ParentalRating", record->parentalRating)) {
        record->flags |= ParentalRating;
    }
    if (want(RecorderQuality) && ReadNumber(c, "WM/WMRVQuality", number, 0xFFFFFFFFu)) {
        record->recorderQuality = static_cast<uint32_t>(number);
        record->flags |= RecorderQuality;
    }

    // Opens the file a second time and searches its raw header, so the format test comes first to
    // spare other files that work.
    const bool recorderAudio = input_->asf && HasRecorderAudioStream(path_);
    if (recorderAudio) {
        record->containerKind = 2;
    }
    bool videoSeen = false;
    bool audioSeen = false;
    for (unsigned i = 0; i < c->nb_streams; ++i) {
        const AVStream* s = c->streams[i];
        const AVCodecParameters* p = s->codecpar;
        // Clamping before the division turns a negative rate into 0 and keeps a very large one
        // from wrapping in the 32-bit cast.
        const auto rate = static_cast<uint32_t>(std::clamp<int64_t>(p->bit_rate, 0, 0xFFFFFFFF) / 8);
        // libavformat presents embedded cover art as a video stream. Leaving it out keeps an audio
        // file with a picture from being reported as video.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && (s->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            record->hasVideo = 1;
            // exchange returns the old value, so the first stream passes and marks itself as seen
            // in the same step.
            if (std::exchange(videoSeen, true)) {
                continue; // the first video stream describes the file
            }
            if (want(VideoBytesPerSecond)) {
                record->videoBytesPerSecond = rate;
                record->flags |= VideoBytesPerSecond;
            }
            const bool mpeg2 = p->codec_id == AV_CODEC_ID_MPEG2VIDEO;
            if (want(VideoCompression)) {
                // MPEG-2 gets a fixed value of its own in place of the container's tag.
                record->videoCompression = mpeg2 ? 0x80000002u : p->codec_tag;
                record->flags |= VideoCompression;
                // Overwrites nothing: the record started out fresh and only the first video stream
                // comes this far.
                record->videoCodecName = NewText(CodecName(p->codec_id));
            }
            if (want(VideoSize)) {
                record->videoWidth = p->width;
                record->videoHeight = p->height;
                record->flags |= VideoSize;
            }
            if (mpeg2 && want(PictureAspect) && p->width > 0 && p->height > 0) {
                // An unset pixel shape counts as square.
                const AVRational sar =
                    p->sample_aspect_ratio.num > 0 ? p->sample_aspect_ratio : AVRational{1, 1};
                int x = 0;
                int y = 0;
                // Picture size times pixel shape gives the display ratio: 720 x 576 with 16:15
                // pixels is 11520:8640, reduced to 4:3. The products are 64-bit so that large
                // sizes do not overflow.
                av_reduce(&x, &y, int64_t{sar.num} * p->width, int64_t{sar.den} * p->height, 10000);
                record->pictureAspectX = static_cast<uint32_t>(x);
                record->pictureAspectY = static_cast<uint32_t>(y);
                record->flags |= PictureAspect;
            }
            const AVRational fps = s->avg_frame_rate;
            // An unknown rate has a zero in it, and testing the denominator also avoids a division
            // by zero. 30000/1001 gives about 29.97.
            if (want(FrameRate) && fps.num > 0 && fps.den > 0) {
                record->frameRate = av_q2d(fps);
                record->flags |= FrameRate;
            }
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            record->hasAudio = 1;
            if (std::exchange(audioSeen, true)) {
                continue; // a second audio stream does not replace the first one's fields
            }
            if (want(AudioBytesPerSecond)) {
                record->audioBytesPerSecond = rate;
                record->flags |= AudioBytesPerSecond;
            }
            if (want(AudioFormat)) {
                record->audioFormatTag = AudioFormatTag(p);
                record->flags |= AudioFormat;
                record->audioCodecName = NewText(CodecName(p->codec_id));
            }
            // Here and in the two fields below, a value of zero means unknown, so the flag stays
            // clear instead of announcing a zero.
            if (want(AudioChannels) && p->ch_layout.nb_channels > 0) {
                record->audioChannels = static_cast<uint32_t>(p->ch_layout.nb_channels);
                record->flags |= AudioChannels;
            }
            if (want(AudioSampleRate) && p->sample_rate > 0) {
                record->audioSampleRate = static_cast<uint32_t>(p->sample_rate);
                record->flags |= AudioSampleRate;
            }
            if (want(AudioBitsPerSample) && p->bits_per_coded_sample > 0) {
                record->audioBitsPerSample = static_cast<uint32_t>(p->bits_per_coded_sample);
                record->flags |= AudioBitsPerSample;
            }
        }
    }
    return 0;
}

// Judges by the first 32 bytes alone, not by the file's name. It answers -1 when the file cannot
// be opened or read and 0 when no pattern fits.
int PKRProbeMediaFile(const char16_t* path) {
    int fd = -1;
    if (!OpenNative(path, fd)) {
        return -1;
    }
    // A short file reads as if zeros followed it: an empty one is of no kind.
    uint8_t b[32] = {};
    const ssize_t got = ReadFully(fd, b, sizeof b);
    ::close(fd);
    if (got < 0) {
        return -1;
    }
    if (std::memcmp(b, AsfHeaderGuid, 16) == 0) {
        return 1;
    }
    if (std::memcmp(b, "RIFF", 4) == 0) {
        if (std::memcmp(b + 8, "AVI ", 4) == 0) {
            return 3;
        }
        // Assembled little-endian from offset 24. The last byte is widened before the shift so
        // that a high bit does not land in the sign of an int.
        const uint32_t tag = b[24] | (b[25] << 8) | (b[26] << 16) | (static_cast<uint32_t>(b[27]) << 24);
        if (std::memcmp(b + 8, "CDXA", 4) == 0 && std::memcmp(b + 12, "fmt ", 4) == 0 && tag == 0x41581131u) {
            return 4;
        }
        return 0;
    }
    // 00 00 01 is the MPEG start code prefix; BA opens a program stream pack and B3 a video
    // sequence header.
    if (b[0] == 0 && b[1] == 0 && b[2] == 1 && (b[3] == 0xBA || b[3] == 0xB3)) {
        return 4;
    }
    // Recognises an MP3 file by a leading ID3 tag only; one that begins directly with audio frames
    // gives 0.
    if (std::memcmp(b, "ID3", 3) == 0) {
        return 5;
    }
    return 0;
}

namespace {

// The upper half of code page 1252 where it differs from Latin-1 (0x80 to 0x9F); 0 is not defined.
constexpr char16_t Windows1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

// The caller releases the result with Free. `count` is the number of input bytes on entry; on
// return it is unchanged for encoding 6, the UTF-16 size in bytes for 7, 15 and 16, and the number
// of characters in the default branch. Null means no text was made, and `count` is then untouched.
char16_t* PKRTextDecoder::Decode(const void* bytes, uint32_t& count) const {
    if (bytes == nullptr) {
        return nullptr;
    }
    const auto* in = static_cast<const uint8_t*>(bytes);
    std::u16string text;
    switch (encoding_) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 8:
    case 10:
    case 11:
        return nullptr;
    case 6:
        // Reads little-endian pairs up to a zero unit; testing i + 1 ignores an odd last byte.
        for (uint32_t i = 0; i + 1 < count; i += 2) {
            const auto unit = static_cast<char16_t>(in[i] | (in[i + 1] << 8));
            if (unit == 0) {
                break;
            }
            text += unit;
        }
        return NewText(text);
    case 7:
    case 15:
    case 16: {
        const auto* chars = reinterpret_cast<const char*>(in);
        // strnlen stops at a terminator or at `count`, so the input need not be terminated.
        text = Os::Utf8ToUtf16(std::string_view(chars, strnlen(chars, count)));
        count = static_cast<uint32_t>(text.size() * sizeof(char16_t));
        return NewText(text);
    }
    default:
        for (uint32_t i = 0; i < count && in[i] != 0; ++i) {
            const uint8_t byte = in[i];
            // Only this range differs from Latin-1: 0x80 becomes U+20AC, the undefined 0x81
            // becomes U+FFFD, and 0xE9 passes through as U+00E9.
            if (byte >= 0x80 && byte <= 0x9F) {
                const char16_t mapped = Windows1252High[byte - 0x80];
                text += mapped != 0 ? mapped : u'\uFFFD';
            } else {
                text += static_cast<char16_t>(byte);
            }
        }
        count = static_cast<uint32_t>(text.size());
        return NewText(text);
    }
}

void PKRTextDecoder::Free(char16_t*& text) {
    FreeText(text);
}

PKRMediaInfoBlock::~PKRMediaInfoBlock() {
    Release();
}

// Can be repeated, since the texts are null after the first call; the destructor and Load both go
// through here.
void PKRMediaInfoBlock::Release() {
    PKRFreeMediaInfoRecord(&info_);
}

// Drops the earlier texts first, so a failed load does not leave the previous file's texts behind.
// A success code without a reader is turned into E_FAIL.
HRESULT PKRMediaInfoBlock::Load(const char16_t* path, uint32_t request) {
    Release();
    PKRMediaInfoReader* reader = nullptr;
    const HRESULT made = PKRCreateMediaInfoReader(path, &reader);
    if (FAILED(made) || reader == nullptr) {
        return FAILED(made) ? made : E_FAIL;
    }
    // The texts now belong to info_ and stay valid after the reader is deleted below.
    const int result = reader->GetInfo(request, &info_);
    reader->Close();
    PKRDeleteMediaInfoReader(reader);
    return result;
}

// Copies at most MaxPath - 1 units so that the terminator always fits; a longer path is cut there.
// A null path becomes an empty one, and Load decides the result.
HRESULT PKRMediaFileInfoHolder::Open(const char16_t* path) {
    size_t length = 0;
    if (path != nullptr) {
        while (length < MaxPath - 1 && path[length] != 0) {
            path_[length] = path[length];
            ++length;
        }
    }
    path_[length] = 0;
    return block_.Load(path_, PKRMediaInfoFlag::All);
}

} // namespace Velmora
