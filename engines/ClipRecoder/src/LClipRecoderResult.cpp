// LClipRecoderResult: the transcoder's conversion report.
#include "ClipRecoder/LClipRecoderResult.h"

namespace Velmora {

LClipRecoderResult::LClipRecoderResult() : LCommandResult(CLIP_RECODER_COMMAND_CONVERT) {}

LClipRecoderResult::~LClipRecoderResult() = default;

} // namespace Velmora
