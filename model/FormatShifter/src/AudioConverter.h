// AudioConverter: the plain audio converter - WAVE, AC-3 and PCM targets made by the DV format
// shifter from sound files and the sound of movies.
#pragma once

#include "FormatShifterBase.h"

#include "CoreKit/LFile.h"
#include "QelThread/QelObserver.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Velmora {

class ILDvFormatShifter;

// Media kind 2, exclusive mask 3. Accepts audio targets of codec 11, 12 or 13 for items whose own
// format is sound of codec 6, 12 or 13, or a movie of codec 0, 1, 3, 5 or 6 (the shifter itself then
// refuses what it cannot read, and Execute fails with error 4). The shifter's reports are passed on
// unchanged to this converter's observers; its completion makes the conversion succeed.
class AudioConverter : public FormatShifterBase, private QelObserver {
public:
    AudioConverter();
    ~AudioConverter() override;

    IFormatShifter* Clone() const override;
    int32_t GetMediaKind() const override { return 2; }
    uint32_t GetExclusiveMask() const override { return 3; }
    bool CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) override;
    bool Prepare() override;
    bool Execute(LConvertCommandResult& result) override;
    bool Finish() override;
    void Abort() override;
    // Ends the shifter and lets go of the output file as well.
    void ReleaseSource() override;

    // The output file of the last Prepare (its path empty before and after ReleaseSource).
    const LFile& GetOutputFile() const { return m_output; }

private:
    AudioConverter(const AudioConverter& prototype);
    void update(QelObservable& observable, void* record) override;
    void DropShifter();

    std::mutex m_shifterMutex; // the shifter pointer, against Abort on other threads
    std::unique_ptr<ILDvFormatShifter> m_shifter;
    LFile m_output;
    std::atomic<bool> m_completed{false};
};

} // namespace Velmora
