// CExLiveFunc: the client of the live recorder: its two command channels, the recording and preview
// requests, the reservation and disk-space checks, and the preview graph.
#pragma once

#include "ExLiveChannel.h"
#include "UiRuntime/Handles.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace Velmora {

class ILLineInGraphKeeper;

// Channel 0 serves the queries, channel 1 the live stream. The caller's thread calls the operations;
// the channels' reader threads and the data receiver's thread call back into the preview, the
// reservation check and Stop. The graph is guarded by a lock of its own.
class CExLiveFunc {
public:
    CExLiveFunc();
    // Ends both channels and their threads, then releases the graph.
    virtual ~CExLiveFunc();
    CExLiveFunc(const CExLiveFunc&) = delete;
    CExLiveFunc& operator=(const CExLiveFunc&) = delete;

    int OpenServer(HWND window);
    void CloseServer();
    int QueryInputResult();
    bool CanUseExLive();
    int SelectInput(int bits);
    int GetRecSpecResult(char quality, int& bitRate, int& frameSize, int& isNtsc);
    void SetOutputFileName(const std::u16string& path);
    uint64_t GetTotalFileSize() const;
    int Start(char quality, int minutes);
    int StartMonitor(char quality);
    int Stop();
    int CheckReserve(char quality, int minutes);
    int GetReserveData();
    int CheckReserveNow();
    void SetVideoWnd(HWND window);
    void HideVideo();

    // For the channels and the data receiver.
    int StartVideo();
    void StopVideo();
    void CloseVideo();
    void PutData(const uint8_t* bytes, size_t count);
    int GetReserveList_Interval();

    static int FrameSize(const std::string& text);

private:
    int OpenVideo();
    bool isOpen() const;

    CExLiveChannel m_channel0;
    CExLiveChannel m_channel1;
    mutable std::mutex m_lock; // the fields below
    std::u16string m_outputPath;
    bool m_open = false;
    uint64_t m_targetSize = 0;
    HWND m_videoWindow;
    ILLineInGraphKeeper* m_graph = nullptr;
};

} // namespace Velmora
