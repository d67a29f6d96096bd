// The working objects of one disc: the recording controller, the disc-information controller and
// the append information, each real (bound to a drive and the manager's project) or null.
#pragma once

#include "AsRecBridge/ILAsVRBurnController.h"
#include "AsRecBridge/ILAsVRMediaInfoForAppend.h"
#include "AsRecBridge/ILAsVRMetaDataController.h"

// Declares a working class and a null class for each of three interfaces, so that a caller without
// a selected drive still receives an object it can call. AsVRManagerImpl creates the working ones
// on request, bound to the selected drive and to its own project, and otherwise hands out its null
// ones. IsNull tells the two apart. The working classes own neither the drive nor the project, so
// they must be destroyed before those are.
class AsVRDevice;
class AsVRProject;

// Keeps plain references into the manager's device list and to its project. The manager therefore
// resets this object before it clears the list, in dropDevices as well as in its destructor; the
// other order would leave m_device dangling.
class AsVRBurnControllerImpl final : public ILAsVRBurnController {
public:
    // The references are fixed here for the life of the object. Selecting another drive does not
    // redirect an existing controller: the caller has to fetch a new one from the manager.
    AsVRBurnControllerImpl(AsVRDevice& device, AsVRProject& project) : m_device(device), m_project(project) {}
    LAsVRError InitializeVRProject(int system, bool create) override;
    LAsVRError UninitializeVRProject() override;
    LAsVRError Prepare(LAsVRBurnPrepareParam& parameters) override;
    LAsVRError StartRecording() override;
    LAsVRError Write(uint8_t* bytes, uint32_t length) override;
    LAsVRError Write(LAsVRBurnBuffer& buffer) override;
    LAsVRError StopRecording() override;
    LAsVRError FinishRecording() override;
    LAsVRError CloseDisc(int mode) override;
    // Tells only that a drive was bound at construction, not that a project has been created or
    // opened on it.
    bool IsNull() override { return false; }
    // Also reached through AsVRManagerImpl::DeleteProgram, which forwards to the controller handed
    // out last.
    LAsVRError DeleteProgram(uint8_t program) override;
    LAsVRError GetTVSystem(int& system) override;

private:
    AsVRDevice& m_device;
    AsVRProject& m_project;
};

// Has no members, so it has no drive or project to reach and one instance can be handed out any
// number of times. It has to override the same pure methods as the working class; a new one in the
// interface needs a body in both, or the class becomes abstract.
class AsVRBurnControllerNull final : public ILAsVRBurnController {
public:
    LAsVRError InitializeVRProject(int system, bool create) override;
    LAsVRError UninitializeVRProject() override;
    LAsVRError Prepare(LAsVRBurnPrepareParam& parameters) override;
    LAsVRError StartRecording() override;
    LAsVRError Write(uint8_t* bytes, uint32_t length) override;
    LAsVRError Write(LAsVRBurnBuffer& buffer) override;
    LAsVRError StopRecording() override;
    LAsVRError FinishRecording() override;
    LAsVRError CloseDisc(int mode) override;
    bool IsNull() override { return true; }
    LAsVRError DeleteProgram(uint8_t program) override;
    LAsVRError GetTVSystem(int& system) override;
};

// Under the same lifetime rule as the burn controller: it must go before the drive and the project
// it refers to.
class AsVRMetaDataControllerImpl final : public ILAsVRMetaDataController {
public:
    AsVRMetaDataControllerImpl(AsVRDevice& device, AsVRProject& project) : m_device(device), m_project(project) {}
    // The two strings match the pair EncodeNameText takes: `primary` is for the first 64 bytes of
    // a record made without a character set, `text` for the second 64 of one made with it.
    LAsVRError SetDiscName(const Velmora::LString& primary, const Velmora::LString& text) override;
    LAsVRError SetProgramName(int program, const Velmora::LString& primary, const Velmora::LString& text) override;
    LAsVRError SetCharSet(int charset) override;
    LAsVRError GetDiscName(Velmora::LString& name) override;
    LAsVRError GetProgramName(int program, Velmora::LString& name) override;
    LAsVRError SetProgramPictureFrame(int program, int64_t frame) override;
    LAsVRError AddEntryPoint(int program, int64_t frame) override;
    LAsVRError GetProgramStationName(int program, Velmora::LString& name) override;
    LAsVRError SetProgramStationName(int program, const Velmora::LString& name) override;
    LAsVRError SetProgramTime(int program, const Velmora::LDateTime& time) override;
    LAsVRError GetProgramTime(int program, Velmora::LDateTime& time) override;
    LAsVRError GetProgramDuration(int program, int64_t& duration) override;
    LAsVRError SetDiscPictureFrame(int64_t frame) override;
    LAsVRError SetVolumeName(const Velmora::LString& name) override;
    bool IsNull() override { return false; }

private:
    // Held although it may go unused: AsVRManagerImpl::replace builds each working class from the
    // same two arguments, so the constructors must keep one shape. The attribute silences the
    // warning about an unused private field.
    [[maybe_unused]] AsVRDevice& m_device;
    AsVRProject& m_project;
};

// Stands in when no drive is selected. The manager returns the address of its own instance, so the
// caller must not delete it.
class AsVRMetaDataControllerNull final : public ILAsVRMetaDataController {
public:
    LAsVRError SetDiscName(const Velmora::LString& primary, const Velmora::LString& text) override;
    LAsVRError SetProgramName(int program, const Velmora::LString& primary, const Velmora::LString& text) override;
    LAsVRError SetCharSet(int charset) override;
    LAsVRError GetDiscName(Velmora::LString& name) override;
    LAsVRError GetProgramName(int program, Velmora::LString& name) override;
    LAsVRError SetProgramPictureFrame(int program, int64_t frame) override;
    LAsVRError AddEntryPoint(int program, int64_t frame) override;
    LAsVRError GetProgramStationName(int program, Velmora::LString& name) override;
    LAsVRError SetProgramStationName(int program, const Velmora::LString& name) override;
    LAsVRError SetProgramTime(int program, const Velmora::LDateTime& time) override;
    LAsVRError GetProgramTime(int program, Velmora::LDateTime& time) override;
    LAsVRError GetProgramDuration(int program, int64_t& duration) override;
    LAsVRError SetDiscPictureFrame(int64_t frame) override;
    LAsVRError SetVolumeName(const Velmora::LString& name) override;
    bool IsNull() override { return true; }
};

// Like the two controllers, it borrows its drive and project and is replaced by a new object on
// each request to the manager.
class AsVRMediaInfoForAppendImpl final : public ILAsVRMediaInfoForAppend {
public:
    AsVRMediaInfoForAppendImpl(AsVRDevice& device, AsVRProject& project) : m_device(device), m_project(project) {}
    // Returns the bare count, so unlike GetDiskFreeSpace it has no separate way to pass on an
    // error code.
    int GetProgramCount() override;
    LAsVRError GetDiskFreeSpace(uint64_t& bytes) override;
    bool IsNull() override { return false; }

private:
    [[maybe_unused]] AsVRDevice& m_device;
    AsVRProject& m_project;
};

// Counterpart without a drive; callers should ask IsNull before they take its answers as facts
// about a disc.
class AsVRMediaInfoForAppendNull final : public ILAsVRMediaInfoForAppend {
public:
    int GetProgramCount() override;
    LAsVRError GetDiskFreeSpace(uint64_t& bytes) override;
    bool IsNull() override { return true; }
};
