// NlAudioConverter: the conversion's set-up from the target, the watch loop and its outcome.
#include "NlAudioConverter.h"
#include "Mp3WaveConversion.h"
#include "ShifterCodes.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "FormatShifter/LConvertCommandResult.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "Utility/LAudioFormat.h"
#include "os/Text.h"

#include <algorithm>
#include <chrono>

namespace Velmora {

namespace {

// Runs one MP3 conversion at a time on a thread of its own. Prepare builds the conversion, Execute
// starts it and waits for its end event while reporting progress, and Finish releases it. The
// conversion's thread reaches this object only through OnEvent, while Abort may come from other
// threads. One mutex guards the conversion pointer and another the finished flag; the failure and
// abort flags are atomic.
constexpr ERROR_CODE kErrorConversion = static_cast<ERROR_CODE>(4);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

} // namespace

NlAudioConverter::NlAudioConverter() = default;

NlAudioConverter::NlAudioConverter(const NlAudioConverter& prototype) : FormatShifterBase(prototype) {}

// The callback captures this object, so the conversion must end before the event members are
// destroyed.
NlAudioConverter::~NlAudioConverter() { DropConversion(); }

IFormatShifter* NlAudioConverter::Clone() const { return new NlAudioConverter(*this); }

bool NlAudioConverter::CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) {
    return IsMp3ToAudio(item, target, LAudioFormat::AC_LPCM);
}

uint32_t NlAudioConverter::ProgressOf(int64_t position, int64_t total) {
    if (position < 0) position = 0;
    if (total <= 0) total = 1;
    // Compared before multiplying: a position far past the total cannot overflow.
    if (position >= total) return 100;
    // A position of 50 over a total of 200 gives 25; 0 over 0 gives 0, and 5 over 0 gives 100.
    return static_cast<uint32_t>(std::min<int64_t>(position * 100 / total, 100));
}

void NlAudioConverter::DropConversion() {
    std::unique_ptr<Mp3WaveConversion> conversion;
    {
        std::lock_guard lock(m_conversionMutex);
        // The pointer is taken under the lock but destroyed outside it, so Abort is not held up
        // while the thread ends.
        conversion = std::move(m_conversion);
    }
    conversion.reset(); // stops it and waits for its thread, which may still call OnEvent
}

void NlAudioConverter::RemoveOutput() {
    if (!m_outputPath.IsEmpty() && LFileUtility::IsFileExist(m_outputPath)) LFileUtility::DeleteFileW(m_outputPath);
}

bool NlAudioConverter::Prepare() {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    const auto* target = dynamic_cast<const LAudioFormat*>(GetTargetFormat());
    if (!item || !target) return false;
    {
        std::lock_guard lock(m_conversionMutex);
        // After a successful run the conversion stays until Finish, so a second Prepare before
        // that is refused.
        if (m_conversion) return false;
    }
    LString output;
    if (!CreateAudioOutputName(u"wav", output)) return false;
    auto conversion = std::make_unique<Mp3WaveConversion>(
        Os::Utf16ToUtf8(item->GetPathName().GetString()), Os::Utf16ToUtf8(output.GetString()),
        static_cast<int32_t>(target->samplingRate), static_cast<int32_t>(target->GetSelectedChannelCount()),
        static_cast<int32_t>(target->bitsPerSample), [this](int32_t event) { OnEvent(event); });
    m_outputPath = output;
    // Cleared here and not in Execute, so an Abort between the two calls still counts.
    m_aborted.store(false);
    std::lock_guard lock(m_conversionMutex);
    m_conversion = std::move(conversion);
    return true;
}

void NlAudioConverter::OnEvent(int32_t event) {
    if (event != EVENT_FAILED && event != EVENT_FINISHED && event != EVENT_STOPPED) return;
    // Set before the finished flag, so that Execute sees the failure once it wakes.
    if (event == EVENT_FAILED) m_failed.store(true);
    {
        std::lock_guard lock(m_eventMutex);
        m_finished = true;
    }
    m_eventChanged.notify_all();
}

bool NlAudioConverter::Execute(LConvertCommandResult& result) {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    Mp3WaveConversion* conversion = nullptr;
    {
        std::lock_guard lock(m_conversionMutex);
        // The raw pointer is used below without the lock, so Finish must wait until Execute has
        // returned.
        conversion = m_conversion.get();
    }
    if (!conversion || !item) return Fail(result, kErrorConversion);
    result.SetAssetItemID(static_cast<uint32_t>(item->GetID()));
    result.SetResult(COMMAND_RESULT_STARTED);
    Notify(result);
    m_failed.store(false);
    {
        std::lock_guard lock(m_eventMutex);
        // Reset before Start, because the end event may arrive as soon as the thread runs.
        m_finished = false;
    }
    if (m_aborted.load() || !conversion->Start()) {
        DropConversion();
        RemoveOutput();
        if (!m_aborted.load()) return Fail(result, kErrorConversion);
    } else {
        std::unique_lock lock(m_eventMutex);
        while (!m_eventChanged.wait_for(lock, kProgressInterval, [this] { return m_finished; })) {
            // Observers run without the lock, so a slow one cannot block OnEvent.
            lock.unlock();
            LConvertCommandResult progress(result);
            progress.SetResult(COMMAND_RESULT_PROGRESS);
            progress.SetProgress(ProgressOf(conversion->GetPosition(), conversion->GetTotal()));
            Notify(progress);
            lock.lock();
        }
    }
    // Tested before the failure flag, so an aborted run counts as aborted even if the conversion
    // also reported a failure.
    if (m_aborted.load()) {
        DropConversion();
        RemoveOutput();
        result.SetResult(COMMAND_RESULT_ABORTED);
        LConvertCommandResult aborted(result);
        Notify(aborted);
        return false;
    }
    if (m_failed.load()) {
        DropConversion();
        RemoveOutput();
        return Fail(result, kErrorConversion);
    }
    RegisterConvertedFile(m_outputPath, result);
    return true;
}

bool NlAudioConverter::Finish() {
    DropConversion();
    return true;
}

void NlAudioConverter::Abort() {
    // Set before Stop, so that the Execute woken by the stop event already finds it.
    m_aborted.store(true);
    std::lock_guard lock(m_conversionMutex);
    if (m_conversion) m_conversion->Stop();
}

} // namespace Velmora
