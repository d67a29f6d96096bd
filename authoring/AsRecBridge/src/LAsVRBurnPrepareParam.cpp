// LAsVRBurnPrepareParam: the checked parameters of one recording.
#include "AsRecBridge/LAsVRBurnPrepareParam.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"

#include <new>

using Velmora::LFILE_LOG;

namespace {

// Holds the settings of one recording: system type, video format and a list of audio streams. An
// object starts with a complete set of defaults, the setters change single values, and the getters
// hand them out for the recording. Some setters refuse bad values with false and leave the old
// value in place, while others store whatever they get. Order matters twice: set the system type
// before the video size, which is checked against it, and the number of audio streams before the
// values of single streams, which it resets.
constexpr int kDefaultAudioBitrate = 384000;
constexpr int kDefaultAudioChannels = 2;

// The default branch is reachable in normal use, because SetSystemType stores any number.
const char16_t* SystemName(int type) {
    switch (type) {
    case LAsVRBurnPrepareParam::System_NTSC: return u"System_NTSC";
    case LAsVRBurnPrepareParam::System_PAL: return u"System_PAL";
    default: return u"Unknown";
    }
}

const char16_t* VideoMpegName(int type) {
    switch (type) {
    case LAsVRBurnPrepareParam::Video_Mpeg_1: return u"Video_Mpeg_1";
    case LAsVRBurnPrepareParam::Video_Mpeg_2: return u"Video_Mpeg_2";
    default: return u"Unknown";
    }
}

const char16_t* OverrideName(int type) {
    switch (type) {
    case LAsVRBurnPrepareParam::_2ChDisabled: return u"2ChDisabled";
    case LAsVRBurnPrepareParam::_2ChDualMono: return u"2ChDualMono";
    case LAsVRBurnPrepareParam::_2ChStereo: return u"2ChStereo";
    default: return u"Unknown";
    }
}

const char16_t* AudioMpegName(int type) {
    switch (type) {
    case LAsVRBurnPrepareParam::Audio_Mpeg_1: return u"Audio_Mpeg_1";
    case LAsVRBurnPrepareParam::Audio_Mpeg_2: return u"Audio_Mpeg_2";
    case LAsVRBurnPrepareParam::Audio_AC3: return u"Audio_AC3";
    case LAsVRBurnPrepareParam::Audio_PCM: return u"Audio_PCM";
    default: return u"Unknown";
    }
}

} // namespace

// The system type and the audio override are set only in this list, as setDefaultParameter does
// not touch them. Failed allocations leave as OutOfMemoryException, whether the list object or its
// first entry could not be made.
LAsVRBurnPrepareParam::LAsVRBurnPrepareParam()
    : m_systemType(System_NTSC), m_audioOverrideType(_2ChStereo), m_aspectNumerator(4), m_aspectDenominator(3),
      m_height(480), m_width(720), m_videoMpegType(Video_Mpeg_2), m_videoBitrate(6000000),
      m_audioParams(new (std::nothrow) std::vector<AudioParam>()) {
    if (m_audioParams == nullptr) {
        throw Velmora::OutOfMemoryException("LAsVRBurnPrepareParam::LAsVRBurnPrepareParam");
    }
    try {
        setDefaultParameter();
    } catch (const std::bad_alloc&) {
        // The destructor does not run for an object whose constructor throws, so the list must be
        // freed here.
        delete m_audioParams;
        throw Velmora::OutOfMemoryException("LAsVRBurnPrepareParam::LAsVRBurnPrepareParam");
    }
}

// Makes a new list from the other's entries. Sharing the pointer would let both destructors delete
// the same list.
LAsVRBurnPrepareParam::LAsVRBurnPrepareParam(const LAsVRBurnPrepareParam& other)
    : m_systemType(other.m_systemType), m_audioOverrideType(other.m_audioOverrideType),
      m_aspectNumerator(other.m_aspectNumerator), m_aspectDenominator(other.m_aspectDenominator),
      m_height(other.m_height), m_width(other.m_width), m_videoMpegType(other.m_videoMpegType),
      m_videoBitrate(other.m_videoBitrate), m_audioParams(new std::vector<AudioParam>(*other.m_audioParams)) {}

LAsVRBurnPrepareParam::~LAsVRBurnPrepareParam() { delete m_audioParams; }

// Copies the entries into the existing list, so each object keeps its own. That copy can fail for
// lack of memory and comes first, before any of the plain values has changed.
LAsVRBurnPrepareParam& LAsVRBurnPrepareParam::operator=(const LAsVRBurnPrepareParam& other) {
    if (this != &other) {
        *m_audioParams = *other.m_audioParams;
        m_systemType = other.m_systemType;
        m_audioOverrideType = other.m_audioOverrideType;
        m_aspectNumerator = other.m_aspectNumerator;
        m_aspectDenominator = other.m_aspectDenominator;
        m_height = other.m_height;
        m_width = other.m_width;
        m_videoMpegType = other.m_videoMpegType;
        m_videoBitrate = other.m_videoBitrate;
    }
    return *this;
}

// Restores the video defaults and a single audio stream, but keeps the system type and audio
// override. The size 720 x 480 is one that SetVideoSize accepts for NTSC.
void LAsVRBurnPrepareParam::setDefaultParameter() {
    m_aspectNumerator = 4;
    m_aspectDenominator = 3;
    m_height = 480;
    m_width = 720;
    m_videoMpegType = Video_Mpeg_2;
    m_videoBitrate = 6000000;
    setDefaultAudioParam(1);
}

// Replaces the whole list, so earlier stream settings are lost. A count of 2 gives two equal
// entries of 384000, 2 channels and Audio_Mpeg_1; zero or a negative count gives an empty list.
void LAsVRBurnPrepareParam::setDefaultAudioParam(int count) {
    m_audioParams->assign(count > 0 ? static_cast<size_t>(count) : 0,
                          AudioParam{kDefaultAudioBitrate, kDefaultAudioChannels, Audio_Mpeg_1});
}

// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
bool LAsVRBurnPrepareParam::validStream(int stream) const {
    return stream >= 0 && static_cast<size_t>(stream) < m_audioParams->size();
}

// Does not look at the stored video size again, so set the size after changing the system.
bool LAsVRBurnPrepareParam::SetSystemType(int type) {
    m_systemType = type;
    return true;
}

// Only the pairs 4:3 and 16:9 pass; an equal ratio in other numbers, such as 8:6, is refused.
bool LAsVRBurnPrepareParam::SetVideoAspect(int numerator, int denominator) {
    if (!((numerator == 4 && denominator == 3) || (numerator == 16 && denominator == 9))) {
        return false;
    }
    m_aspectNumerator = numerator;
    m_aspectDenominator = denominator;
    return true;
}

// The allowed heights follow from the system type, and a type other than NTSC or PAL refuses every
// size. Both values are stored together or not at all.
bool LAsVRBurnPrepareParam::SetVideoSize(int width, int height) {
    int fullHeight = 0, halfHeight = 0;
    if (m_systemType == System_NTSC) {
        fullHeight = 480;
        halfHeight = 240;
    } else if (m_systemType == System_PAL) {
        fullHeight = 576;
        halfHeight = 288;
    } else {
        return false;
    }
    const bool fullWidth = width == 720 || width == 704 || width == 544 || width == 480 || width == 352;
    // Half height goes only with width 352. Under NTSC, 720 x 480, 352 x 480 and 352 x 240 pass,
    // but 720 x 240 does not; under PAL the heights are 576 and 288.
    if (!((fullWidth && height == fullHeight) || (width == 352 && height == halfHeight))) {
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

bool LAsVRBurnPrepareParam::SetVideoMpegType(int type) {
    if (type != Video_Mpeg_1 && type != Video_Mpeg_2) {
        return false;
    }
    m_videoMpegType = type;
    return true;
}

bool LAsVRBurnPrepareParam::SetVideoBitrate(int bitrate) {
    m_videoBitrate = bitrate;
    return true;
}

bool LAsVRBurnPrepareParam::SetAudioOverrideType(int type) {
    m_audioOverrideType = type;
    return true;
}

// Resets every stream to the defaults even when the count stays the same, so call it before the
// setters for single streams.
bool LAsVRBurnPrepareParam::SetAudioStreamNum(int count) {
    setDefaultAudioParam(count);
    return true;
}

bool LAsVRBurnPrepareParam::SetAudioBitrate(int stream, int bitrate) {
    if (!validStream(stream)) {
        return false;
    }
    (*m_audioParams)[static_cast<size_t>(stream)].bitrate = bitrate;
    return true;
}

bool LAsVRBurnPrepareParam::SetAudioChannelNum(int stream, int channels) {
    if (!validStream(stream)) {
        return false;
    }
    (*m_audioParams)[static_cast<size_t>(stream)].channels = channels;
    return true;
}

bool LAsVRBurnPrepareParam::SetAudioMpegType(int stream, int type) {
    // The range test relies on the audio types being consecutive values from Audio_Mpeg_1 to
    // Audio_PCM; a type added outside that range would be refused.
    if (!validStream(stream) || type < Audio_Mpeg_1 || type > Audio_PCM) {
        return false;
    }
    (*m_audioParams)[static_cast<size_t>(stream)].mpegType = type;
    return true;
}

int LAsVRBurnPrepareParam::GetSystemType() const { return m_systemType; }

// Hands out height before width, the reverse of SetVideoSize; since both are int, swapped
// arguments would compile unnoticed.
bool LAsVRBurnPrepareParam::GetVideoParameter(int& numerator, int& denominator, int& height, int& width, int& type,
                                              int& bitrate) const {
    numerator = m_aspectNumerator;
    denominator = m_aspectDenominator;
    height = m_height;
    width = m_width;
    type = m_videoMpegType;
    bitrate = m_videoBitrate;
    return true;
}

int LAsVRBurnPrepareParam::GetAudioStreamNum() const { return static_cast<int>(m_audioParams->size()); }

bool LAsVRBurnPrepareParam::GetAudioParameter(int stream, int& bitrate, int& channels, int& type) const {
    // For an unknown stream the outputs keep the caller's values, so the result must be checked
    // first.
    if (!validStream(stream)) {
        return false;
    }
    const AudioParam& param = (*m_audioParams)[static_cast<size_t>(stream)];
    bitrate = param.bitrate;
    channels = param.channels;
    type = param.mpegType;
    return true;
}

int LAsVRBurnPrepareParam::GetAudioOverrideType() const { return m_audioOverrideType; }

void LAsVRBurnPrepareParam::DumpParameter() const {
    LFILE_LOG(u"----- LAsVRBurnPrepareParam::DumpParameter ----------- \n");
    LFILE_LOG(u"(SYSTEM) SystemType[ %s ]\n", SystemName(m_systemType));
    LFILE_LOG(u"(VIDEO) Aspect[ %d:%d ], Size[ %d:%d ], Bitrate[ %d ], MpegType [ %s ]\n", m_aspectNumerator,
              m_aspectDenominator, m_width, m_height, m_videoBitrate, VideoMpegName(m_videoMpegType));
    LFILE_LOG(u"(AUDIO) StreamNum[ %d ] AudioOverrideType [ %s ]\n", GetAudioStreamNum(),
              OverrideName(m_audioOverrideType));
    // Stream numbers in the log start at 0, matching the index the setters take.
    for (size_t i = 0; i < m_audioParams->size(); ++i) {
        const AudioParam& param = (*m_audioParams)[i];
        LFILE_LOG(u"(AUDIO) StreamID[ %d ], Bitrate[ %d ], ChannelNum[ %d ], MpegType [ %s ]\n", static_cast<int>(i),
                  param.bitrate, param.channels, AudioMpegName(param.mpegType));
    }
}
