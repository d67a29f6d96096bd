// AudioConverter: the shifter's codes for the item and the target, the run and its outcome.
#include "AudioConverter.h"
#include "ShifterCodes.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "FormatShifter/ILDvFormatShifter.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "FormatShifter/LDvFormatShifterResult.h"

#include "CoreKit/LString.h"
#include "Utility/LAudioFormat.h"

#include <algorithm>
#include <initializer_list>

namespace Velmora {

namespace {

// Execute's error for a missing shifter or source item, a refused start, and a run that ended
// without a completion report.
constexpr ERROR_CODE kErrorConversion = static_cast<ERROR_CODE>(4);

bool OneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

AudioConverter::AudioConverter() = default;

// Takes over the base's part alone. The shifter, output file and completion flag start fresh,
// since a clone must not share a running shifter and a mutex cannot be copied.
AudioConverter::AudioConverter(const AudioConverter& prototype) : FormatShifterBase(prototype), QelObserver() {}

// A shifter that still runs calls back into this object, so it is waited for before the members go
// away.
AudioConverter::~AudioConverter() { DropShifter(); }

IFormatShifter* AudioConverter::Clone() const { return new AudioConverter(*this); }

// Codec numbers mean different things for sound and for movies, so the source's media kind picks
// the list: 12 passes for sound but not for a movie, while 6 passes for both.
bool AudioConverter::CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) {
    const auto* audio = dynamic_cast<const LAudioFormat*>(&target);
    if (!item || !audio || audio->mediaKind != LMediaFormat::MK_AUDIO ||
        !OneOf(audio->codec, {LAudioFormat::AC_AC3, LAudioFormat::AC_LPCM, LAudioFormat::AC_RAW_PCM})) {
        return false;
    }
    const std::shared_ptr<ILAssetItemInfo> info = item->GetSourceInfo();
    const LMediaFormat* source = info ? info->GetFormat() : nullptr;
    if (!source) return false;
    if (source->mediaKind == LMediaFormat::MK_AUDIO) return OneOf(source->codec, {6, 12, 13});
    return source->mediaKind == LMediaFormat::MK_VIDEO && OneOf(source->codec, {0, 1, 3, 5, 6});
}

// Moves the pointer out under the lock but waits outside it, so the mutex is not held for the
// length of a run. With no shifter it does nothing, so repeated calls do no harm.
void AudioConverter::DropShifter() {
    std::unique_ptr<ILDvFormatShifter> shifter;
    {
        std::lock_guard lock(m_shifterMutex);
        shifter = std::move(m_shifter);
    }
    if (shifter) {
        // Waited for before it stops being observed: its last report still comes here.
        shifter->Wait(-1);
        shifter->RemoveObserver(this);
    }
}

bool AudioConverter::Prepare() {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    const auto* target = dynamic_cast<const LAudioFormat*>(GetTargetFormat());
    if (!item || !target) return false;
    DropShifter();
    std::unique_ptr<ILDvFormatShifter> shifter(CreateDvFormatShifter());
    if (!shifter) return false;
    shifter->AddObserver(this);

    const int32_t outputCode = ShifterAudioCode(target->codec);
    const char16_t* extension = ShifterAudioExtension(target->codec);
    LString outputPath;
    if (!extension || !CreateAudioOutputName(extension, outputPath)) {
        // The local shifter is destroyed on return, so the observer registered above is taken off
        // first.
        shifter->RemoveObserver(this);
        return false;
    }
    LFile output(outputPath, 0);
    output.SetFileRemovedAfterDestroy(true);
    output.SetParentFolderRemovedAfterFileDeleted(true);
    const LFile input(item->GetPathName(), 0);

    const std::shared_ptr<ILAssetItemInfo> info = item->GetSourceInfo();
    const LMediaFormat* source = info ? info->GetFormat() : nullptr;
    bool configured = false;
    if (source && source->mediaKind != LMediaFormat::MK_VIDEO) {
        const int32_t inputCode = ShifterAudioCode(source->codec);
        configured = inputCode != 0 && outputCode != 0 && shifter->SetInputAudioFile(input, inputCode) &&
                     shifter->SetOutputAudioFile(output, outputCode, target->bitRate);
    } else if (source) {
        // A movie's codec goes through the video table instead, and its sound output is given bit
        // rate 0 rather than the target's.
        const int32_t inputCode = ShifterVideoCode(source->codec);
        configured = inputCode != 0 && outputCode != 0 && shifter->SetInputFile(input, inputCode) &&
                     shifter->SetOutputAudioFile(output, outputCode, 0);
    }
    // A refused setting is found out by Start, which then refuses: the shifter is kept either way so
    // that Execute reports the failure.
    (void)configured;
    // Cleared before the shifter is stored, so that an earlier run's completion cannot count for
    // this one.
    m_completed.store(false);
    m_output = output;
    std::lock_guard lock(m_shifterMutex);
    m_shifter = std::move(shifter);
    return true;
}

// Runs what Prepare stored. The raw pointer is used after the lock is released, so Prepare, Finish
// and ReleaseSource must not run at the same time: they would destroy the shifter under it.
bool AudioConverter::Execute(LConvertCommandResult& result) {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    ILDvFormatShifter* shifter = nullptr;
    {
        std::lock_guard lock(m_shifterMutex);
        shifter = m_shifter.get();
    }
    if (!shifter || !item) return Fail(result, kErrorConversion);
    result.SetAssetItemID(static_cast<uint32_t>(item->GetID()));
    result.SetResult(COMMAND_RESULT_STARTED);
    Notify(result);
    if (!shifter->Start()) {
        DropShifter();
        return Fail(result, kErrorConversion);
    }
    // This waits for the shifter, so its completion report has come in before m_completed is read.
    DropShifter();
    if (!m_completed.load()) return Fail(result, kErrorConversion);
    RegisterConvertedFile(m_output, result);
    return true;
}

bool AudioConverter::Finish() {
    DropShifter();
    return true;
}

void AudioConverter::ReleaseSource() {
    DropShifter();
    m_output = LFile();
    FormatShifterBase::ReleaseSource();
}

// The lock is held during the call, so DropShifter cannot take and destroy the shifter in the
// middle of it.
void AudioConverter::Abort() {
    std::lock_guard lock(m_shifterMutex);
    if (m_shifter) m_shifter->Abort();
}

// The record must point to an LCommandResult, as the static_cast relies on it; records of another
// result type are ignored. Completion is noted before the report goes on to the observers.
void AudioConverter::update(QelObservable&, void* record) {
    auto* result = dynamic_cast<LDvFormatShifterResult*>(static_cast<LCommandResult*>(record));
    if (!result) return;
    if (result->GetResult() == LDvFormatShifterResult::NOTIFY_COMPLETED) m_completed.store(true);
    Notify(*result);
}

} // namespace Velmora
