// The media-engine analyser: a media object's fields as an LVideoFormat.
#include "FormatAnalyzer.h"

#include "MediaEngine/IQivMpegObject.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "os/Path.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace Velmora {
namespace {

// Opens a path through the media engine's object manager, turns the object's kind into a codec and
// fills in the other format fields from its video info. Analyze works out the video system first
// and hands it to FormatByKind, which replaces the whole format record, so the remaining fields
// can only be set after that call. SourceDuration then needs the video system stored in the record
// as well as the process-wide one of LVideoTime. A null result means the engine failed, found no
// streams or gave a kind that is not taken, and the probe goes on to its next analyser.
int VideoSystemOf(const QivVideoInfo& video) {
    switch (video.videoSystem) {
    case QIV_VIDEO_NTSC:
        return VS_NTSC;
    case QIV_VIDEO_PAL:
        return VS_PAL;
    case QIV_VIDEO_BY_RATE:
        // Both numbers must match as stored, since the fraction is not reduced; a film rate of
        // 24000/1001 ends as VS_UNKNOWN.
        if (video.rate == 30000 && video.scale == 1001) {
            return VS_NTSC;
        }
        return video.rate == 25000 && video.scale == 1000 ? VS_PAL : VS_UNKNOWN;
    default:
        return VS_UNKNOWN;
    }
}

// A stream type outside these three is still accepted: FormatByKind returns true and the format
// carries VC_UNKNOWN as its codec.
int MpegCodec(int streamType) {
    switch (streamType) {
    case QIV_MPEG1_PROGRAM:
        return LVideoFormat::VC_MPEG1_PS;
    case QIV_MPEG2_PROGRAM:
        return LVideoFormat::VC_MPEG2_PS;
    case QIV_MPEG2_TRANSPORT:
        return LVideoFormat::VC_MPEG2_TS;
    default:
        return LVideoFormat::VC_UNKNOWN;
    }
}

// Whether the file starts with the header object of an ASF (Windows Media) file.
bool IsWindowsMediaFile(const char16_t* path) {
    static const unsigned char kAsfHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    std::ifstream in(Os::ToNativePath(path), std::ios::binary);
    char start[16] = {};
    // The read fails for a file that cannot be opened or has fewer than 16 bytes, so the
    // comparison only sees a full header.
    return in.read(start, sizeof start) && std::memcmp(start, kAsfHeader, sizeof start) == 0;
}

// The format by the object's kind; false for a kind the probe does not take.
bool FormatByKind(const IQivMediaObject& object, int videoSystem, const char16_t* path,
                  LVideoFormat& format) {
    switch (object.GetKind()) {
    case QIV_MEDIA_MPEG: {
        // A reference dynamic_cast throws std::bad_cast on a mismatch, so the kind has to be
        // checked before this line.
        const QivMpegInfo& mpeg = dynamic_cast<const IQivMpegObject&>(object).GetMpegInfo();
        format = LVideoFormat(MpegCodec(mpeg.streamType), videoSystem);
        if (mpeg.streamType == QIV_MPEG2_TRANSPORT) {
            const int variant = mpeg.transportVariant;
            // Variants 0 to 4 pass unchanged; 5 or -1 is stored as 0.
            format.transportStreamKind = variant >= 0 && variant <= 4 ? variant : 0;
        }
        // The engine's 1 becomes 2, the value the Windows Media analyser stores for a variable bit
        // rate; otherwise the constructor's value stays.
        if (mpeg.bitRateMode == 1) {
            format.bitRateMode = 2;
        }
        return true;
    }
    case QIV_MEDIA_DV: {
        format = LVideoFormat(LVideoFormat::VC_RAW_DV, videoSystem);
        QivRecordingTime t;
        if (object.GetRecordingTime(t)) {
            // The engine counts years from 1900 and months from 0, so 109 and 6 become 2009 and 7.
            // Without a recording time the date stays as constructed.
            format.date.SetDateTime(t.year + 1900, t.month + 1, t.day, t.hour, t.minute, t.second);
        }
        return true;
    }
    case QIV_MEDIA_DV_AVI:
        format = LVideoFormat(LVideoFormat::VC_DV_AVI, videoSystem);
        return true;
    case QIV_MEDIA_AVI:
        format = LVideoFormat(LVideoFormat::VC_ENGINE_KIND4, videoSystem);
        return true;
    case QIV_MEDIA_FOREIGN:
        // MP4/MOV and Matroska/WebM movies convert as other movies the engine opens; Windows Media
        // files are the Windows Media analyser's, which reads their header attributes.
        if (IsWindowsMediaFile(path)) {
            return false;
        }
        format = LVideoFormat(LVideoFormat::VC_ENGINE_KIND4, videoSystem);
        return true;
    default:
        return false;
    }
}

// The movie's own length as a time of the process's video system: its frame count where the
// movie runs at the process's rate, else its milliseconds (rounded up, so that a movie on the
// process's grid keeps its last frame).
LVideoTime SourceDuration(const QivVideoInfo& video, int movieSystem) {
    LVideoTime duration;
    // The zero tests also keep the division by the rate below from running with 0; the frame count
    // is then taken as it is.
    if (video.rate == 0 || video.scale == 0 || movieSystem == LVideoTime::GetVideoSystem()) {
        duration.SetFrameIndex(video.frameCount);
        return duration;
    }
    // The cast comes first so that the whole product is computed in floating point. 38 frames at
    // 25000/1000 give 1520 ms; 29 frames at 24000/1001 give about 1209.54 ms, stored as 1210.
    const long double ms = static_cast<long double>(video.frameCount) * video.scale * 1000.0L / video.rate;
    // Taking off a millionth keeps a whole result with a tiny floating-point excess, such as
    // 1520.0000000001, from being rounded up to 1521.
    duration.SetMilliSec(static_cast<long long>(std::ceil(ms - 1e-6L)));
    return duration;
}

// Ends the object through its own Release instead of delete, on each return path of Analyze.
struct MediaObjectRelease {
    void operator()(IQivMediaObject* object) const { object->Release(); }
};

} // namespace

uint64_t FileSizeBytes(const char16_t* path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(Os::ToNativePath(path), error);
    // On an error file_size yields the largest uintmax_t value, which must not be passed on as a
    // size.
    return error ? 0 : static_cast<uint64_t>(size);
}

ProbeResult* QivFormatAnalyzer::Analyze(const char16_t* path) {
    int32_t result = QIV_S_OK;
    std::unique_ptr<IQivMediaObject, MediaObjectRelease> object(
        TSkeldaMediaObjectManager::Instance().CreateMediaObject(path, &result));
    if (result < 0 || !object || object->GetStreamCount() == 0) {
        return nullptr;
    }
    const QivVideoInfo& video = object->GetVideoInfo();
    LVideoFormat format(LVideoFormat::VC_UNKNOWN, VS_UNKNOWN);
    if (!FormatByKind(*object, VideoSystemOf(video), path, format)) {
        return nullptr;
    }
    format.scanCode = 0;
    format.bitRate = video.bitRate;
    format.maxBitRate = video.bitRate;
    format.aspectX = video.aspectX;
    format.aspectY = video.aspectY;
    if (object->GetKind() == QIV_MEDIA_MPEG) {
        const QivMpegInfo& mpeg = dynamic_cast<const IQivMpegObject&>(*object).GetMpegInfo();
        // For this one transport variant the display aspect from the MPEG info replaces the pair
        // just copied from the video info.
        if (mpeg.streamType == QIV_MPEG2_TRANSPORT && mpeg.transportVariant == QIV_TS_MICROMV) {
            format.aspectX = mpeg.displayAspectX;
            format.aspectY = mpeg.displayAspectY;
        }
    }
    format.width = video.width;
    format.height = video.height;
    // Hundredths of frames per second, cut off and not rounded: 30000/1001 gives 2997 and
    // 24000/1001 gives 2397. The product is formed in 64 bits because rate times 100 can exceed 32
    // bits.
    format.frameRate = video.scale ? static_cast<uint32_t>(uint64_t{video.rate} * 100 / video.scale) : 0;
    format.duration = SourceDuration(video, format.videoSystem);
    const uint64_t size = FileSizeBytes(path);
    format.fileSizeLow = static_cast<uint32_t>(size & 0xFFFFFFFFu);
    format.fileSizeHigh = static_cast<uint32_t>(size >> 32);
    format.streamCount = object->GetStreamCount();
    format.closedCaptions = video.closedCaptions;
    return new ProbeResult(format, LString());
}

} // namespace Velmora
