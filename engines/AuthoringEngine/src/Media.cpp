// Imports through the media probe (stills through the picture library), sessions, streams, legality.
#include "Engine.h"
#include "SoundTracks.h"

#include "MediaEngine/IQivMpegObject.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "os/File.h"
#include "os/Path.h"
#include "os/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

using namespace Velmora;
using namespace Velmora::AsEngine;

namespace Velmora::AsEngine {

// Both ends of each range count: format 1 to 3 and channels 1 to 8 pass, so 0 or 9 channels is
// refused. AS_Stream_SetAudio asks this before it stores anything.
bool ValidAudioSetting(const AS_Audio& a) {
    return a.format >= 1 && a.format <= 3 && a.channels >= 1 && a.channels <= 8;
}

// Bounds for AS_Stream_SetVideo: quality runs from 0 to 63 inclusive, and a value of exactly
// 9800000 still passes.
bool ValidVideoSetting(const AS_Video& v) {
    return v.quality >= 0 && v.quality <= 63 && v.value <= 9800000;
}

// Derives a stream's first settings from the probed facts. AC-3 becomes format 1, LPCM 3, and
// everything else, unknown types included, 2.
AS_Audio InitialAudio(const MediaFacts& f) {
    AS_Audio a{};
    a.format = f.audioType == QIV_MPEG_AUDIO_AC3 ? 1 : f.audioType == QIV_MPEG_AUDIO_LPCM ? 3 : 2;
    a.channels = static_cast<int32_t>(f.channels);
    // The bitrate field has two meanings: for format 3 it carries the sample size, so 16-bit LPCM
    // gives 16, and for the others the bit rate of the facts.
    a.bitrate = static_cast<int32_t>(a.format == 3 ? f.bitsPerSample : f.bitRate);
    a.sampleRate = static_cast<int32_t>(f.samplingRate);
    return a;
}

AS_Video InitialVideo(const MediaFacts& f) {
    return AS_Video{f.bitRate, 0};
}

// Recognises the format from the file's first bytes, then lets the picture class open the file
// itself by path. Null covers a file that cannot be read, a format outside the mask and a failed
// open alike; the caller owns the result.
std::unique_ptr<TImage> OpenStillPicture(const std::u16string& path) {
    constexpr uint32_t kStillMask =
        TImageTypePNG | TImageTypeGIF | TImageTypeTIFF | TImageTypeJPEG | TImageTypeBMP;
    std::vector<uint8_t> head(4096);
    FILE* file = std::fopen(Os::ToNativePath(path).c_str(), "rb");
    if (!file) {
        return nullptr;
    }
    // Shrinks the buffer to what was really read, so that a picture shorter than 4096 bytes is not
    // judged with trailing zeros.
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    std::unique_ptr<TImage> image(TImageGenerator::CreateInstance(head.data(), head.size(), kStillMask));
    if (!image || image->Open(path.c_str(), 1) < 0) {
        return nullptr;
    }
    return image;
}

} // namespace Velmora::AsEngine

namespace {

// The DVD picture formats: size, aspect (4:3 or 16:9), MPEG family (1 or 2), frame rate.
struct DvdPicture {
    uint32_t width, height;
    bool wide;
    int mpeg;
    bool ntsc;
};
// LegalVideo accepts a video only if one row matches in full. 16:9 appears only at widths 720 and
// 704, and MPEG-1 only in the two 352-wide rows at the end.
constexpr DvdPicture kDvdPictures[] = {
    {720, 480, true, 2, true},   {720, 480, false, 2, true},  {704, 480, true, 2, true},
    {704, 480, false, 2, true},  {352, 480, false, 2, true},  {352, 240, false, 2, true},
    {720, 576, true, 2, false},  {720, 576, false, 2, false}, {704, 576, true, 2, false},
    {704, 576, false, 2, false}, {352, 576, false, 2, false}, {352, 288, false, 2, false},
    {352, 240, false, 1, true},  {352, 288, false, 1, false},
};

// Lets unique_ptr give a media object back through Release instead of delete, on every way out of
// ImportSession.
struct MediaRelease {
    void operator()(IQivMediaObject* object) const { object->Release(); }
};

// The pair is compared exactly, not as a quotient: 30000/1001 matches, while 60000/2002, the same
// rate, does not.
bool IsNtscRate(const MediaFacts& f) {
    return f.rate == 30000 && f.scale == 1001;
}
bool IsPalRate(const MediaFacts& f) {
    return f.rate == 25000 && f.scale == 1000;
}

// A tv of 1 asks for NTSC and any other value for PAL. Family 0, meaning no MPEG file or another
// stream type, is refused before the table is searched.
bool LegalVideo(const MediaFacts& f, int32_t tv) {
    int family = 0;
    if (f.mediaKind == QIV_MEDIA_MPEG) {
        family = (f.mpegStreamType == QIV_MPEG1_PROGRAM || f.mpegStreamType == QIV_MPEG1_VIDEO_ES)   ? 1
                 : (f.mpegStreamType == QIV_MPEG2_PROGRAM || f.mpegStreamType == QIV_MPEG2_VIDEO_ES) ? 2
                                                                                                     : 0;
    }
    const bool ntsc = tv == 1;
    if (family == 0 || (ntsc ? !IsNtscRate(f) : !IsPalRate(f))) {
        return false;
    }
    // Cross-multiplying avoids rounding: 16:9 gives 16 * 9 = 144 = 9 * 16, and 4:3 gives 4 * 3 =
    // 12 = 3 * 4. Multiples such as 32:18 match too.
    const bool wide = f.aspectX * 9 == f.aspectY * 16;
    const bool normal = f.aspectX * 3 == f.aspectY * 4;
    for (const DvdPicture& p : kDvdPictures) {
        if (p.ntsc == ntsc && p.mpeg == family && p.width == f.width && p.height == f.height &&
            (p.wide ? wide : normal)) {
            return true;
        }
    }
    return false;
}

bool LegalAudio(const MediaFacts& f) {
    const bool known = f.audioType == QIV_MPEG_AUDIO_AC3 || f.audioType == QIV_MPEG_AUDIO_LAYER12 ||
                       f.audioType == QIV_MPEG_AUDIO_LPCM;
    return known && f.samplingRate == 48000;
}

// A still must fill the frame exactly, 720x480 for a tv of 1 and otherwise 720x576; its aspect is
// not considered.
bool LegalStill(const MediaFacts& f, int32_t tv) {
    return f.width == 720 && f.height == (tv == 1 ? 480u : 576u);
}

void FillMedia(IQivMediaObject& media, MediaFacts& f, int& audioStreams) {
    f.mediaKind = media.GetKind();
    audioStreams = media.HasAudio() ? 1 : 0;
    if (media.HasVideo()) {
        const QivVideoInfo& v = media.GetVideoInfo();
        f.width = v.width;
        f.height = v.height;
        f.rate = v.rate;
        f.scale = v.scale;
        f.aspectX = v.aspectX;
        f.aspectY = v.aspectY;
        f.bitRate = v.bitRate;
    }
    if (media.HasAudio()) {
        const QivAudioInfo& a = media.GetAudioInfo();
        f.samplingRate = a.samplingRate;
        f.channels = a.channels;
        f.bitsPerSample = a.bitsPerSample;
        // The sample format can only tell AC-3 and PCM apart here, so MPEG layer audio is unknown
        // until the MPEG step below names it.
        f.audioType = a.sampleFormat == QIV_SAMPLE_AC3   ? QIV_MPEG_AUDIO_AC3
                      : a.sampleFormat == QIV_SAMPLE_PCM ? QIV_MPEG_AUDIO_LPCM
                                                         : QIV_MPEG_AUDIO_UNKNOWN;
    }
    // Must follow the general audio step, since it replaces that step's type and count with the
    // MPEG stream list's. If the first stream cannot be read, the general values stay. The cast
    // relies on the kind just checked.
    if (f.mediaKind == QIV_MEDIA_MPEG) {
        const IQivMpegObject& mpeg = static_cast<const IQivMpegObject&>(media);
        f.mpegStreamType = mpeg.GetMpegInfo().streamType;
        QivMpegAudioStream first;
        if (mpeg.GetAudioStreamCount() > 0 && mpeg.GetAudioStream(0, first)) {
            f.audioType = first.streamType;
            audioStreams = mpeg.GetAudioStreamCount();
        }
    }
}

double VideoSeconds(IQivMediaObject& media) {
    const QivVideoInfo& v = media.GetVideoInfo();
    // Multiplying as double first keeps the fraction: 300 frames at 30000/1001 last 300 * 1001 /
    // 30000 = 10.01 seconds. A rate of 0 gives 0 instead of a division by zero.
    return v.rate == 0 ? 0.0 : static_cast<double>(v.frameCount) * v.scale / v.rate;
}

double AudioSeconds(IQivMediaObject& media) {
    const QivAudioInfo& a = media.GetAudioInfo();
    return a.samplingRate == 0 ? 0.0 : static_cast<double>(a.sampleCount) / a.samplingRate;
}

// Reads a still's size through the picture library; false when the file is no picture it knows.
bool ProbeStill(const std::u16string& path, MediaFacts& f) {
    const std::unique_ptr<TImage> image = OpenStillPicture(path);
    int width = 0, height = 0;
    // The facts are written only once both sizes are known to be positive, so the casts to
    // unsigned cannot wrap.
    if (!image || image->GetDimension(&width, &height) < 0 || width <= 0 || height <= 0) {
        return false;
    }
    f.width = static_cast<uint32_t>(width);
    f.height = static_cast<uint32_t>(height);
    return true;
}

// The session must already be in the model, because its lookup is dereferenced unchecked. Legality
// is judged here against the model's current tv and stored; audio and video settings are both
// filled whatever the type, which is why the getters check the type.
ObjectRef AddStream(ProjectModel& model, ObjectRef session, int32_t type, double seconds,
                    const MediaFacts& facts) {
    auto stream = std::make_unique<Stream>();
    stream->session = session;
    stream->type = type;
    stream->duration = seconds;
    stream->facts = facts;
    stream->legal = type == kStreamVideo   ? LegalVideo(facts, model.tv)
                    : type == kStreamAudio ? LegalAudio(facts)
                                           : LegalStill(facts, model.tv);
    stream->audio = InitialAudio(facts);
    stream->video = InitialVideo(facts);
    const ObjectRef ref = model.Add(std::move(stream));
    model.Find<Session>(session)->streams.push_back(ref);
    return ref;
}

} // namespace

namespace Velmora::AsEngine {

// A missing path or a folder fails with AS_ERR_FILE_NOT_FOUND, while a file nobody recognises
// gives an empty reference. The model is touched only after probing succeeds, so neither case
// leaves a session behind.
ObjectRef ImportSession(Engine& engine, ProjectModel& model, const std::u16string& path) {
    Os::FileInfo info;
    FailIf(path.empty() || Os::GetFileInfo(path, info) != 0 || info.isFolder, AS_ERR_FILE_NOT_FOUND);
    MediaFacts facts;
    facts.path = path;
    facts.fileSizeBytes = info.sizeBytes;
    int32_t result = 0;
    std::unique_ptr<IQivMediaObject, MediaRelease> media(
        TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.c_str(), &result));
    int audioStreams = 0;
    // The picture library is tried only when the media engine yields no object; from here on, a
    // null `media` therefore means a still.
    if (media) {
        FillMedia(*media, facts, audioStreams);
    } else if (!ProbeStill(path, facts)) {
        engine.LogLine(u"AS_Project_ImportMedia: not a medium: " + path);
        return {};
    }
    auto session = std::make_unique<Session>();
    session->path = path;
    const ObjectRef sessionRef = model.Add(std::move(session));
    model.sessions.push_back(sessionRef);
    if (!media) {
        AddStream(model, sessionRef, kStreamStill, 0.0, facts);
    } else {
        if (media->HasVideo()) {
            AddStream(model, sessionRef, kStreamVideo, VideoSeconds(*media), facts);
        }
        // Sound beside a picture takes the picture's length, so all streams of such a file last
        // equally long.
        const double audioSeconds = media->HasVideo() ? VideoSeconds(*media) : AudioSeconds(*media);
        // Each audio stream knows which of the file's it is and its language; one that cannot be
        // decoded is left out (all are kept when the file's streams cannot be listed).
        const std::vector<SourceSound> sounds =
            audioStreams > 0 ? SourceSoundsOf(Os::Utf16ToUtf8(path), nullptr, SIZE_MAX) : std::vector<SourceSound>{};
        // The media engine counts one sound stream of a file other than MPEG.
        const int streams = sounds.empty() ? audioStreams : std::max(audioStreams, sounds.back().index + 1);
        // With one stream counted by the engine but indexes 0 and 2 listed, the bound is max(1, 2
        // + 1) = 3. Index 1 is then skipped and logged as stream 2, as the log counts from 1.
        // Taking the last entry's index relies on the list being in ascending order.
        for (int i = 0; i < streams; ++i) {
            const auto sound = std::find_if(sounds.begin(), sounds.end(),
                                            [i](const SourceSound& s) { return s.index == i; });
            if (!sounds.empty() && sound == sounds.end()) {
                engine.LogLine(u"AS_Project_ImportMedia: audio stream " + Os::Utf8ToUtf16(std::to_string(i + 1)) +
                               u" of " + path + u" cannot be decoded: it is left out");
                continue;
            }
            // A fresh copy for each stream keeps one stream's type from leaking into the next. The
            // type must be set before AddStream, which derives legality and settings from it.
            MediaFacts audioFacts = facts;
            if (facts.mediaKind == QIV_MEDIA_MPEG) {
                QivMpegAudioStream stream;
                if (static_cast<IQivMpegObject&>(*media).GetAudioStream(i, stream)) {
                    audioFacts.audioType = stream.streamType;
                }
            }
            const ObjectRef ref = AddStream(model, sessionRef, kStreamAudio, audioSeconds, audioFacts);
            Stream& added = *model.Find<Stream>(ref);
            // This is the position in the file, not in the session: after a skipped stream the two
            // differ.
            added.soundIndex = i;
            // 0xFFFF is stored when the file's streams could not be listed.
            added.languageCode = sound != sounds.end() ? sound->languageCode : 0xFFFF;
        }
    }
    return sessionRef;
}

// Turns the empty reference of an unrecognised file into AS_ERR_IMPORT_FAILED, leaving `out`
// unwritten.
AS_Error ImportInto(Call& c, ProjectModel& model, const std::u16string& path, AS_Session* out) {
    const ObjectRef session = ImportSession(c.engine, model, path);
    if (!session) {
        return AS_ERR_IMPORT_FAILED;
    }
    c.Put(out, session);
    return AS_OK;
}

} // namespace Velmora::AsEngine

extern "C" {

AS_Error AS_Session_GetStreamCount(const AS_Session* s, uint32_t* count) {
    return Run("AS_Session_GetStreamCount",
               [&](Call& c) { Out(count) = static_cast<uint32_t>(c.Get<Session>(s).streams.size()); });
}

// Indexes start at 0. ImportSession puts the video first, if there is one, then the sounds in file
// order.
AS_Error AS_Session_GetStream(const AS_Session* s, uint32_t index, AS_Stream* stream) {
    return Run("AS_Session_GetStream", [&](Call& c) {
        Session& session = c.Get<Session>(s);
        Out(stream);
        FailIf(index >= session.streams.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        c.Put(stream, session.streams[index]);
    });
}

AS_Error AS_Stream_GetDuration(const AS_Stream* s, AS_Time* duration) {
    return Run("AS_Stream_GetDuration", [&](Call& c) { PutTime(duration, c.Get<Stream>(s).duration); });
}

AS_Error AS_Stream_GetType(const AS_Stream* s, int32_t* type) {
    return Run("AS_Stream_GetType", [&](Call& c) { Out(type) = c.Get<Stream>(s).type; });
}

AS_Error AS_Stream_GetLegality(const AS_Stream* s, int32_t* legal) {
    return Run("AS_Stream_GetLegality", [&](Call& c) { Out(legal) = c.Get<Stream>(s).legal ? 1 : 0; });
}

AS_Error AS_Stream_GetAudio(const AS_Stream* s, AS_Audio* audio) {
    return Run("AS_Stream_GetAudio", [&](Call& c) {
        Stream& stream = c.Get<Stream>(s);
        FailIf(stream.type != kStreamAudio, AS_ERR_WRONG_KIND);
        Out(audio) = stream.audio;
    });
}

AS_Error AS_Stream_SetAudio(const AS_Stream* s, const AS_Audio* audio) {
    return Run("AS_Stream_SetAudio", [&](Call& c) {
        Stream& stream = c.Get<Stream>(s);
        FailIf(stream.type != kStreamAudio, AS_ERR_WRONG_KIND);
        const AS_Audio& value = Out(audio);
        // Checked before the assignment, so a refused setting leaves the stream's old one in
        // place.
        FailIf(!ValidAudioSetting(value), AS_ERR_INVALID_ARGUMENT);
        stream.audio = value;
    });
}

AS_Error AS_Stream_GetVideo(const AS_Stream* s, AS_Video* video) {
    return Run("AS_Stream_GetVideo", [&](Call& c) {
        Stream& stream = c.Get<Stream>(s);
        FailIf(stream.type != kStreamVideo, AS_ERR_WRONG_KIND);
        Out(video) = stream.video;
    });
}

AS_Error AS_Stream_SetVideo(const AS_Stream* s, const AS_Video* video) {
    return Run("AS_Stream_SetVideo", [&](Call& c) {
        Stream& stream = c.Get<Stream>(s);
        FailIf(stream.type != kStreamVideo, AS_ERR_WRONG_KIND);
        const AS_Video& value = Out(video);
        FailIf(!ValidVideoSetting(value), AS_ERR_INVALID_ARGUMENT);
        stream.video = value;
    });
}

// Any stream type is accepted; ImportSession sets the code for audio streams only.
AS_Error AS_Stream_GetLanguageCode(const AS_Stream* s, uint16_t* code) {
    return Run("AS_Stream_GetLanguageCode", [&](Call& c) { Out(code) = c.Get<Stream>(s).languageCode; });
}

AS_Error AS_Stream_GetMetadata(const AS_Stream* s, AS_Metadata* metadata) {
    return Run("AS_Stream_GetMetadata", [&](Call& c) {
        Stream& stream = c.Get<Stream>(s);
        Out(metadata);
        // Metadata is created on the first request, so this getter can change the model; later
        // calls return the same object. `stream` is held across Add, which relies on stored
        // objects keeping their address.
        if (!c.project->model->Find<Metadata>(stream.metadata)) {
            stream.metadata = c.project->model->Add(std::make_unique<Metadata>());
        }
        c.Put(metadata, stream.metadata);
    });
}

} // extern "C"
