// The HDV and MICROMV receive of the simulated camcorder: the transport stream of the recordings the
// tape plays over, written in real time to ".m2t" (HDV) or ".mmv" (MICROMV) files, a new file at each
// recording; blanks give no packets.
#pragma once

#include "DeviceEvents.h"
#include "DvReceive.h"
#include "TapeUnit.h"
#include "TsStreamMaker.h"

#include "COM/ComBase.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Velmora::SimCam {

// The file name of number `number` from a pattern with exactly one integer conversion (%d, %Nd, %0Nd;
// "%%" stands for itself); nothing for another pattern.
std::optional<std::u16string> FileNameOf(const std::u16string& pattern, int number);

class TsReceive {
public:
    TsReceive(TapeUnit& tape, DeviceEvents& events, bool hdv);
    ~TsReceive();
    TsReceive(const TsReceive&) = delete;
    TsReceive& operator=(const TsReceive&) = delete;

    HRESULT Start(const ReceiveSettings& settings);
    HRESULT Stop();
    bool Running() const { return m_thread.joinable(); }
    // More batch items for the running batch receive.
    void AppendBatch(const std::vector<std::pair<int64_t, int64_t>>& items) { m_batch.Append(items); }

private:
    void Frame(int64_t position);
    void CloseFile();

    TapeUnit& m_tape;
    DeviceEvents& m_events;
    bool m_hdv;
    std::optional<TsStreamMaker> m_maker;
    ReceiveSettings m_settings;
    BatchWindow m_batch;
    bool m_batchStarted = false;
    int m_number = 0;
    std::FILE* m_file = nullptr;
    std::u16string m_path;
    const SimCamStretch* m_fileOf = nullptr;
    std::optional<std::tm> m_fileDate;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace Velmora::SimCam
