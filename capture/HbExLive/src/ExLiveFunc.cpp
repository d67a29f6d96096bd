// The live-recorder client.
#include "ExLiveFunc.h"

#include "ExLiveProtocol.h"
#include "LineInGraphKeeper/ILLineInGraphKeeper.h"
#include "os/DiskSpace.h"

#include <ctime>

namespace Velmora {

namespace {

constexpr int kNotOpen = -3;
constexpr int kMaxStartMinutes = 360;
constexpr int kCheckMinutesLimit = 368;
constexpr time_t kImminentSeconds = 420;

bool IsQuality(char quality) {
    return quality == 'H' || quality == 'S' || quality == 'L';
}

// (r / 8) x minutes x 60, r / 8 truncated.
int64_t SizeOfMinutes(int bitRate, int minutes) {
    return static_cast<int64_t>(bitRate / 8) * minutes * 60;
}

// The picture format every preview opens with, whatever the recorder's video system is: MPEG-2 NTSC
// full size, normal aspect.
LineInPictureFormat PreviewFormat() {
    LineInPictureFormat format;
    format.width = 720;
    format.height = 480;
    format.aspectHorizontal = 4;
    format.aspectVertical = 3;
    format.interlace = true;
    format.videoSystem = 1;
    format.mpeg2 = true;
    return format;
}

} // namespace

CExLiveFunc::CExLiveFunc() : m_channel0(0), m_channel1(1) {
    m_channel0.SetClient(this);
    m_channel1.SetClient(this);
}

CExLiveFunc::~CExLiveFunc() {
    // Channel 1's stream thread asks channel 0 for reservations: it ends first.
    m_channel1.Shutdown();
    m_channel0.Shutdown();
    std::lock_guard guard(m_lock);
    if (m_graph) {
        m_graph->Release();
        m_graph = nullptr;
    }
}

bool CExLiveFunc::isOpen() const {
    std::lock_guard guard(m_lock);
    return m_open;
}

int CExLiveFunc::OpenServer(HWND window) {
    const ExLive::Settings settings = ExLive::Settings::Load();
    m_channel0.SetResultWindow(window);
    m_channel1.SetResultWindow(window);
    if (!m_channel0.Open(settings.host, settings.access, settings.port, settings.openTimeoutMs)) {
        return -1;
    }
    if (!m_channel1.Open(settings.host, settings.access, settings.port, settings.openTimeoutMs)) {
        m_channel0.CloseSocket();
        return -1;
    }
    std::lock_guard guard(m_lock);
    m_open = true;
    return 0;
}

void CExLiveFunc::CloseServer() {
    m_channel0.CloseSocket();
    m_channel1.CloseSocket();
    std::lock_guard guard(m_lock);
    m_open = false;
}

int CExLiveFunc::QueryInputResult() {
    return isOpen() ? m_channel0.InputMask() : kNotOpen;
}

bool CExLiveFunc::CanUseExLive() {
    return isOpen() && (m_channel0.FunctionWord() & 32) != 0;
}

int CExLiveFunc::SelectInput(int bits) {
    if (!isOpen()) {
        return kNotOpen;
    }
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) {
        return -2;
    }
    return m_channel0.SelectInput(bits) ? 0 : -1;
}

int CExLiveFunc::GetRecSpecResult(char quality, int& bitRate, int& frameSize, int& isNtsc) {
    if (!isOpen()) {
        return kNotOpen;
    }
    const ExLiveRecSpec spec = m_channel0.RecSpec();
    isNtsc = spec.videoSystem == "NTSC" ? 1 : 0;
    const ExLiveRecSpec::Quality* chosen = quality == 'H'   ? &spec.high
                                           : quality == 'S' ? &spec.standard
                                           : quality == 'L' ? &spec.low
                                                            : nullptr;
    if (!chosen) {
        return -2;
    }
    frameSize = FrameSize(chosen->frameSize);
    bitRate = chosen->bitRate;
    return chosen->format;
}

void CExLiveFunc::SetOutputFileName(const std::u16string& path) {
    std::lock_guard guard(m_lock);
    m_outputPath = path;
}

uint64_t CExLiveFunc::GetTotalFileSize() const {
    std::lock_guard guard(m_lock);
    return m_targetSize;
}

int CExLiveFunc::Start(char quality, int minutes) {
    if (!isOpen()) {
        return kNotOpen;
    }
    if (!m_channel1.IsNotStopping()) {
        return -9999;
    }
    std::u16string path;
    {
        std::lock_guard guard(m_lock);
        path = m_outputPath;
    }
    if (path.empty()) {
        return -2;
    }
    m_channel1.SetOutputPath(path);
    int bitRate = 0;
    int frameSize = 0;
    int isNtsc = 0;
    if (!IsQuality(quality) || minutes < 0 || minutes > kMaxStartMinutes ||
        GetRecSpecResult(quality, bitRate, frameSize, isNtsc) == 0) {
        return -2;
    }
    const auto target = static_cast<uint64_t>(SizeOfMinutes(bitRate, minutes));
    {
        std::lock_guard guard(m_lock);
        m_targetSize = target;
    }
    OpenVideo();
    return m_channel1.StartRecording(quality, target, static_cast<uint64_t>(SizeOfMinutes(bitRate, 1))) ? 0
                                                                                                        : -1;
}

int CExLiveFunc::StartMonitor(char quality) {
    if (!isOpen()) {
        return kNotOpen;
    }
    if (!m_channel1.IsNotStopping()) {
        return -9999;
    }
    if (!IsQuality(quality)) {
        return -2;
    }
    int bitRate = 0;
    int frameSize = 0;
    int isNtsc = 0;
    const uint64_t perMinute = GetRecSpecResult(quality, bitRate, frameSize, isNtsc) == 0
                                   ? 0
                                   : static_cast<uint64_t>(SizeOfMinutes(bitRate, 1));
    OpenVideo();
    return m_channel1.StartMonitor(quality, perMinute) ? 0 : -1;
}

int CExLiveFunc::Stop() {
    if (!isOpen()) {
        return kNotOpen;
    }
    return m_channel1.StopLive() ? 0 : -1;
}

int CExLiveFunc::CheckReserve(char quality, int minutes) {
    if (!isOpen()) {
        return kNotOpen;
    }
    std::u16string path;
    {
        std::lock_guard guard(m_lock);
        path = m_outputPath;
    }
    if (path.empty() || minutes < 0 || minutes >= kCheckMinutesLimit) {
        return -2;
    }
    const time_t now = std::time(nullptr);
    const time_t end = now + static_cast<time_t>(minutes) * 60;
    for (const ExLiveReserveItem& item : m_channel0.ReserveList()) {
        if (item.start <= end && item.end >= now) {
            // 0 means "free": a reservation numbered 0 or below still conflicts.
            return item.number > 0 ? item.number : 1;
        }
    }
    int bitRate = 0;
    int frameSize = 0;
    int isNtsc = 0;
    if (GetRecSpecResult(quality, bitRate, frameSize, isNtsc) == 0) {
        return -2;
    }
    const int64_t size = SizeOfMinutes(bitRate, minutes);
    const size_t slash = path.find_last_of(u'/');
    const std::u16string folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
    Os::DiskSpace space;
    if (Os::GetDiskSpace(folder.empty() ? std::u16string(u".") : folder, space) != 0) {
        return -9999;
    }
    return size >= 0 && static_cast<uint64_t>(size) < space.freeBytes ? 0 : -4;
}

int CExLiveFunc::GetReserveData() {
    if (!isOpen()) {
        return kNotOpen;
    }
    return m_channel0.GetReserveData() ? 0 : -1;
}

int CExLiveFunc::CheckReserveNow() {
    if (!isOpen()) {
        return kNotOpen;
    }
    const time_t now = std::time(nullptr);
    const time_t limit = now + kImminentSeconds;
    for (const ExLiveReserveItem& item : m_channel0.ReserveList()) {
        // A reservation that has ended is no reason to stop.
        if (item.start <= limit && item.end >= now) {
            return item.number > 0 ? item.number : 1;
        }
    }
    return 0;
}

void CExLiveFunc::SetVideoWnd(HWND window) {
    std::lock_guard guard(m_lock);
    m_videoWindow = window;
}

void CExLiveFunc::HideVideo() {
    std::lock_guard guard(m_lock);
    if (m_graph) {
        m_graph->Hide();
    }
}

int CExLiveFunc::OpenVideo() {
    std::lock_guard guard(m_lock);
    if (!m_videoWindow) {
        return 0;
    }
    if (!m_graph) {
        m_graph = CreateLineInGraphKeeper();
        if (!m_graph) {
            return -5;
        }
    }
    m_graph->SetVideoWindow(m_videoWindow);
    return m_graph->Open(PreviewFormat());
}

int CExLiveFunc::StartVideo() {
    std::lock_guard guard(m_lock);
    if (!m_videoWindow) {
        return 0;
    }
    if (!m_graph) {
        return -5;
    }
    m_graph->SetVideoWindow(m_videoWindow);
    return m_graph->Run();
}

void CExLiveFunc::StopVideo() {
    std::lock_guard guard(m_lock);
    if (m_videoWindow && m_graph) {
        m_graph->Stop();
    }
}

void CExLiveFunc::CloseVideo() {
    std::lock_guard guard(m_lock);
    if (m_graph) {
        m_graph->Close();
        m_graph->Release();
        m_graph = nullptr;
    }
}

void CExLiveFunc::PutData(const uint8_t* bytes, size_t count) {
    std::lock_guard guard(m_lock);
    if (m_graph) {
        m_graph->PutData(bytes, count);
    }
}

int CExLiveFunc::GetReserveList_Interval() {
    return m_channel0.GetReserveListInterval() ? 1 : 0;
}

int CExLiveFunc::FrameSize(const std::string& text) {
    if (text == "D1") {
        return 0;
    }
    if (text == "HalfD1") {
        return 1;
    }
    if (text == "SIF") {
        return 2;
    }
    return 3;
}

} // namespace Velmora
