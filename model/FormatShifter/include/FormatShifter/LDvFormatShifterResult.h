// LDvFormatShifterResult: the report of the DV format shifter, with fields of its own.
#pragma once

#include "CoreKit/LFile.h"
#include "FormatShifter/FormatShifterExport.h"
#include "Utility/LCommandResult.h"

#include <cstdint>

// A value record; copies copy every field. Built with command id 12000; the inherited result, progress
// and error stay as constructed (STARTED, 0, 0): the DV format shifter reports only through the fields
// below, which hide the inherited getters of the same names.
class FORMATSHIFTER_API LDvFormatShifterResult : public Velmora::LCommandResult {
public:
    enum CommandId : int32_t { COMMAND_ID_NONE = 0 };
    enum NotifyCode : int32_t {
        NOTIFY_NONE = 0,
        NOTIFY_STARTED = 1,
        NOTIFY_PROGRESS = 2,
        NOTIFY_COMPLETED = 3,
        NOTIFY_ABORTED = 4,
        NOTIFY_FAILED = 5,
    };
    enum ErrorCode : int32_t {
        ERROR_NONE = 0,
        ERROR_FAILED = 1,           // the conversion could not start or run
        ERROR_DISK_FULL = 3,        // the output drive has less than 50 MB free
        ERROR_RENDER_INCOMPLETE = 4 // the media engine's render of a video elementary stream did not complete
    };

    // Id 0, notify code 0, progress 0, error 0, both files null.
    LDvFormatShifterResult();
    LDvFormatShifterResult(const LDvFormatShifterResult& other) = default;
    LDvFormatShifterResult& operator=(const LDvFormatShifterResult& other) = default;
    ~LDvFormatShifterResult() override;

    CommandId GetID() const { return m_id; }
    NotifyCode GetResult() const { return m_notifyCode; }
    uint32_t GetProgress() const { return m_progress; }
    ErrorCode GetError() const { return m_errorCode; }
    const Velmora::LFile& GetOutputVideoFile() const { return m_videoFile; }
    const Velmora::LFile& GetOutputAudioFile() const { return m_audioFile; }

    // Notify code 2, error 0, progress `progress` (per cent).
    void SetProgress(uint32_t progress);
    // Notify code and error as given, progress 0; the stored files stay.
    void SetCode(NotifyCode code, ErrorCode error);
    // Notify code 3, error 0, progress 100, both files copied.
    void SetOutputFile(const Velmora::LFile& video, const Velmora::LFile& audio);

private:
    CommandId m_id = COMMAND_ID_NONE;
    NotifyCode m_notifyCode = NOTIFY_NONE;
    uint32_t m_progress = 0;
    ErrorCode m_errorCode = ERROR_NONE;
    Velmora::LFile m_videoFile;
    Velmora::LFile m_audioFile;
};
