// FormatShifterManager: the conversion manager: converter registry, conversion ids and worker pool.
#pragma once

#include "FormatShifter/ILFormatShifterManager.h"
#include "FormatShifterFactory.h"
#include "FormatShifterThread.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace Velmora {

class IFormatShifterTask;

// See ILFormatShifterManager. Made with its workers not started and no converters, so that its
// maker registers the converters first and then calls Start. A synchronous request made on one of
// the pool's own workers is refused at once (logged, empty answer): it could never be served.
class FormatShifterManager : public ILFormatShifterManager {
public:
    // `workerCount` 0 means one worker per processor; `stopTimeoutMs` bounds each wait of Stop.
    explicit FormatShifterManager(unsigned workerCount = 0,
                                  uint32_t stopTimeoutMs = FormatShifterThread::kDefaultStopTimeoutMs);
    ~FormatShifterManager() override;

    // Adds a converter prototype after those already registered; call before Start.
    void RegisterShifter(std::shared_ptr<IFormatShifter> prototype);

    void Release() override;
    std::shared_ptr<IMediaConvertInfo> Convert(bool synchronous, const std::shared_ptr<ILAssetItem>& item,
                                               const LMediaFormat& target, QelObserver* observer) override;
    void Start() override;
    void Stop() override;
    void CancelAll() override;
    TImage* Extract(bool synchronous, const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target,
                    const LVideoTime& position, QelObserver* observer) override;
    IFormatShifter* CreateShifter(const std::shared_ptr<ILAssetItem>& item,
                                  const LMediaFormat& target) override;

private:
    // Logs and answers true when a synchronous request comes from a worker of the pool.
    bool refuseOnWorker(bool synchronous, const char16_t* operation) const;
    void reportUnsupported(const std::shared_ptr<ILAssetItem>& item, QelObserver* observer) const;
    // Registers the observer, gives the converter its source and queues the task. A synchronous
    // request then waits for the task's end: false when it was aborted or failed.
    bool submit(bool synchronous, IFormatShifter& shifter, const std::shared_ptr<ILAssetItem>& item,
                const LMediaFormat& target, std::shared_ptr<IFormatShifterTask> task, QelObserver* observer);

    FormatShifterThread m_pool;
    FormatShifterFactory m_factory;
    std::mutex m_idLock;
    uint32_t m_nextConversionId = 1;
};

} // namespace Velmora
