// AsVRProject: the one engine DVD-VR project of a manager, shared by every controller it builds,
// and the disc-information operations on it.
#pragma once

#include "AsRecBridge/LAsVRError.h"
#include "AuthoringEngine/AsDashVR.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LString.h"

#include <cstdint>
#include <memory>

class AsVRProject {
public:
    AsVRProject();
    ~AsVRProject();
    AsVRProject(const AsVRProject&) = delete;
    AsVRProject& operator=(const AsVRProject&) = delete;

    AS_DashVR* Record() { return m_record.get(); }
    // False while the record is still 0.
    bool IsOpen() const;

    // The program count; 0 without a project or after a failure (reported).
    uint32_t GetProgramCount();
    LAsVRError DeleteProgram(uint32_t program);

    LAsVRError SetCharset(int charset);
    LAsVRError SetDiscName(const Velmora::LString& primary, const Velmora::LString& text);
    LAsVRError SetProgramName(int program, const Velmora::LString& primary, const Velmora::LString& text);
    LAsVRError GetDiscName(Velmora::LString& name);
    LAsVRError GetProgramName(int program, Velmora::LString& name);
    LAsVRError SetProgramStationName(int program, const Velmora::LString& name);
    LAsVRError GetProgramStationName(int program, Velmora::LString& name);
    LAsVRError SetProgramTime(int program, const Velmora::LDateTime& time);
    LAsVRError GetProgramTime(int program, Velmora::LDateTime& time);
    LAsVRError SetProgramPictureFrame(int program, int64_t frame);
    LAsVRError AddEntryPoint(int program, int64_t frame);
    LAsVRError SetDiscPictureFrame(int64_t frame);
    LAsVRError SetVolumeName(const Velmora::LString& name);
    LAsVRError GetProgramDuration(int program, int64_t& duration);
    LAsVRError GetDiskFreeSpace(uint64_t& bytes);

private:
    // 19 without a project, 20 for a program not below the count.
    LAsVRError checkProgram(int program);
    // The disc's character set; false (the caller answers 20) when it cannot be read.
    bool getCharset(int& charset);
    // The text record of a name under the disc's character set; false when it cannot be made.
    bool encodeName(const Velmora::LString& primary, const Velmora::LString& text, AS_DashVRText& record);
    // The name of a text record under the disc's character set; 20 when it cannot be read.
    LAsVRError decodeName(const AS_DashVRText& record, Velmora::LString& name);
    LAsVRError getCellCount(uint32_t program, uint32_t& count);
    LAsVRError getCellDuration(uint32_t program, uint32_t cell, uint32_t count, int64_t& seconds);

    std::unique_ptr<AS_DashVR> m_record;
};
