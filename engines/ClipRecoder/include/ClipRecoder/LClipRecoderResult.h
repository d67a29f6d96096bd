// LClipRecoderResult: the transcoder's report on one conversion.
#pragma once

#include "ClipRecoder/ClipRecoderExport.h"

#include "CoreKit/LString.h"
#include "Utility/LCommandResult.h"
#include "Utility/LVideoSource.h"

namespace Velmora {

// The command id of every conversion report.
constexpr LCommandId CLIP_RECODER_COMMAND_CONVERT = static_cast<LCommandId>(14000);

// A value record: the kind (STARTED, PROGRESS with 0 to 100, COMPLETED, ABORTED, FAILED with the
// media engine's error: 2 source, 3 encoder, 4 output, 5 disk full), the movie (the converted one
// once COMPLETED, else the movie being converted) and the movie's name for display. Its
// construction makes LVideoSource values, so a video system must be chosen. One thread at a time, or
// a copy.
class CLIPRECODER_API LClipRecoderResult : public LCommandResult {
public:
    LClipRecoderResult();
    LClipRecoderResult(const LClipRecoderResult& other) = default;
    LClipRecoderResult& operator=(const LClipRecoderResult& other) = default;
    ~LClipRecoderResult() override;

    const LVideoSource& GetVideoSource() const { return m_source; }
    void SetVideoSource(const LVideoSource& source) { m_source = source; }
    const LString& GetName() const { return m_name; }
    void SetName(const LString& name) { m_name = name; }

private:
    LVideoSource m_source;
    LString m_name;
};

} // namespace Velmora
