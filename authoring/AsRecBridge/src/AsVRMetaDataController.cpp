// The disc-information controller and the append information over the manager's project; their
// null stand-ins.
#include "AsVRControllers.h"

#include "AsVRProject.h"

#include "CoreKit/Log.h"

using Velmora::LDateTime;
using Velmora::LFILE_LOG;
using Velmora::LString;

// Puts the disc-information and append interfaces over a manager's DVD-VR project. The working
// controllers keep no texts or counts of their own here: every call goes straight to the shared
// project, which makes the checks and calls the engine, so a change made through one controller is
// seen by the other. The null versions answer the same calls without a project: they log the call
// and return a harmless default. A caller can therefore use whichever object it was given without
// testing for null.
ILAsVRMetaDataController::~ILAsVRMetaDataController() = default;
ILAsVRMediaInfoForAppend::~ILAsVRMediaInfoForAppend() = default;

// Both texts pass through unchanged; the project chooses how to encode them from the disc's
// character set at the time of the call.
LAsVRError AsVRMetaDataControllerImpl::SetDiscName(const LString& primary, const LString& text) {
    return m_project.SetDiscName(primary, text);
}
LAsVRError AsVRMetaDataControllerImpl::SetProgramName(int program, const LString& primary, const LString& text) {
    return m_project.SetProgramName(program, primary, text);
}
// Names are encoded and decoded under the character set the engine reports at that moment, so call
// this before setting names that need the new set.
LAsVRError AsVRMetaDataControllerImpl::SetCharSet(int charset) { return m_project.SetCharset(charset); }
LAsVRError AsVRMetaDataControllerImpl::GetDiscName(LString& name) { return m_project.GetDiscName(name); }
// The program index is not checked here. The project answers with an error when it is negative or
// not below the program count.
LAsVRError AsVRMetaDataControllerImpl::GetProgramName(int program, LString& name) {
    return m_project.GetProgramName(program, name);
}
LAsVRError AsVRMetaDataControllerImpl::SetProgramPictureFrame(int program, int64_t frame) {
    return m_project.SetProgramPictureFrame(program, frame);
}
LAsVRError AsVRMetaDataControllerImpl::AddEntryPoint(int program, int64_t frame) {
    return m_project.AddEntryPoint(program, frame);
}
LAsVRError AsVRMetaDataControllerImpl::GetProgramStationName(int program, LString& name) {
    return m_project.GetProgramStationName(program, name);
}
LAsVRError AsVRMetaDataControllerImpl::SetProgramStationName(int program, const LString& name) {
    return m_project.SetProgramStationName(program, name);
}
LAsVRError AsVRMetaDataControllerImpl::SetProgramTime(int program, const LDateTime& time) {
    return m_project.SetProgramTime(program, time);
}
LAsVRError AsVRMetaDataControllerImpl::GetProgramTime(int program, LDateTime& time) {
    return m_project.GetProgramTime(program, time);
}
LAsVRError AsVRMetaDataControllerImpl::GetProgramDuration(int program, int64_t& duration) {
    return m_project.GetProgramDuration(program, duration);
}
LAsVRError AsVRMetaDataControllerImpl::SetDiscPictureFrame(int64_t frame) { return m_project.SetDiscPictureFrame(frame); }
LAsVRError AsVRMetaDataControllerImpl::SetVolumeName(const LString& name) { return m_project.SetVolumeName(name); }

namespace {
// Returns a default LAsVRError, the same value the project returns for success. A caller cannot
// tell from the result that nothing was done; only the log line shows it.
LAsVRError NullAnswer(const char16_t* line) {
    LFILE_LOG(line);
    return LAsVRError();
}
} // namespace

LAsVRError AsVRMetaDataControllerNull::SetDiscName(const LString&, const LString&) {
    return NullAnswer(u"AsVRMetaDataControllerNull::SetDiscName \n");
}
LAsVRError AsVRMetaDataControllerNull::SetProgramName(int, const LString&, const LString&) {
    return NullAnswer(u"AsVRMetaDataControllerNull::SetProgramName \n");
}
LAsVRError AsVRMetaDataControllerNull::SetCharSet(int) { return NullAnswer(u"AsVRMetaDataControllerNull::SetCharSet \n"); }
// The name is left as the caller passed it, although the result is not an error; the same holds
// for the other null getters with an output argument.
LAsVRError AsVRMetaDataControllerNull::GetDiscName(LString&) {
    return NullAnswer(u"AsVRMetaDataControllerNull::GetDiscName \n");
}
LAsVRError AsVRMetaDataControllerNull::GetProgramName(int, LString&) {
    return NullAnswer(u"AsVRMetaDataControllerNull::GetProgramName  \n");
}
LAsVRError AsVRMetaDataControllerNull::SetProgramPictureFrame(int, int64_t) {
    return NullAnswer(u"AsVRMetaDataControllerNull::SetProgramPictureFrame \n");
}
LAsVRError AsVRMetaDataControllerNull::AddEntryPoint(int, int64_t) {
    return NullAnswer(u"AsVRMetaDataControllerNull::AddEntryPoint \n");
}
LAsVRError AsVRMetaDataControllerNull::GetProgramStationName(int, LString&) {
    return NullAnswer(u"AsVRMetaDataControllerNull::GetProgramStationName \n");
}
LAsVRError AsVRMetaDataControllerNull::SetProgramStationName(int, const LString&) {
    return NullAnswer(u"AsVRMetaDataControllerNull::SetProgramStationName \n");
}
LAsVRError AsVRMetaDataControllerNull::SetProgramTime(int, const LDateTime&) {
    return NullAnswer(u"AsVRMetaDataControllerNull::SetProgramTime \n");
}
LAsVRError AsVRMetaDataControllerNull::GetProgramTime(int, LDateTime&) {
    return NullAnswer(u"AsVRMetaDataControllerNull::GetProgramTime \n");
}
// The duration is not set to 0, so a caller that needs a defined value must initialize it first.
LAsVRError AsVRMetaDataControllerNull::GetProgramDuration(int, int64_t&) {
    return NullAnswer(u"AsVRMetaDataControllerNull::GetProgramDuration \n");
}
LAsVRError AsVRMetaDataControllerNull::SetDiscPictureFrame(int64_t) {
    return NullAnswer(u"AsVRMetaDataControllerNull::SetDiscPictureFrame \n");
}
LAsVRError AsVRMetaDataControllerNull::SetVolumeName(const LString&) {
    return NullAnswer(u"AsVRMetaDataControllerNull::SetVolumeName \n");
}

// Asks the project anew on each call. A result of 0 can mean an empty disc, no open project or a
// failed engine call.
int AsVRMediaInfoForAppendImpl::GetProgramCount() { return static_cast<int>(m_project.GetProgramCount()); }
LAsVRError AsVRMediaInfoForAppendImpl::GetDiskFreeSpace(uint64_t& bytes) { return m_project.GetDiskFreeSpace(bytes); }

// Logs directly because the result is a plain int and not the error type NullAnswer returns. The 0
// matches what the project gives when it is not open.
int AsVRMediaInfoForAppendNull::GetProgramCount() {
    LFILE_LOG(u"AsVRMediaInfoForAppendNull::GetProgramCount \n");
    return 0;
}
LAsVRError AsVRMediaInfoForAppendNull::GetDiskFreeSpace(uint64_t&) {
    return NullAnswer(u"AsVRMediaInfoForAppendNull::GetDiskFreeSpace \n");
}
