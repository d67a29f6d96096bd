// The DVD-VR functions: a volume per folder device, kept in the device's folder.
#include "DashVR.h"
#include "DashVRVolume.h"

#include "os/File.h"
#include "os/Path.h"

#include <cstdio>
#include <fstream>

using namespace Velmora;
using namespace Velmora::AsEngine;

namespace {

constexpr int32_t kMediaBlank = 2, kMediaAppendable = 3;
// The first two limit counts and are tested before adding, so the 99th program is accepted and the
// 100th refused. The other two limit sizes and are inclusive: 257 bytes of text data and 126
// UTF-16 units of volume name still pass.
constexpr size_t kProgramLimit = 99, kEntryPointLimit = 1000, kTextDataLimit = 257, kVolumeNameLimit = 126;

// A recording goes Idle, Prepared, Running, Stopped and back to Idle, through Prepare, Start, Stop
// and Finish. Only Running and Stopped have a stream file on disc. Finishing returns to Idle, so
// each recording needs its own Prepare.
enum class Recording { Idle, Prepared, Running, Stopped };

// A volume while it is open: the DashVRVolume is what Save writes to the folder, and the other
// fields live only as long as this entry. The device is an index into the engine's devices, valid
// only after Volume has checked it against the selection.
struct OpenVolume {
    uint32_t selection = 0; // the device selection the volume was opened through
    size_t device = 0;
    DashVRVolume volume;
    Recording state = Recording::Idle;
    AS_DashVRVideo video{};
    std::vector<AS_DashVRAudio> audio;
    int32_t streamOverride = 0;
    uint32_t serial = 0;  // of the recording in progress
    uint64_t written = 0; // its bytes so far
};

// Guarded by the engine's mutex.
struct DashVRState {
    // Keyed by the id that a caller's AS_DashVR record carries in its opaque bytes. The record
    // holds nothing else, so a copied record names the same volume.
    std::map<uint32_t, OpenVolume> open;
    uint32_t nextId = 1;
};

DashVRState& State() {
    // Allocated once and never deleted, so no destructor runs on it at program exit.
    static DashVRState* state = new DashVRState();
    return *state;
}

// Returns a reference into the engine's device list, without a range check. Call it only for a
// volume that came from Volume or whose device index was just looked up.
const std::u16string& FolderOf(Engine& engine, const OpenVolume& open) {
    return engine.devices[open.device].device.volumeFolder;
}

// Writes the whole volume, not just the change. The setters alter the volume in memory first and
// call this last, so what is on disc follows each successful call and closing a volume has no
// edits left to collect.
void Save(Engine& engine, const OpenVolume& open) {
    FailIf(!SaveDashVRVolume(FolderOf(engine, open), open.volume), AS_ERR_WRITE_FAILED);
}

// Drops the recording in progress of `open` and its stream file.
void DropRecording(Engine& engine, OpenVolume& open) {
    // A prepared recording has no stream file yet, so there is nothing to delete for it.
    if (open.state == Recording::Running || open.state == Recording::Stopped) {
        Os::DeleteFile(DashVRStreamPath(FolderOf(engine, open), open.serial));
    }
    open.state = Recording::Idle;
    open.written = 0;
}

// Turns a caller's record into its open volume; nearly every AS_DashVR_ function starts here. The
// reference points into the map and is good until that entry is erased, so it must not be kept
// beyond the call.
OpenVolume& Volume(Call& c, const AS_DashVR* record) {
    FailIf(record == nullptr, AS_ERR_INVALID_ARGUMENT);
    uint32_t id = 0;
    std::memcpy(&id, record->opaque, sizeof id);
    auto found = State().open.find(id);
    FailIf(found == State().open.end(), AS_ERR_DASHVR_NOT_INITIALIZED);
    // The selection must still exist and still mean the same device, and that device must still be
    // in the list. Without this test, a volume opened before the devices changed could write into
    // another device's folder.
    auto selection = c.engine.selections.find(found->second.selection);
    if (selection == c.engine.selections.end() || selection->second != found->second.device ||
        found->second.device >= c.engine.devices.size()) {
        // The device was deselected or the engine stopped: the volume is gone with it.
        State().open.erase(found);
        Fail(AS_ERR_DASHVR_NOT_INITIALIZED);
    }
    return found->second;
}

// Programs are numbered from 0 in disc order. The reference is into a vector, so adding or
// deleting a program makes it invalid.
DashVRProgramState& ProgramOf(OpenVolume& open, uint32_t program) {
    FailIf(program >= open.volume.programs.size(), AS_ERR_DASHVR_NO_PROGRAM);
    return open.volume.programs[program];
}

// Cells are numbered from 0 within their program. The check on the program has been made by then,
// so a bad program number is reported before a bad cell number.
DashVRCell& CellOf(DashVRProgramState& program, uint32_t cell) {
    FailIf(cell >= program.cells.size(), AS_ERR_DASHVR_NO_CELL);
    return program.cells[cell];
}

// Opens a volume on the device of `d`: closes any other open volume of that device first.
void OpenOn(Call& c, const AS_Device* d, AS_DashVR* project, DashVRVolume volume) {
    uint32_t selection = 0;
    std::memcpy(&selection, d->opaque, sizeof selection);
    const size_t device = c.engine.selections.at(selection);
    // Volumes are compared by device, not by selection, so two selections of one device cannot
    // both keep a volume open on the same folder. A recording still in progress there is lost with
    // its stream file; the finished programs were saved when they were finished.
    for (auto it = State().open.begin(); it != State().open.end();) {
        if (it->second.device == device) {
            DropRecording(c.engine, it->second);
            it = State().open.erase(it);
        } else {
            ++it;
        }
    }
    // Ids count up from 1 and a closed volume's id is not handed out again, so a record of a
    // closed volume is refused and does not reach the next one opened.
    const uint32_t id = State().nextId++;
    OpenVolume& open = State().open[id];
    open.selection = selection;
    open.device = device;
    open.volume = std::move(volume);
    std::memcpy(project->opaque, &id, sizeof id);
}

// DVD-VR recording is simulated: only a folder device with a volume folder of its own records. A drive
// of the burning SDK's table has no such folder, and a volume folder that is missing or that its owner
// may not write (as "/" is for a user) is no recorder either; nothing is written for them.
void RequireRecorder(const DeviceRuntime& device) {
    // Drives of the table carry a drive letter; folder devices have 0 there. An empty folder is
    // refused before the file system is asked about it.
    FailIf(device.driveLetter != 0 || device.device.volumeFolder.empty(), AS_ERR_DASHVR_DEVICE);
    Os::FileInfo folder;
    FailIf(Os::GetFileInfo(device.device.volumeFolder, folder) != 0 || !folder.isFolder || folder.readOnly,
           AS_ERR_DASHVR_DEVICE);
}

bool ValidCharset(int32_t charset) {
    return charset == 0 || charset == 17 || charset == 18 || charset == 19;
}

} // namespace

namespace Velmora::AsEngine {

// A running build hides the stored recorder state, which shows again once the build ends.
int32_t DashVRDriveState(const DeviceRuntime& device) {
    return device.building ? 2 : device.device.recorderState;
}

// Only the table is emptied; the id counter goes on, so records from before match no volume opened
// later. The caller must hold the engine's mutex.
void ForgetDashVRVolumes() {
    State().open.clear();
}

} // namespace Velmora::AsEngine

extern "C" {

AS_Error AS_Device_CreateDashVR(const AS_Device* d, int32_t tv, AS_DashVR* project) {
    return Run("AS_Device_CreateDashVR", [&](Call& c) {
        DeviceRuntime& device = c.Device(d);
        // Taken before anything on disc changes, since OpenOn writes the id through this pointer
        // only at the very end.
        Out(project);
        FailIf(tv != 1 && tv != 2, AS_ERR_INVALID_ARGUMENT);
        RequireRecorder(device);
        FailIf(device.building, AS_ERR_BUSY);
        FailIf(device.device.mediaState != kMediaBlank && device.device.mediaState != kMediaAppendable,
               AS_ERR_DASHVR_NO_MEDIA);
        DashVRVolume volume;
        volume.tv = tv;
        // From here on the old content of the folder is given up, so every check that can refuse
        // the call stands above this line.
        EraseDashVRVolume(device.device.volumeFolder);
        FailIf(!SaveDashVRVolume(device.device.volumeFolder, volume), AS_ERR_WRITE_FAILED);
        // Set only once the new volume is on disc. AS_Device_OpenDashVR accepts no other media
        // state, so this is what lets the volume be opened again later.
        device.device.mediaState = kMediaAppendable;
        device.device.attrs.blank = 0;
        OpenOn(c, d, project, std::move(volume));
    });
}

AS_Error AS_Device_OpenDashVR(const AS_Device* d, AS_DashVR* project) {
    return Run("AS_Device_OpenDashVR", [&](Call& c) {
        DeviceRuntime& device = c.Device(d);
        Out(project);
        RequireRecorder(device);
        FailIf(device.building, AS_ERR_BUSY);
        // A blank medium is refused here, unlike in AS_Device_CreateDashVR: it has no volume to
        // load.
        FailIf(device.device.mediaState != kMediaAppendable, AS_ERR_DASHVR_NO_MEDIA);
        DashVRVolume volume;
        // Loaded before OpenOn closes a volume already open on the device. A failed load therefore
        // leaves that volume and its recording untouched, and a successful one reads its last
        // saved state.
        FailIf(!LoadDashVRVolume(device.device.volumeFolder, volume), AS_ERR_DASHVR_NO_VOLUME);
        OpenOn(c, d, project, std::move(volume));
    });
}

AS_Error AS_DashVR_Close(const AS_DashVR* p, int32_t flag) {
    return Run("AS_DashVR_Close", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        // Checked before the recording is dropped, so a wrong flag costs nothing.
        FailIf(flag < 1 || flag > 3, AS_ERR_INVALID_ARGUMENT);
        DropRecording(c.engine, open);
        // Saved before the entry is erased: when the write fails, the volume stays open and can be
        // closed again, though the unfinished recording is already gone.
        Save(c.engine, open);
        uint32_t id = 0;
        std::memcpy(&id, p->opaque, sizeof id);
        State().open.erase(id);
    });
}

AS_Error AS_DashVR_GetTVSystem(const AS_DashVR* p, int32_t* tv) {
    // The right side is evaluated first, so a bad record is reported before the output pointer is
    // used. The other one-line getters that assign through Out work the same way.
    return Run("AS_DashVR_GetTVSystem", [&](Call& c) { Out(tv) = Volume(c, p).volume.tv; });
}

AS_Error AS_DashVR_GetFreeSpace(const AS_DashVR* p, uint64_t* bytes) {
    return Run("AS_DashVR_GetFreeSpace", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        const uint64_t capacity = c.engine.devices[open.device].device.capacityBytes;
        // The recording in progress is not a program of the volume yet, so its bytes are added
        // separately.
        const uint64_t used = open.volume.UsedBytes() + open.written;
        // Answers 0 when the volume is full or over its capacity; the unsigned subtraction would
        // otherwise wrap to a huge number.
        Out(bytes) = used >= capacity ? 0 : capacity - used;
    });
}

AS_Error AS_DashVR_GetProgramCount(const AS_DashVR* p, uint32_t* count) {
    return Run("AS_DashVR_GetProgramCount",
               [&](Call& c) { Out(count) = static_cast<uint32_t>(Volume(c, p).volume.programs.size()); });
}

AS_Error AS_DashVR_DeleteProgram(const AS_DashVR* p, uint32_t program) {
    return Run("AS_DashVR_DeleteProgram", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        // The serial is copied first because the erase destroys the program that holds it.
        const uint32_t serial = ProgramOf(open, program).serial;
        // Later programs move down by one: after deleting program 1 of 0 to 2, the former program
        // 2 is program 1. Stream files are named by serial, not by position, so none has to be
        // renamed.
        open.volume.programs.erase(open.volume.programs.begin() + program);
        // The volume is saved without the program before its stream is deleted. If the save fails,
        // the stream file is still there for the volume on disc that lists it.
        Save(c.engine, open);
        Os::DeleteFile(DashVRStreamPath(FolderOf(c.engine, open), serial));
    });
}

AS_Error AS_DashVR_PrepareRecording(const AS_DashVR* p, const AS_DashVRVideo* video, uint32_t audioCount,
                                    const AS_DashVRAudio* audio) {
    return Run("AS_DashVR_PrepareRecording", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        // Preparing again is allowed until the recording starts, and the later settings replace
        // the earlier ones. Running and Stopped are refused because FinishRecording still needs
        // the current bit rates.
        FailIf(open.state == Recording::Running || open.state == Recording::Stopped,
               AS_ERR_DASHVR_RECORDING_STATE);
        // The cast only serves Out, which takes a pointer to non-const; the caller's record is
        // read and not changed. The setters below do the same.
        const AS_DashVRVideo& v = Out(const_cast<AS_DashVRVideo*>(video));
        // Each TV system has six resolutions of its own: 1 to 6 for system 1, 7 to 12 for the
        // other. Resolution 7 is thus refused on a system 1 volume.
        const int32_t firstResolution = open.volume.tv == 1 ? 1 : 7;
        FailIf(v.aspect != 1 && v.aspect != 2, AS_ERR_INVALID_ARGUMENT);
        FailIf(v.mpeg != 1 && v.mpeg != 2, AS_ERR_INVALID_ARGUMENT);
        FailIf(v.resolution < firstResolution || v.resolution > firstResolution + 5, AS_ERR_INVALID_ARGUMENT);
        // A positive video rate also keeps the division in AS_DashVR_FinishRecording from being by
        // zero.
        FailIf(v.bitrate <= 0, AS_ERR_INVALID_ARGUMENT);
        FailIf(audioCount > 8 || (audioCount > 0 && audio == nullptr), AS_ERR_INVALID_ARGUMENT);
        // The volume keeps its own copy, so the caller's array is needed only during this call.
        // With a count of 0 the pointer may be null and the list is empty.
        std::vector<AS_DashVRAudio> streams(audio, audio + audioCount);
        for (const AS_DashVRAudio& stream : streams) {
            FailIf(stream.type < 1 || stream.type > 4 || stream.bitrate <= 0 || stream.channels < 1 ||
                       stream.channels > 8,
                   AS_ERR_INVALID_ARGUMENT);
        }
        // Nothing is stored until all values have passed, so a refused call leaves an earlier
        // preparation in force.
        open.video = v;
        open.audio = std::move(streams);
        open.state = Recording::Prepared;
    });
}

AS_Error AS_DashVR_SetStreamOverride(const AS_DashVR* p, int32_t mode) {
    return Run("AS_DashVR_SetStreamOverride", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        FailIf(mode < 4097 || mode > 4099, AS_ERR_INVALID_ARGUMENT);
        open.streamOverride = mode;
    });
}

AS_Error AS_DashVR_StartRecording(const AS_DashVR* p) {
    return Run("AS_DashVR_StartRecording", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        FailIf(open.state != Recording::Prepared, AS_ERR_DASHVR_RECORDING_STATE);
        FailIf(open.volume.programs.size() >= kProgramLimit, AS_ERR_DASHVR_PROGRAM_LIMIT);
        // The serial is only borrowed here; nextSerial moves on when the recording is finished. A
        // dropped recording's number is therefore used again by the next one.
        open.serial = open.volume.nextSerial;
        FailIf(Os::CreateFolders(FolderOf(c.engine, open) + u"/DVD_RTAV") != 0, AS_ERR_WRITE_FAILED);
        // Creates the stream file empty, cutting off anything left under this serial, and proves
        // that it can be written. It closes at the end of this call; AS_DashVR_Write opens it
        // again to append.
        std::ofstream stream(Os::ToNativePath(DashVRStreamPath(FolderOf(c.engine, open), open.serial)),
                             std::ios::binary | std::ios::trunc);
        FailIf(!stream, AS_ERR_WRITE_FAILED);
        open.written = 0;
        // Set last, so a failed start leaves the recording prepared and it can be started again.
        open.state = Recording::Running;
    });
}

AS_Error AS_DashVR_Write(const AS_DashVR* p, const void* bytes, uint32_t length) {
    return Run("AS_DashVR_Write", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        FailIf(open.state != Recording::Running, AS_ERR_DASHVR_RECORDING_STATE);
        FailIf(bytes == nullptr && length > 0, AS_ERR_INVALID_ARGUMENT);
        const uint64_t capacity = c.engine.devices[open.device].device.capacityBytes;
        const uint64_t used = open.volume.UsedBytes() + open.written;
        // The first test keeps the subtraction from wrapping, and comparing with the remainder
        // avoids a sum that could overflow. With a capacity of 1000 and 900 used, 100 bytes fit
        // and 101 are refused whole, before anything is written.
        FailIf(used > capacity || length > capacity - used, AS_ERR_MEDIA_FULL);
        std::ofstream stream(Os::ToNativePath(DashVRStreamPath(FolderOf(c.engine, open), open.serial)),
                             std::ios::binary | std::ios::app);
        FailIf(!stream, AS_ERR_WRITE_FAILED);
        stream.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(length));
        // The stream buffers its output, so a full disk may show only when the buffer is flushed.
        // Flushing here lets the next check see it; an error in the destructor would go unnoticed.
        stream.flush();
        FailIf(!stream, AS_ERR_WRITE_FAILED);
        // Counted only after a successful write. Free space and the cell's duration are both
        // worked out from this number.
        open.written += length;
    });
}

AS_Error AS_DashVR_StopRecording(const AS_DashVR* p, uint32_t* bytes, uint32_t* cells) {
    return Run("AS_DashVR_StopRecording", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        FailIf(open.state != Recording::Running, AS_ERR_DASHVR_RECORDING_STATE);
        // The program does not exist yet: it joins the volume in AS_DashVR_FinishRecording, and
        // until then a close still discards the stream.
        open.state = Recording::Stopped;
        // Both outputs are optional. The byte count is capped at what 32 bits hold, so
        // 5,000,000,000 bytes are answered as 4,294,967,295, while the volume goes on with the
        // exact number.
        if (bytes != nullptr) {
            *bytes = static_cast<uint32_t>(open.written > UINT32_MAX ? UINT32_MAX : open.written);
        }
        // Matches the single cell that AS_DashVR_FinishRecording gives each program.
        if (cells != nullptr) {
            *cells = 1;
        }
    });
}

AS_Error AS_DashVR_FinishRecording(const AS_DashVR* p) {
    return Run("AS_DashVR_FinishRecording", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        FailIf(open.state != Recording::Stopped, AS_ERR_DASHVR_RECORDING_STATE);
        // The stream's length at its bit rate: one cell of that many 90 kHz ticks.
        uint64_t bitrate = static_cast<uint64_t>(open.video.bitrate);
        // The stream file carries video and audio together, so its length in time follows from the
        // sum of their rates.
        for (const AS_DashVRAudio& stream : open.audio) {
            bitrate += static_cast<uint64_t>(stream.bitrate);
        }
        DashVRProgramState program;
        program.serial = open.serial;
        program.bytes = open.written;
        DashVRCell cell;
        // Bytes times 8 are bits, divided by bits per second and scaled to 90 kHz. At a total of
        // 8,000,000 bits per second, 1,000,000 bytes give 90,000 ticks, one second. Multiplying
        // first keeps fractions of a second, and the division rounds down to a whole tick.
        cell.ticks = static_cast<int64_t>(open.written * 8 * 90000 / bitrate);
        program.cells.push_back(cell);
        open.volume.programs.push_back(program);
        // Uses up the serial, so the next recording gets a new file. Deleting a program does not
        // give its serial back.
        open.volume.nextSerial = open.serial + 1;
        open.state = Recording::Idle;
        open.written = 0;
        Save(c.engine, open);
    });
}

AS_Error AS_DashVR_SetCharset(const AS_DashVR* p, int32_t charset) {
    return Run("AS_DashVR_SetCharset", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        FailIf(!ValidCharset(charset), AS_ERR_DASHVR_CHARSET);
        open.volume.charset = charset;
        Save(c.engine, open);
    });
}

AS_Error AS_DashVR_GetCharset(const AS_DashVR* p, int32_t* charset) {
    return Run("AS_DashVR_GetCharset", [&](Call& c) { Out(charset) = Volume(c, p).volume.charset; });
}

AS_Error AS_DashVR_SetDiscName(const AS_DashVR* p, const AS_DashVRText* name) {
    return Run("AS_DashVR_SetDiscName", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        open.volume.discName = Out(const_cast<AS_DashVRText*>(name));
        Save(c.engine, open);
    });
}

AS_Error AS_DashVR_GetDiscName(const AS_DashVR* p, AS_DashVRText* name) {
    return Run("AS_DashVR_GetDiscName", [&](Call& c) { Out(name) = Volume(c, p).volume.discName; });
}

AS_Error AS_DashVR_SetProgramText(const AS_DashVR* p, uint32_t program, const AS_DashVRText* text) {
    return Run("AS_DashVR_SetProgramText", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        ProgramOf(open, program).text = Out(const_cast<AS_DashVRText*>(text));
        Save(c.engine, open);
    });
}

AS_Error AS_DashVR_GetProgramText(const AS_DashVR* p, uint32_t program, AS_DashVRText* text) {
    return Run("AS_DashVR_GetProgramText",
               [&](Call& c) { Out(text) = ProgramOf(Volume(c, p), program).text; });
}

AS_Error AS_DashVR_SetProgramTextData(const AS_DashVR* p, uint32_t program, uint16_t size,
                                      const uint8_t* data) {
    return Run("AS_DashVR_SetProgramTextData", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        DashVRProgramState& target = ProgramOf(open, program);
        // Too much data is refused, not cut off, and the old data stays.
        FailIf(size > kTextDataLimit, AS_ERR_DASHVR_TEXT_LIMIT);
        FailIf(size > 0 && data == nullptr, AS_ERR_INVALID_ARGUMENT);
        // Assigned with an explicit length, so zero bytes inside the data are kept. A size of 0
        // clears the item.
        target.textData.assign(reinterpret_cast<const char*>(data), size);
        Save(c.engine, open);
    });
}

AS_Error AS_DashVR_GetProgramTextDataSize(const AS_DashVR* p, uint32_t program, uint16_t* size) {
    return Run("AS_DashVR_GetProgramTextDataSize", [&](Call& c) {
        Out(size) = static_cast<uint16_t>(ProgramOf(Volume(c, p), program).textData.size());
    });
}

AS_Error AS_DashVR_GetProgramTextData(const AS_DashVR* p, uint32_t program, uint16_t size, uint8_t* data) {
    return Run("AS_DashVR_GetProgramTextData", [&](Call& c) {
        const std::string& item = ProgramOf(Volume(c, p), program).textData;
        // Ask AS_DashVR_GetProgramTextDataSize first: a buffer that is too small gets nothing, and
        // a larger one is filled only up to the item's size. The pointer must not be null even
        // when the item is empty.
        FailIf(data == nullptr || size < item.size(), AS_ERR_INVALID_ARGUMENT);
        std::memcpy(data, item.data(), item.size());
    });
}

AS_Error AS_DashVR_SetVolumeName(const AS_DashVR* p, const AS_String* name) {
    return Run("AS_DashVR_SetVolumeName", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        std::u16string text = ReadString(name);
        // Counted in UTF-16 units, so a character outside the basic plane counts as two.
        FailIf(text.size() > kVolumeNameLimit, AS_ERR_INVALID_ARGUMENT);
        open.volume.volumeName = std::move(text);
        Save(c.engine, open);
    });
}

AS_Error AS_DashVR_GetVolumeName(const AS_DashVR* p, AS_String* name) {
    return Run("AS_DashVR_GetVolumeName",
               [&](Call& c) { WriteString(name, Volume(c, p).volume.volumeName); });
}

AS_Error AS_DashVR_GetProgramCellCount(const AS_DashVR* p, uint32_t program, uint32_t* count) {
    return Run("AS_DashVR_GetProgramCellCount", [&](Call& c) {
        Out(count) = static_cast<uint32_t>(ProgramOf(Volume(c, p), program).cells.size());
    });
}

AS_Error AS_DashVR_GetProgramCellDuration(const AS_DashVR* p, uint32_t program, uint32_t cell,
                                          AS_DashVRTime* duration) {
    return Run("AS_DashVR_GetProgramCellDuration", [&](Call& c) {
        const DashVRCell& found = CellOf(ProgramOf(Volume(c, p), program), cell);
        AS_DashVRTime& out = Out(duration);
        // Resets the other fields of the caller's record, so only the duration, in 90 kHz ticks,
        // carries information.
        out = AS_DashVRTime{};
        out.value = found.ticks;
    });
}

AS_Error AS_DashVR_SetProgramCellTime(const AS_DashVR* p, uint32_t program, uint32_t cell,
                                      const AS_DashVRDate* date) {
    return Run("AS_DashVR_SetProgramCellTime", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        // This is the date stored with the cell; the cell's duration is fixed when the recording
        // is finished and does not change here.
        CellOf(ProgramOf(open, program), cell).date = Out(const_cast<AS_DashVRDate*>(date));
        Save(c.engine, open);
    });
}

AS_Error AS_DashVR_GetProgramCellTime(const AS_DashVR* p, uint32_t program, uint32_t cell,
                                      AS_DashVRDate* date) {
    return Run("AS_DashVR_GetProgramCellTime",
               [&](Call& c) { Out(date) = CellOf(ProgramOf(Volume(c, p), program), cell).date; });
}

AS_Error AS_DashVR_SetProgramPicture(const AS_DashVR* p, uint32_t program, int32_t,
                                     const AS_DashVRTime* position) {
    return Run("AS_DashVR_SetProgramPicture", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        DashVRProgramState& target = ProgramOf(open, program);
        const AS_DashVRTime& time = Out(const_cast<AS_DashVRTime*>(position));
        // Zero, the very start, is accepted; a negative position is refused with the entry point
        // error, as in AS_DashVR_AddProgramEntrypoint.
        FailIf(time.value < 0, AS_ERR_DASHVR_ENTRY_POINT);
        target.picture = time;
        Save(c.engine, open);
    });
}

AS_Error AS_DashVR_GetProgramPicture(const AS_DashVR* p, uint32_t program, AS_DashVRTime* position) {
    return Run("AS_DashVR_GetProgramPicture",
               [&](Call& c) { Out(position) = ProgramOf(Volume(c, p), program).picture; });
}

AS_Error AS_DashVR_AddProgramEntrypoint(const AS_DashVR* p, uint32_t program, const AS_DashVRTime* position,
                                        uint32_t* index) {
    return Run("AS_DashVR_AddProgramEntrypoint", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        DashVRProgramState& target = ProgramOf(open, program);
        const AS_DashVRTime& time = Out(const_cast<AS_DashVRTime*>(position));
        FailIf(time.value < 0, AS_ERR_DASHVR_ENTRY_POINT);
        FailIf(target.entryPoints.size() >= kEntryPointLimit, AS_ERR_DASHVR_ENTRY_POINT_LIMIT);
        // Appended in call order: entry points are neither sorted by time nor checked for
        // duplicates, so an index says when a point was added, not where it lies.
        target.entryPoints.push_back(time);
        Save(c.engine, open);
        // Written only after the save has succeeded. The first entry point gets index 0, and the
        // highest possible is 999.
        if (index != nullptr) {
            *index = static_cast<uint32_t>(target.entryPoints.size() - 1);
        }
    });
}

AS_Error AS_DashVR_GetProgramEntrypointCount(const AS_DashVR* p, uint32_t program, uint32_t* count) {
    return Run("AS_DashVR_GetProgramEntrypointCount", [&](Call& c) {
        Out(count) = static_cast<uint32_t>(ProgramOf(Volume(c, p), program).entryPoints.size());
    });
}

AS_Error AS_DashVR_GetProgramEntrypoint(const AS_DashVR* p, uint32_t program, uint32_t index,
                                        AS_DashVRTime* position) {
    return Run("AS_DashVR_GetProgramEntrypoint", [&](Call& c) {
        const DashVRProgramState& found = ProgramOf(Volume(c, p), program);
        // A missing entry point has the general index error, while a missing program or cell has
        // an error code of its own.
        FailIf(index >= found.entryPoints.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        Out(position) = found.entryPoints[index];
    });
}

AS_Error AS_DashVR_SetDiscPicture(const AS_DashVR* p, int32_t, int32_t, const AS_DashVRTime* position) {
    return Run("AS_DashVR_SetDiscPicture", [&](Call& c) {
        OpenVolume& open = Volume(c, p);
        const AS_DashVRTime& time = Out(const_cast<AS_DashVRTime*>(position));
        FailIf(time.value < 0, AS_ERR_DASHVR_ENTRY_POINT);
        // Belongs to the disc as a whole and is stored beside the programs, so deleting a program
        // leaves it as it is.
        open.volume.discPicture = time;
        Save(c.engine, open);
    });
}

AS_Error AS_DashVR_GetDiscPicture(const AS_DashVR* p, AS_DashVRTime* position) {
    return Run("AS_DashVR_GetDiscPicture", [&](Call& c) { Out(position) = Volume(c, p).volume.discPicture; });
}

} // extern "C"
