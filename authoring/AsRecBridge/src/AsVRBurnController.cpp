// The recording controller: volume creation or opening, one recording's parameters, writes, the
// disc's close; and its null stand-in.
#include "AsVRControllers.h"

#include "AsVRDevice.h"
#include "AsVREngine.h"
#include "AsVRErrorTable.h"
#include "AsVRProject.h"

#include "CoreKit/Log.h"
#include "Utility/LVideoTime.h"

#include <vector>

using Velmora::LFILE_LOG;
using Velmora::LString;

// Turns the recording interface's calls into engine calls, translating its numbers into engine
// codes and the engine's answers into LAsVRError. InitializeVRProject comes first, because it has
// the engine create or open the volume into the project record that preparing, recording,
// finishing and closing then pass on. Prepare checks and converts the stream parameters before
// data is written between start and stop. The null controller has the same methods but only logs
// and refuses with an invalid operation.
ILAsVRBurnController::~ILAsVRBurnController() = default;

namespace {

struct Resolution {
    int width, height, code;
};
// Codes 1 to 6 are the NTSC sizes and 7 to 12 the PAL ones, so a code also tells the system. Both
// tables need exactly six rows, because ResolutionCode takes a reference to an array of that
// length.
constexpr Resolution kNtscResolutions[] = {{720, 480, 1}, {704, 480, 2}, {352, 480, 3},
                                           {352, 240, 4}, {544, 480, 5}, {480, 480, 6}};
constexpr Resolution kPalResolutions[] = {{720, 576, 7},  {704, 576, 8},  {352, 576, 9},
                                          {352, 288, 10}, {544, 576, 11}, {480, 576, 12}};

int ResolutionCode(const Resolution (&table)[6], int width, int height) {
    for (const Resolution& r : table) {
        if (r.width == width && r.height == height) {
            return r.code;
        }
    }
    // No row uses 0, which leaves it free to mean that the size is not in the table.
    return 0;
}

// The two numberings do not run in step: Audio_AC3 is 2 in the parameter set and 1 for the engine,
// Audio_Mpeg_1 is 0 and becomes 2. A cast or a fixed offset cannot replace the switch. The answer
// 0 marks an unknown type, and Prepare refuses it.
int AudioTypeCode(int type) {
    switch (type) {
    case LAsVRBurnPrepareParam::Audio_Mpeg_1: return 2;
    case LAsVRBurnPrepareParam::Audio_Mpeg_2: return 3;
    case LAsVRBurnPrepareParam::Audio_AC3: return 1;
    case LAsVRBurnPrepareParam::Audio_PCM: return 4;
    default: return 0;
    }
}

} // namespace

LAsVRError AsVRBurnControllerImpl::InitializeVRProject(int system, bool create) {
    LFILE_LOG(u"AsVRBurnControllerImpl::InitializeVRProject() \n");
    // Checked before any engine call, so an empty drive is answered with code 5 and neither the
    // eject setting nor the project record is touched.
    if (!m_device.IsMediaReady()) {
        return LAsVRError(AS_Error_DeviceNotReady);
    }
    const AsVREngine& engine = VREngine();
    LFILE_LOG(u"AsVRProject::SetMediaEject \n");
    // The eject setting goes to the drive before the volume is made or opened; if the engine
    // refuses it, no project is started.
    if (LAsVRError error = ReportIfFailed(engine.DeviceSetMediaEject(m_device.Record(), 0)); error.IsError()) {
        return error;
    }
    // The system matters only for a new volume. The engine counts from 1 where the interface
    // counts from 0: System_NTSC, 0, becomes 1 and System_PAL, 1, becomes 2. The name is used for
    // the log line alone.
    if (create) {
        const char16_t* name = nullptr;
        int32_t tv = 0;
        if (system == LAsVRBurnPrepareParam::System_NTSC) {
            name = u"Project_NTSC";
            tv = 1;
        } else if (system == LAsVRBurnPrepareParam::System_PAL) {
            name = u"Project_PAL";
            tv = 2;
        } else {
            return InvalidOperation();
        }
        LFILE_LOG(u"AsVRProject::CreateProject [ %s ] \n", name);
        return ReportIfFailed(engine.DeviceCreateDashVR(m_device.Record(), tv, m_project.Record()));
    }
    LFILE_LOG(u"AsVRProject::OpenProject \n");
    return ReportIfFailed(engine.DeviceOpenDashVR(m_device.Record(), m_project.Record()));
}

// Only logs and reports success; the project record stays as it is and the engine is not called.
LAsVRError AsVRBurnControllerImpl::UninitializeVRProject() {
    LFILE_LOG(u"AsVRBurnControllerImpl::UninitializeVRProject() \n");
    return LAsVRError();
}

LAsVRError AsVRBurnControllerImpl::Prepare(LAsVRBurnPrepareParam& parameters) {
    LFILE_LOG(u"AsVRProject::Prepare \n");
    parameters.DumpParameter();
    int numerator = 0, denominator = 0, height = 0, width = 0, mpegType = 0, bitrate = 0;
    // The getter fills height before width. Both are int, so swapped arguments would still
    // compile, and the table lookup below would then refuse valid sizes.
    parameters.GetVideoParameter(numerator, denominator, height, width, mpegType, bitrate);

    AS_DashVRVideo video{};
    if (numerator == 4 && denominator == 3) {
        video.aspect = 1;
    } else if (numerator == 16 && denominator == 9) {
        video.aspect = 2;
    } else {
        return InvalidParameter();
    }
    // The process's video system decides, not the parameter set's.
    const Velmora::VIDEO_SYSTEM system = Velmora::LVideoTime::GetVideoSystem();
    const Resolution(*table)[6] = nullptr;
    if (system == Velmora::VS_NTSC) {
        LFILE_LOG(u"AsVRProject::Prepare ( LVideoTime::GetVideoSystem [ %s ] ) \n", u"Project_NTSC");
        table = &kNtscResolutions;
    } else if (system == Velmora::VS_PAL) {
        LFILE_LOG(u"AsVRProject::Prepare ( LVideoTime::GetVideoSystem [ %s ] ) \n", u"Project_PAL");
        table = &kPalResolutions;
    } else {
        return InvalidOperation();
    }
    // The table follows the process's system, so 720 by 480 gives code 1 under NTSC but 0 under
    // PAL, and is refused there even if the parameter set itself says NTSC.
    video.resolution = ResolutionCode(*table, width, height);
    if (video.resolution == 0) {
        return InvalidParameter();
    }
    if (mpegType == LAsVRBurnPrepareParam::Video_Mpeg_1) {
        video.mpeg = 1;
    } else if (mpegType == LAsVRBurnPrepareParam::Video_Mpeg_2) {
        video.mpeg = 2;
    } else {
        return InvalidParameter();
    }
    video.bitrate = bitrate;

    std::vector<AS_DashVRAudio> audio;
    // Each stream must have a known type; a single unknown one ends the preparation. This and the
    // checks above all run before the first recording call to the engine, so refused parameters
    // leave the project unchanged.
    for (int stream = 0; stream < parameters.GetAudioStreamNum(); ++stream) {
        int audioBitrate = 0, channels = 0, type = 0;
        parameters.GetAudioParameter(stream, audioBitrate, channels, type);
        const int code = AudioTypeCode(type);
        if (code == 0) {
            return InvalidParameter();
        }
        audio.push_back(AS_DashVRAudio{code, audioBitrate, channels});
    }

    const AsVREngine& engine = VREngine();
    // A failed preparation is reported; the override's answer is the answer.
    ReportIfFailed(engine.PrepareRecording(m_project.Record(), &video, static_cast<uint32_t>(audio.size()),
                                     audio.empty() ? nullptr : audio.data()));
    return ReportIfFailed(engine.SetStreamOverride(m_project.Record(), parameters.GetAudioOverrideType()));
}

LAsVRError AsVRBurnControllerImpl::StartRecording() {
    LFILE_LOG(u"AsVRProject::StartRecording \n");
    return ReportIfFailed(VREngine().StartRecording(m_project.Record()));
}

LAsVRError AsVRBurnControllerImpl::Write(uint8_t* bytes, uint32_t length) {
    LFILE_LOG(u"AsVRBurnControllerImpl::Write [ writeSize = %d] \n", static_cast<int>(length));
    return ReportIfFailed(VREngine().Write(m_project.Record(), bytes, length));
}

LAsVRError AsVRBurnControllerImpl::Write(LAsVRBurnBuffer& buffer) {
    LFILE_LOG(u"AsVRBurnControllerImpl::Write [ writeSize = %d]  \n", static_cast<int>(buffer.GetLastReadSize()));
    // Sends the size of the last read, not the capacity, so a short final block writes only the
    // bytes that came. Before any read that size equals the capacity, so the buffer has to be
    // filled first.
    return ReportIfFailed(VREngine().Write(m_project.Record(), buffer.GetBuffer(), buffer.GetLastReadSize()));
}

LAsVRError AsVRBurnControllerImpl::StopRecording() {
    LFILE_LOG(u"AsVRBurnControllerImpl::StopRecording() start.\n");
    uint32_t bytes = 0, cells = 0;
    // The engine hands back two counts here, which are not passed on; the caller learns only
    // whether stopping succeeded.
    const LAsVRError error = ReportIfFailed(VREngine().StopRecording(m_project.Record(), &bytes, &cells));
    LFILE_LOG(u"AsVRBurnControllerImpl::StopRecording() end.\n");
    return error;
}

LAsVRError AsVRBurnControllerImpl::FinishRecording() {
    LFILE_LOG(u"AsVRBurnControllerImpl::FinishRecording() \n");
    return ReportIfFailed(VREngine().FinishRecording(m_project.Record()));
}

LAsVRError AsVRBurnControllerImpl::CloseDisc(int mode) {
    LFILE_LOG(u"AsVRBurnControllerImpl::CloseDisc() \n");
    // A volume name that cannot be set is reported there; the disc is closed all the same.
    m_project.SetVolumeName(LString(u"Reelcraft"));
    // Mode 0 becomes 2, mode 2 becomes 1, and every other value, 1 included, becomes 3.
    const int32_t flag = mode == 0 ? 2 : mode == 2 ? 1 : 3;
    return ReportIfFailed(VREngine().Close(m_project.Record(), flag));
}

LAsVRError AsVRBurnControllerImpl::DeleteProgram(uint8_t program) { return m_project.DeleteProgram(program); }

LAsVRError AsVRBurnControllerImpl::GetTVSystem(int& system) {
    // Starts at 0, which matches neither system: if the engine writes no value, the caller's
    // variable keeps what it had.
    int32_t tv = 0;
    const LAsVRError error(VREngine().GetTVSystem(m_project.Record(), &tv));
    if (tv == 1) {
        system = LAsVRBurnPrepareParam::System_NTSC;
    } else if (tv == 2) {
        system = LAsVRBurnPrepareParam::System_PAL;
    }
    return error;
}

// The null controller needs no drive, project or engine. Its methods leave their arguments
// untouched, so a caller without a selected drive gets an ordinary error to handle instead of a
// null pointer.
LAsVRError AsVRBurnControllerNull::InitializeVRProject(int, bool) {
    LFILE_LOG(u"AsVRBurnControllerNull::InitializeVRProject() \n");
    return InvalidOperation();
}
LAsVRError AsVRBurnControllerNull::UninitializeVRProject() {
    LFILE_LOG(u"AsVRBurnControllerNull::UninitializeVRProject() \n");
    return InvalidOperation();
}
LAsVRError AsVRBurnControllerNull::Prepare(LAsVRBurnPrepareParam&) {
    LFILE_LOG(u"AsVRBurnControllerNull::Prepare() \n");
    return InvalidOperation();
}
LAsVRError AsVRBurnControllerNull::StartRecording() {
    LFILE_LOG(u"AsVRBurnControllerNull::StartRecording() \n");
    return InvalidOperation();
}
LAsVRError AsVRBurnControllerNull::Write(uint8_t*, uint32_t) {
    LFILE_LOG(u"AsVRBurnControllerNull::Write() \n");
    return InvalidOperation();
}
LAsVRError AsVRBurnControllerNull::Write(LAsVRBurnBuffer&) {
    LFILE_LOG(u"AsVRBurnControllerNull::Write() \n");
    return InvalidOperation();
}
LAsVRError AsVRBurnControllerNull::StopRecording() {
    LFILE_LOG(u"AsVRBurnControllerNull::StopRecording() \n");
    return InvalidOperation();
}
LAsVRError AsVRBurnControllerNull::FinishRecording() {
    LFILE_LOG(u"AsVRBurnControllerNull::FinishRecording() \n");
    return InvalidOperation();
}
LAsVRError AsVRBurnControllerNull::CloseDisc(int) {
    LFILE_LOG(u"AsVRBurnControllerNull::CloseDisc() \n");
    return InvalidOperation();
}
LAsVRError AsVRBurnControllerNull::DeleteProgram(uint8_t) {
    LFILE_LOG(u"AsVRBurnControllerNull::DeleteProgram() \n");
    return InvalidOperation();
}
// The output argument is not written, so its earlier content must not be taken for the disc's
// system.
LAsVRError AsVRBurnControllerNull::GetTVSystem(int&) {
    LFILE_LOG(u"AsVRBurnControllerNull::GetTVSystem() \n");
    return InvalidOperation();
}
