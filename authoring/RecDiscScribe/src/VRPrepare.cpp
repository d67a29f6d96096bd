// The recording parameters of one DVD-VR program.
#include "VRPrepare.h"

#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivMpegObject.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"

namespace {

// Video and audio values of the file, as the media engine reads them.
void FillFromFile(LAsVRBurnPrepareParam& param, const Velmora::LString& path) {
    int32_t result = Velmora::QIV_S_OK;
    // From here on this function owns a reference to the object, so each path that leaves after
    // the null check has to call Release.
    Velmora::IQivMediaObject* object =
        Velmora::TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.GetString(), &result);
    // Without an object nothing is set, and `param` keeps the values it came with.
    if (object == nullptr) {
        return;
    }
    // A negative result counts as failure even though an object came back; it is released and
    // `param` stays untouched.
    if (result < 0) {
        object->Release();
        return;
    }
    const Velmora::QivVideoInfo& video = object->GetVideoInfo();
    param.SetVideoBitrate(static_cast<int>(video.bitRate));
    param.SetVideoAspect(static_cast<int>(video.aspectX), static_cast<int>(video.aspectY));
    param.SetVideoSize(static_cast<int>(video.width), static_cast<int>(video.height));
    // The cast takes no reference of its own, so the one Release at the end covers both pointers.
    // An object without the MPEG interface gets no MPEG type and no audio values here.
    if (const auto* mpeg = dynamic_cast<const Velmora::IQivMpegObject*>(object)) {
        switch (mpeg->GetMpegInfo().streamType) {
        case Velmora::QIV_MPEG1_PROGRAM:
            param.SetVideoMpegType(LAsVRBurnPrepareParam::Video_Mpeg_1);
            break;
        case Velmora::QIV_MPEG2_PROGRAM:
        case Velmora::QIV_MPEG2_TRANSPORT:
            param.SetVideoMpegType(LAsVRBurnPrepareParam::Video_Mpeg_2);
            break;
        default:
            break;
        }
        const int streams = mpeg->GetAudioStreamCount();
        param.SetAudioStreamNum(streams);
        const Velmora::QivAudioInfo& audio = object->GetAudioInfo();
        for (int i = 0; i < streams; ++i) {
            Velmora::QivMpegAudioStream stream;
            // Stream i writes slot i, so a stream that cannot be read leaves its slot as it was
            // and the later ones do not move up.
            if (!mpeg->GetAudioStream(i, stream)) {
                continue;
            }
            param.SetAudioBitrate(i, static_cast<int>(audio.bitRate));
            switch (stream.streamType) {
            case Velmora::QIV_MPEG_AUDIO_LAYER12:
                param.SetAudioMpegType(i, LAsVRBurnPrepareParam::Audio_Mpeg_1);
                break;
            case Velmora::QIV_MPEG_AUDIO_AC3:
                param.SetAudioMpegType(i, LAsVRBurnPrepareParam::Audio_AC3);
                break;
            case Velmora::QIV_MPEG_AUDIO_LPCM:
                param.SetAudioMpegType(i, LAsVRBurnPrepareParam::Audio_PCM);
                break;
            default:
                break;
            }
            param.SetAudioChannelNum(i, static_cast<int>(audio.channels));
        }
    }
    // Released last because `mpeg` is the same object and the info references may point into it.
    object->Release();
}

} // namespace

void FillPrepareParam(LAsVRBurnPrepareParam& param, const Velmora::LString& path, const VRPrepareFacts& facts) {
    if (facts.allFilesComplete) {
        // The video system and the dual mono setting come from the facts even for a complete file,
        // so both are set also when the media engine cannot open it.
        param.SetSystemType(facts.ntsc ? LAsVRBurnPrepareParam::System_NTSC : LAsVRBurnPrepareParam::System_PAL);
        FillFromFile(param, path);
        param.SetAudioOverrideType(facts.bilingual ? LAsVRBurnPrepareParam::_2ChDualMono
                                                   : LAsVRBurnPrepareParam::_2ChDisabled);
        return;
    }
    // A file still being written is not opened. Slot 0 describes a single two channel stream at
    // 256000 bit/s, and the bilingual fact plays no part.
    param.SetAudioStreamNum(1);
    param.SetAudioBitrate(0, 256000);
    param.SetAudioChannelNum(0, 2);
    param.SetAudioMpegType(0, LAsVRBurnPrepareParam::Audio_Mpeg_1);
    param.SetAudioOverrideType(LAsVRBurnPrepareParam::_2ChDisabled);
    param.SetVideoBitrate(facts.bitRate);
    if (facts.ntsc) {
        param.SetSystemType(LAsVRBurnPrepareParam::System_NTSC);
        param.SetVideoSize(720, 480);
    } else {
        param.SetSystemType(LAsVRBurnPrepareParam::System_PAL);
        param.SetVideoSize(720, 576);
    }
    // The aspect is chosen apart from the size: 720 x 480 goes with 4:3 as well as with 16:9.
    if (facts.is43) {
        param.SetVideoAspect(4, 3);
    } else {
        param.SetVideoAspect(16, 9);
    }
    param.SetVideoMpegType(LAsVRBurnPrepareParam::Video_Mpeg_2);
}
