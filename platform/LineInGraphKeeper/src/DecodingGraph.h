// DecodingGraph: the preview graph on FFmpeg: the stream put into it is demultiplexed and decoded on
// a thread of its own, each picture scaled into the video window's client area.
#pragma once

#include "LineInGraphKeeper/ILLineInGraphKeeper.h"
#include "LineInGraphKeeper/PreviewPainter.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace Velmora::LineInGraph {

class DecodingGraph final : public ILLineInGraphKeeper {
public:
    // How far the decoder may lag behind the stream before new bytes are dropped.
    static constexpr size_t kMaximumQueuedBytes = 8u << 20;

    DecodingGraph();
    ~DecodingGraph() override;

    void Release() override;
    int Open(const LineInPictureFormat& format) override;
    int Run() override;
    void Stop() override;
    void Close() override;
    void SetVideoWindow(HWND window) override;
    void Hide() override;
    void PutData(const uint8_t* bytes, size_t count) override;

    // The AVIO read callback: blocks until bytes are queued or the decode is ended.
    int ReadStream(uint8_t* buffer, int size);
    // The interrupt callback: true once the decode is to end.
    bool IsStopping();

private:
    void decode();
    void show(const AVFrame& frame);
    void stopDecoding(); // with m_operations held

    std::mutex m_operations; // serialises the interface's operations
    std::thread m_decoder;

    std::mutex m_lock; // the stream queue and the flags below
    std::condition_variable m_queued;
    std::deque<std::vector<uint8_t>> m_chunks;
    size_t m_chunkOffset = 0; // bytes of the first chunk already read
    size_t m_queuedBytes = 0;
    bool m_open = false;
    bool m_stopping = false;
    LineInPictureFormat m_format;

    PreviewPainter m_painter;
    SwsContext* m_scaler = nullptr; // the decode thread's
};

} // namespace Velmora::LineInGraph
