// ILTransitionEncoder: turns one effect into a short MPEG clip registered in the media catalogue; and its
// factory.
#pragma once

#include "EffectKeeper/EffectKeeperExport.h"
#include "Utility/LCommandId.h"

#include <cstdint>
#include <memory>

class QelObserver;

namespace Velmora {

class ILAssetItem;
class ITransition;
struct LMediaFormat;

// The command id of the encoder's results (LEncodeCommandResult records).
inline constexpr LCommandId TRANSITION_ENCODER_COMMAND_ID = static_cast<LCommandId>(13000);
// AbortEncoding's answer when the run did not end in time.
inline constexpr uint32_t TRANSITION_ENCODER_WAIT_TIMEOUT = 0x102;

// Renderer threads (one per processor, at most 8; one when the effect needs ordered rendering) each
// render their own clone of the effect in runs of 8 frames; the frames are encoded in order by the
// media package's MPEG encoder into "MOV" + six hexadecimal digits + ".mpg" (".m2t" for a transport
// stream: format codec 6 with stream kind 4) in the work-and-capture folder, which is registered as a
// temporary video (deleted with its last reference). Results (command id 13000, observers called on
// the MPEG encoder's thread): STARTED, PROGRESS, then COMPLETED with the item, ABORTED or FAILED. A
// frame the effect cannot render ends the run FAILED. The effect is borrowed: it must outlive the run.
//
// The format is any LMediaFormat (the encoder works on its own copy); without one: 720 x the video
// system's lines at its frame rate, MPEG-2 at 8 Mb/s, 4:3.
class EFFECTKEEPER_API ILTransitionEncoder {
public:
    // Stops a run (every renderer and the MPEG encoder) and destroys the encoder.
    virtual ~ILTransitionEncoder();

    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    virtual void RemoveObservers() = 0;
    // Encodes on the calling thread (and the renderers) and returns the registered clip; empty on
    // failure.
    virtual std::shared_ptr<ILAssetItem> EncodeTransition(ITransition* effect,
                                                          const LMediaFormat* format) = 0;
    // Starts an encode; true when it started (results arrive through the observers). False for a null
    // effect (nothing reported) and while the MPEG encoder of an earlier run is held.
    virtual bool StartEncodeTransition(ITransition* effect, const LMediaFormat* format) = 0;
    // Releases the MPEG encoder of the last run so that the encoder can start again; false when none
    // is held.
    virtual bool ReleaseEncoder() = 0;
    // Makes the run give up and waits up to 5000 ms for its last result: 0 when it ended in time,
    // TRANSITION_ENCODER_WAIT_TIMEOUT otherwise; 0 at once without a run.
    virtual uint32_t AbortEncoding() = 0;
    // The threads of the MPEG encoder of the runs started from now on (ILMpegEncoder::SetThreadCount):
    // 0, the default, lets it choose; 1 where several runs go side by side, their renderers keeping
    // the processors busy, and for a clip that is the same byte for byte wherever it is made.
    virtual void SetEncoderThreadCount(int threads) = 0;
    // At most `renderers` renderer threads for the runs started from now on; 0, the default, as many
    // as above. Fewer renderers also hold fewer frames waiting for the MPEG encoder (their runs).
    virtual void SetRendererLimit(int renderers) = 0;
};

// A new encoder, or null when memory runs out.
EFFECTKEEPER_API ILTransitionEncoder* CreateTransitionEncoder();

// The most a run of `renderers` renderer threads holds in pictures of `width` x `height` (what a
// caller running several side by side budgets for); the effects' own pictures and the MPEG encoder
// come on top.
EFFECTKEEPER_API uint64_t GetTransitionRunPictureBytes(int renderers, int width, int height);

// The frames every transition encoder of the process has had its effects render so far (what a run's
// summary counts; a render taken from elsewhere adds nothing). Any thread.
EFFECTKEEPER_API uint64_t GetRenderedTransitionFrameCount();

} // namespace Velmora
