// LAsVRBurnPrepareParam: the stream parameters of one DVD-VR recording.
#pragma once

#include "AsRecBridge/AsRecBridgeExport.h"

#include <vector>

// Every setter checks what a DVD-VR recording allows and answers false, changing nothing, when the
// values do not fit. A plain value; each copy keeps its own audio stream list.
class ASRECBRIDGE_API LAsVRBurnPrepareParam {
public:
    enum SystemType { System_NTSC = 0, System_PAL = 1 };
    enum AudioOverrideType { _2ChDisabled = 4097, _2ChDualMono = 4098, _2ChStereo = 4099 };
    enum VideoMpegType { Video_Mpeg_1 = 0, Video_Mpeg_2 = 1 };
    enum AudioMpegType { Audio_Mpeg_1 = 0, Audio_Mpeg_2 = 1, Audio_AC3 = 2, Audio_PCM = 3 };

    // Throws OutOfMemoryException "LAsVRBurnPrepareParam::LAsVRBurnPrepareParam" when the audio list
    // cannot be had.
    LAsVRBurnPrepareParam();
    LAsVRBurnPrepareParam(const LAsVRBurnPrepareParam& other);
    ~LAsVRBurnPrepareParam();
    LAsVRBurnPrepareParam& operator=(const LAsVRBurnPrepareParam& other);

    bool SetSystemType(int type);
    bool SetVideoAspect(int numerator, int denominator);
    bool SetVideoSize(int width, int height);
    bool SetVideoMpegType(int type);
    bool SetVideoBitrate(int bitrate);
    bool SetAudioOverrideType(int type);
    bool SetAudioStreamNum(int count);
    bool SetAudioBitrate(int stream, int bitrate);
    bool SetAudioChannelNum(int stream, int channels);
    bool SetAudioMpegType(int stream, int type);

    int GetSystemType() const;
    bool GetVideoParameter(int& numerator, int& denominator, int& height, int& width, int& type, int& bitrate) const;
    int GetAudioStreamNum() const;
    bool GetAudioParameter(int stream, int& bitrate, int& channels, int& type) const;
    int GetAudioOverrideType() const;

    // Writes the parameters to the suite's log.
    void DumpParameter() const;

private:
    struct AudioParam {
        int bitrate;
        int channels;
        int mpegType;
    };

    void setDefaultParameter();
    void setDefaultAudioParam(int count);
    bool validStream(int stream) const;

    int m_systemType;
    int m_audioOverrideType;
    int m_aspectNumerator;
    int m_aspectDenominator;
    int m_height;
    int m_width;
    int m_videoMpegType;
    int m_videoBitrate;
    std::vector<AudioParam>* m_audioParams;
};
