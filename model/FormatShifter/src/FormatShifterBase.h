// FormatShifterBase: what every converter shares: priority, source, target copy, result record id,
// serialised reports, and registering a converted file on the item.
#pragma once

#include "FormatShifter/IFormatShifter.h"

#include "Utility/LCommandId.h"
#include "Utility/LMediaFormat.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Velmora {

class LFile;
class LString;
class LVideoTime;

// Reports are serialised: Notify and removeObserver take the converter's report lock, so two reports
// never race for the observable's changed mark, and an observer that removeObserver has returned for
// is never called again (a synchronous caller can then destroy its observer safely). The lock may be
// taken again by an observer on the notifying thread. A configured converter reports its end
// (completed, aborted or failed) once: what it would report after that is dropped, so a task and a
// converter that both answer a cancel still give the request one end report. SetSource configures
// it anew.
class FormatShifterBase : public IFormatShifter {
public:
    ~FormatShifterBase() override;

    int32_t GetPriority() const override { return m_priority.load(); }
    void SetPriority(int32_t priority) override { m_priority.store(priority); }
    void SetSource(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) override;
    std::shared_ptr<ILAssetItem> GetSource() const override;
    // Drops the source and the target copy.
    void ReleaseSource() override { ClearSource(); }
    const LMediaFormat* GetTargetFormat() const override { return m_target.get(); }
    unsigned long GetResultInfoId() const override { return m_resultInfoId.load(); }
    TImage* ExtractFrame(const LVideoTime& position) override;
    void Pause() override {}
    void Resume() override {}
    bool IsPaused() const override { return false; }
    bool CanPause() const override { return false; }
    void Notify(LCommandResult& result) override;
    void removeObserver(QelObserver* observer) override;

protected:
    FormatShifterBase() = default;
    // Copies the priority only: a clone starts unconfigured.
    explicit FormatShifterBase(const FormatShifterBase& prototype);
    FormatShifterBase& operator=(const FormatShifterBase&) = delete;

    // Leaves `result` FAILED with `error`; false.
    static bool Fail(LConvertCommandResult& result, ERROR_CODE error);
    // Drops the source and the target copy.
    void ClearSource();
    // Hands the file at `path` to the item as a new temporary, converted record with the target
    // format (its duration set to that of the item's span) and the item's span; the file, and its
    // folder once empty, is deleted with the last holder. Keeps the record's id as the result id
    // and puts it into `result`. Throws what the item and the file throw.
    void RegisterConvertedFile(const LString& path, LConvertCommandResult& result);
    // The same for a file that the converter already holds (its copies share the record, so the file
    // goes with the last of them); with `duration` set, the target's duration is that instead of the
    // span's.
    void RegisterConvertedFile(const LFile& file, LConvertCommandResult& result,
                               const LVideoTime* duration = nullptr);

private:
    std::atomic<int32_t> m_priority{0};
    mutable std::mutex m_sourceMutex; // Abort reads the source on the cancelling thread
    std::shared_ptr<ILAssetItem> m_source;
    std::unique_ptr<LMediaFormat> m_target;
    std::atomic<unsigned long> m_resultInfoId{0};
    std::recursive_mutex m_reportMutex;
    bool m_endReported = false; // under m_reportMutex
};

} // namespace Velmora
