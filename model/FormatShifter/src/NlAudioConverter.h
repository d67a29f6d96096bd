// NlAudioConverter: an MP3 file turned into a WAVE file of the target's rate, sample size and channel
// count by the platform's converter, watched until it reports its end.
#pragma once

#include "FormatShifterBase.h"

#include "CoreKit/LString.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Velmora {

class Mp3WaveConversion;

// Media kind 2, exclusive mask 3. Accepts a WAVE target (codec 12) for an item whose own format is
// MP3 (codec 6). The conversion runs on a thread of its own and reports events: 5 failed, 8 finished,
// 9 stopped. Execute reports PROGRESS every 100 ms from the conversion's position over its total;
// Abort stops it, and Execute then reports ABORTED once and registers nothing.
class NlAudioConverter : public FormatShifterBase {
public:
    enum Event : int32_t { EVENT_FAILED = 5, EVENT_FINISHED = 8, EVENT_STOPPED = 9 };

    NlAudioConverter();
    ~NlAudioConverter() override;

    IFormatShifter* Clone() const override;
    int32_t GetMediaKind() const override { return 2; }
    uint32_t GetExclusiveMask() const override { return 3; }
    bool CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) override;
    bool Prepare() override;
    bool Execute(LConvertCommandResult& result) override;
    bool Finish() override;
    void Abort() override;

    // The conversion's callback (on its thread): only sets the flags and the finished event.
    void OnEvent(int32_t event);
    // PROGRESS of a position over a total: a negative position counts as 0, a total of 0 or less
    // as 1; at most 100.
    static uint32_t ProgressOf(int64_t position, int64_t total);

    // The output of the last Prepare; empty before.
    const LString& GetOutputPath() const { return m_outputPath; }

private:
    NlAudioConverter(const NlAudioConverter& prototype);
    void DropConversion();
    void RemoveOutput();

    std::mutex m_conversionMutex; // the conversion pointer, against Abort on other threads
    std::unique_ptr<Mp3WaveConversion> m_conversion;
    LString m_outputPath;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_aborted{false};
    // The manual-reset finished event.
    std::mutex m_eventMutex;
    std::condition_variable m_eventChanged;
    bool m_finished = false;
};

} // namespace Velmora
