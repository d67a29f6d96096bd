// AudioAnalysis: the audio item's analysis chain and the limits a disc sets.
#include "AudioAnalysis.h"

#include "AssetItemInfo.h"
#include "MP3FileAnalyzer.h"
#include "MediaAcceptance.h"
#include "ReleaseOnExit.h"
#include "WavFileAnalyzer.h"

#include "CoreKit/LFile.h"
#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivMpegObject.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LVideoTimeSpan.h"

namespace Velmora {
namespace {

// Works out the format and time span of an audio file and refuses what a disc cannot take.
// AnalyzeAudioFile passes the file through the known-data gate, tries the WAV and MP3 readers, and
// turns to the media engine only if both fail. Either route returns a new LAudioFormat and reports
// the file's length through a separate span. The disc limits are checked last, whichever route
// answered, and the caller's span is written only after they pass.
constexpr uint32_t kMaxBitsPerSample = 16;
constexpr uint32_t kMaxSamplingRate = 48000;

bool IsUnset(const LVideoTimeSpan& span) {
    return span.GetInMilliSec() == 0 && span.GetOutMilliSec() == 0;
}

// The cast is unchecked, so the argument must really hold an LAudioFormat, as the copy made in
// FromOwnReaders does. Ownership moves to the result, and null stays null.
std::unique_ptr<LAudioFormat> AsAudio(std::unique_ptr<LMediaFormat> format) {
    return std::unique_ptr<LAudioFormat>(static_cast<LAudioFormat*>(format.release()));
}

std::unique_ptr<LAudioFormat> FromOwnReaders(const LFile& file, LVideoTimeSpan& fileSpan) {
    LAudioFormat read;
    WavFileAnalyzer wav;
    MP3FileAnalyzer mp3;
    // Both readers can share `read`, because a failing analyser leaves its output as it was.
    if (!wav.Analyze(file, read) && !mp3.Analyze(file, read)) {
        return nullptr;
    }
    std::unique_ptr<LAudioFormat> format = AsAudio(CopyFormat(read));
    // Sets one bit per channel from the lowest up: 2 channels give 3, 6 give 63. The remainder
    // keeps the shift below 32, as shifting a 32-bit value further is undefined.
    const uint32_t mask = (1u << (format->channels % 32u)) - 1u;
    format->channelMask = mask;
    format->selectedChannelMask = mask;
    fileSpan = LVideoTimeSpan(0, format->duration.GetMilliSec());
    return format;
}

// The codec and audio mode of an MPEG object's first audio stream; unchanged when it has none.
void ReadMpegAudioStream(const IQivMediaObject& object, LAudioFormat& format) {
    const auto* mpeg = dynamic_cast<const IQivMpegObject*>(&object);
    QivMpegAudioStream stream;
    if (mpeg == nullptr || !mpeg->GetAudioStream(0, stream)) {
        return;
    }
    // A stream type without a case keeps the AC_UNKNOWN set by FromMediaEngine; the file is still
    // accepted.
    switch (stream.streamType) {
    case 1:
        format.codec = LAudioFormat::AC_MPEG_AUDIO;
        break;
    case 2:
        format.codec = LAudioFormat::AC_MP3;
        break;
    case 4:
        format.codec = LAudioFormat::AC_MPEG_AUDIO_TYPE4;
        break;
    case 5:
        format.codec = LAudioFormat::AC_AC3;
        break;
    case 6:
        format.codec = LAudioFormat::AC_RAW_PCM;
        break;
    default:
        break;
    }
    static constexpr int32_t kModes[4] = {LAudioFormat::AM_STEREO, LAudioFormat::AM_DUAL_CHANNEL,
                                          LAudioFormat::AM_DUAL, LAudioFormat::AM_MONO};
    // The range test guards the table index; any other mode leaves audioMode as it was.
    if (stream.channelMode >= 0 && stream.channelMode < 4) {
        format.audioMode = kModes[stream.channelMode];
    }
}

// False for object kinds that carry no audio file format.
bool ReadObjectKind(const IQivMediaObject& object, LAudioFormat& format) {
    switch (object.GetKind()) {
    case QIV_MEDIA_MPEG:
        ReadMpegAudioStream(object, format);
        return true;
    case QIV_MEDIA_DV:
        format.codec = LAudioFormat::AC_WAV_KIND2;
        return true;
    case QIV_MEDIA_DV_AVI:
        format.codec = LAudioFormat::AC_WAV_KIND3;
        return true;
    case QIV_MEDIA_AVI:
    case QIV_MEDIA_FOREIGN:
        // Sound the engine decodes from a container of its own kind (AVI) or another (MP4, Matroska,
        // Windows Media): the timelines take it like any engine sound.
        format.codec = LAudioFormat::AC_ENGINE_KIND4;
        return true;
    case QIV_MEDIA_SOUND: {
        // Sample formats other than these two are accepted too, with the codec left at AC_UNKNOWN.
        const int sampleFormat = object.GetAudioInfo().sampleFormat;
        if (sampleFormat == QIV_SAMPLE_PCM) {
            format.codec = LAudioFormat::AC_LPCM;
        } else if (sampleFormat == QIV_SAMPLE_AC3) {
            format.codec = LAudioFormat::AC_AC3;
        }
        return true;
    }
    default:
        return false;
    }
}

std::unique_ptr<LAudioFormat> FromMediaEngine(const LFile& file, LVideoTimeSpan& fileSpan) {
    IQivMediaObject* object =
        TSkeldaMediaObjectManager::Instance().CreateMediaObject(file.GetPathName().Text().c_str(), nullptr);
    if (object == nullptr) {
        return nullptr;
    }
    // Placed after the null test because the destructor calls Release without checking; from here
    // on each return gives the object back.
    const ReleaseOnExit<IQivMediaObject> release(object);
    if (!object->HasAudio()) {
        return nullptr;
    }
    const QivAudioInfo& info = object->GetAudioInfo();
    auto format = std::make_unique<LAudioFormat>();
    format->codec = LAudioFormat::AC_UNKNOWN;
    format->bitsPerSample = info.bitsPerSample;
    format->samplingRate = info.samplingRate;
    format->channels = info.channels;
    format->channelMask = info.channelMask;
    format->selectedChannelMask = info.channelMask;
    format->bitRate = info.bitRate;
    // A rate of 0 gives no duration rather than a division by zero.
    const int64_t durationMs = info.samplingRate == 0 ? 0 : info.sampleCount * 1000 / info.samplingRate;
    // For example, 441000 samples at 44100 Hz give 10000 ms.
    format->duration.SetMilliSec(durationMs);
    if (!ReadObjectKind(*object, *format)) {
        return nullptr;
    }
    fileSpan = LVideoTimeSpan(0, durationMs);
    return format;
}

// The limits themselves pass: 16 bits at 48000 Hz is accepted, while 24 bits or 96000 Hz is
// refused. The frame index is 0 for audio shorter than one video frame, which also catches the
// zero duration stored for a sampling rate of 0.
bool ExceedsDisc(const LAudioFormat& format) {
    return format.bitsPerSample > kMaxBitsPerSample || format.samplingRate > kMaxSamplingRate ||
           format.duration.GetFrameIndex() == 0;
}

} // namespace

std::unique_ptr<LAudioFormat> AnalyzeAudioFile(const LFile& file, LVideoTimeSpan& span) {
    if (!IsAcceptedMediaFile(file.GetPathName())) {
        return nullptr;
    }
    // Collects the length apart from `span`, so a file refused below leaves the caller's value
    // untouched.
    LVideoTimeSpan fileSpan;
    std::unique_ptr<LAudioFormat> format = FromOwnReaders(file, fileSpan);
    // Only a failed read leads to the engine. A file our readers understand but that exceeds the
    // disc limits is refused without a second attempt.
    if (!format) {
        format = FromMediaEngine(file, fileSpan);
    }
    // A refused file keeps no span either, so the item stays visibly unusable.
    if (!format || ExceedsDisc(*format)) {
        return nullptr;
    }
    if (IsUnset(span)) {
        span = fileSpan;
    }
    return format;
}

} // namespace Velmora
