// The MPEG feed source ("Mpeg Feed Source", libMpegFeedSrc.so): a capsule's main file read with
// libavformat, its MPEG video on the pin "Video" and its MPEG audio on "Audio", from a thread of its
// own while the graph is paused or running. While the bookmark file says the capsule is still
// recorded, the reader waits at the end of the file for more; a file that becomes shorter than what
// was read aborts the stream (EC_ERRORABORT).
#include "CapsuleGraphFilters/CapsuleGraphFilters.h"

#include "COM/ServerExports.h"
#include "COM/TaskMemory.h"
#include "COM/Variant.h"
#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/Uuids.h"
#include "os/Path.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace Velmora::CapsuleGraphFilters {

namespace {

// Reads an MPEG program stream through libavformat and pushes its packets, stamped relative to the
// last seek position, into up to two output pins. Load opens the file and offers a pin for each
// usable stream; Pause from the stopped state starts a reader thread, which runs Stream, Send and,
// through libavformat's callbacks, Read and SeekFile. Stopping and seeking join that thread before
// they touch the libavformat context, so the context has one user at a time. The pins answer
// IMediaSeeking but leave duration and position to the source. m_stopping, m_streaming and
// m_shrunk carry state between the control calls and the reader.
constexpr int kIoBufferBytes = 64 * 1024;
// How long the reader waits at the end of a growing file before it looks again.
constexpr auto kGrowPoll = std::chrono::milliseconds(40);

// Converts to 100-nanosecond units, rounding to the nearest: 3003 ticks of a 1/90000 base become
// 333,667.
REFERENCE_TIME ToReferenceTime(int64_t value, AVRational base) {
    return av_rescale_q(value, base, AVRational{1, 10'000'000});
}

class CMpegFeedSource;

class CFeedPin final : public CBaseOutputPin, public IMediaSeeking {
public:
    CFeedPin(CMpegFeedSource* source, CCritSec* lock, HRESULT* hr, const char16_t* name);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IMediaSeeking) {
            return GetInterface(static_cast<IMediaSeeking*>(this), object);
        }
        return CBaseOutputPin::NonDelegatingQueryInterface(iid, object);
    }
    // Compares the three type GUIDs and leaves the format block out, so a type with the same GUIDs
    // but another block is accepted. Before Offer nothing is.
    HRESULT CheckMediaType(const CMediaType* type) override {
        return m_offered && type->majortype == m_type.majortype && type->subtype == m_type.subtype &&
                       type->formattype == m_type.formattype
                   ? S_OK
                   : S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override {
        if (position < 0) {
            return E_INVALIDARG;
        }
        if (position > 0 || !m_offered) {
            return VFW_S_NO_MORE_ITEMS;
        }
        *type = m_type;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
        ALLOCATOR_PROPERTIES wanted = *request;
        wanted.cBuffers = std::max<LONG>(wanted.cBuffers, 8);
        // Send puts one packet into one sample and copies no more than the sample holds, so this
        // size bounds the packet that can pass whole.
        wanted.cbBuffer = std::max<LONG>(wanted.cbBuffer, 512 * 1024);
        wanted.cbAlign = std::max<LONG>(wanted.cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = allocator->SetProperties(&wanted, &actual);
        return FAILED(hr) ? hr : actual.cbBuffer < wanted.cbBuffer ? E_FAIL : S_OK;
    }

    // Makes the pin visible: the source's Pins() lists offered pins only, and pin count, numbering
    // and seeking all go by that list.
    void Offer(const CMediaType& type) {
        m_type = type;
        m_offered = true;
    }
    bool Offered() const { return m_offered; }

    // IMediaSeeking: media time only; the source seeks once for all its pins.
    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT CheckCapabilities(DWORD* capabilities) override;
    HRESULT IsFormatSupported(const GUID* format) override {
        return format == nullptr ? E_POINTER : *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
    }
    HRESULT QueryPreferredFormat(GUID* format) override { return GetTimeFormat(format); }
    HRESULT GetTimeFormat(GUID* format) override {
        if (format == nullptr) {
            return E_POINTER;
        }
        *format = TIME_FORMAT_MEDIA_TIME;
        return S_OK;
    }
    HRESULT IsUsingTimeFormat(const GUID* format) override { return IsFormatSupported(format); }
    HRESULT SetTimeFormat(const GUID* format) override {
        return format == nullptr ? E_POINTER : *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
    }
    HRESULT GetDuration(LONGLONG* duration) override;
    // No stop position is stored; playback runs to the end of the file, so the stop is the
    // duration, which can grow during a recording.
    HRESULT GetStopPosition(LONGLONG* stop) override { return GetDuration(stop); }
    HRESULT GetCurrentPosition(LONGLONG* current) override;
    HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                              const GUID* sourceFormat) override {
        if (target == nullptr) {
            return E_POINTER;
        }
        // A null format stands for the current one, which is media time here, so whatever passes
        // this test needs no arithmetic.
        if ((targetFormat != nullptr && *targetFormat != TIME_FORMAT_MEDIA_TIME) ||
            (sourceFormat != nullptr && *sourceFormat != TIME_FORMAT_MEDIA_TIME)) {
            return E_INVALIDARG;
        }
        *target = source;
        return S_OK;
    }
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override {
        // Either pointer may be null to leave that value out; a failure on the current position
        // skips the stop.
        HRESULT hr = current != nullptr ? GetCurrentPosition(current) : S_OK;
        return SUCCEEDED(hr) && stop != nullptr ? GetStopPosition(stop) : hr;
    }
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override {
        if (earliest != nullptr) {
            *earliest = 0;
        }
        return latest != nullptr ? GetDuration(latest) : S_OK;
    }
    // Packets are sent with unscaled times, so normal speed is the one rate on offer.
    HRESULT SetRate(double rate) override { return rate == 1.0 ? S_OK : E_NOTIMPL; }
    HRESULT GetRate(double* rate) override {
        if (rate == nullptr) {
            return E_POINTER;
        }
        *rate = 1.0;
        return S_OK;
    }
    HRESULT GetPreroll(LONGLONG* preroll) override {
        if (preroll == nullptr) {
            return E_POINTER;
        }
        *preroll = 0;
        return S_OK;
    }

private:
    CMpegFeedSource* m_source;
    CMediaType m_type;
    bool m_offered = false;
};

class CMpegFeedSource final : public CBaseFilter, public IFileSourceFilter, public IMpegFeedControl {
public:
    CMpegFeedSource(IUnknown* outer, HRESULT* hr)
        : CBaseFilter(u"Mpeg Feed Source", outer, &m_lock, CLSID_MpegFeedSource, hr),
          m_video(this, &m_lock, hr, u"Video"), m_audio(this, &m_lock, hr, u"Audio") {}
    ~CMpegFeedSource() override {
        // The reader uses the libavformat context and the file, so it must have ended before
        // CloseInput frees them.
        StopReading();
        CloseInput();
    }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IFileSourceFilter) {
            return GetInterface(static_cast<IFileSourceFilter*>(this), object);
        }
        if (iid == IID_IMpegFeedControl) {
            return GetInterface(static_cast<IMpegFeedControl*>(this), object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    // The video pin first, then the audio pin, each only when the file has that stream.
    int GetPinCount() override { return static_cast<int>(Pins().size()); }
    // Indexes follow the offered pins and not fixed places; anything outside the list gives null,
    // as every index does before a load.
    CBasePin* GetPin(int n) override {
        const std::vector<CFeedPin*> pins = Pins();
        return n >= 0 && n < static_cast<int>(pins.size()) ? pins[static_cast<size_t>(n)] : nullptr;
    }

    HRESULT Pause() override {
        CAutoLock lock(&m_lock);
        // Read before the base class changes the state: a pause out of running must leave the
        // current reader alone.
        const bool starting = State() == State_Stopped;
        const HRESULT hr = CBaseFilter::Pause();
        if (SUCCEEDED(hr) && starting) {
            // Comes after the base class's Pause has succeeded, because the reader asks the pins
            // for sample buffers straight away.
            StartReading(true);
        }
        return hr;
    }
    HRESULT Stop() override {
        CAutoLock lock(&m_lock);
        StopReading();
        return CBaseFilter::Stop();
    }

    // IFileSourceFilter
    HRESULT Load(LPCOLESTR fileName, const AM_MEDIA_TYPE*) override {
        if (fileName == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_lock);
        // One file per filter object: a second load is refused while a context is open. A failed
        // load closes everything again, so another attempt is possible.
        if (m_format != nullptr) {
            return E_UNEXPECTED;
        }
        m_file = Os::ToNativePath(fileName);
        m_fileName = fileName;
        // OpenInput returns its errors before it offers a pin, so a failed load leaves no pins
        // behind.
        const HRESULT hr = OpenInput();
        if (FAILED(hr)) {
            CloseInput();
            m_fileName.clear();
        }
        return hr;
    }
    HRESULT GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* type) override {
        if (fileName == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_lock);
        *fileName = nullptr;
        if (m_format == nullptr) {
            return E_FAIL;
        }
        *fileName = CoTaskMemDuplicateString(m_fileName.c_str());
        if (*fileName == nullptr) {
            return E_OUTOFMEMORY;
        }
        // The type is optional. Zeroing it leaves the format block null and its length 0, so the
        // caller has just the file name to free.
        if (type != nullptr) {
            std::memset(type, 0, sizeof *type);
            type->majortype = MEDIATYPE_Stream;
            type->subtype = MEDIASUBTYPE_MPEG2_PROGRAM;
        }
        return S_OK;
    }

    // IMpegFeedControl
    HRESULT SetSideFiles(const FeedSideFiles* files) override {
        if (files == nullptr) {
            return E_POINTER;
        }
        // Has its own mutex because the reader looks at the bookmark path while Stop or SeekTo may
        // hold m_lock and wait for the reader to end; sharing m_lock would deadlock.
        std::lock_guard<std::mutex> guard(m_sideLock);
        m_indexPath = files->indexPath != nullptr ? files->indexPath : u"";
        m_bookmarkPath = files->bookmarkPath != nullptr ? files->bookmarkPath : u"";
        return S_OK;
    }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT GetGrowing(DWORD* growing) override {
        if (growing == nullptr) {
            return E_POINTER;
        }
        *growing = Growing() ? 1 : 0;
        return S_OK;
    }

    // Seeking for the pins.
    REFERENCE_TIME Duration() {
        // While the capsule is recorded, the length the recorder wrote last is the longer one.
        int64_t lengthMs = 0;
        // Milliseconds times 10,000 give 100-nanosecond units: 90,000 ms become 900,000,000. A
        // bookmark file without a length leaves lengthMs at 0, and the length found at opening
        // wins.
        return Growing(&lengthMs) ? std::max<REFERENCE_TIME>(m_duration, lengthMs * 10'000) : m_duration;
    }
    REFERENCE_TIME SegmentStart() const { return m_segmentStart; }
    bool Loaded() {
        CAutoLock lock(&m_lock);
        return m_format != nullptr;
    }
    // The one seek of all pins: a pin other than the first asking for where the first already went
    // changes nothing.
    HRESULT SeekTo(CFeedPin* pin, REFERENCE_TIME position) {
        CAutoLock lock(&m_lock);
        if (m_format == nullptr) {
            return E_UNEXPECTED;
        }
        // The inner max keeps the upper bound from falling below 0, since std::clamp needs ordered
        // bounds.
        position = std::clamp<REFERENCE_TIME>(position, 0, std::max<REFERENCE_TIME>(Duration(), 0));
        // Pins() cannot be empty here: a load without video fails and closes the context again, so
        // an open context means at least the video pin.
        if (pin != Pins().front() && position == m_segmentStart) {
            return S_OK;
        }
        const bool active = State() != State_Stopped;
        // The flush comes before the join, because the reader may be blocked in a downstream pin
        // or waiting for a free sample, and the flush is what releases it.
        if (active) {
            for (CFeedPin* each : Pins()) {
                if (each->IsConnected()) {
                    each->DeliverBeginFlush();
                }
            }
        }
        StopReading();
        // libavformat counts in microseconds from the file's own clock. Position 50,000,000 (5 s)
        // in a file that starts at 500,000 gives 5,000,000 + 500,000 = 5,500,000.
        const int64_t target = m_startTime + av_rescale(position, AV_TIME_BASE, 10'000'000);
        // With the target as upper limit the seek lands at or before it, so decoding can lead up
        // to the wanted picture. The second try, made when this one fails, also allows a later
        // point.
        const int result = avformat_seek_file(m_format, -1, INT64_MIN, target, target, 0);
        if (result < 0) {
            avformat_seek_file(m_format, -1, INT64_MIN, target, INT64_MAX, 0);
        }
        // Written while no reader runs; Send subtracts it from each time stamp and Stream
        // announces it as the segment's start.
        m_segmentStart = position;
        if (active) {
            for (CFeedPin* each : Pins()) {
                if (each->IsConnected()) {
                    // The flush has to end before the reader starts again, or the new segment and
                    // its first samples would meet pins that still refuse data. A stopped filter
                    // skips this, and the next Pause starts the reader.
                    each->DeliverEndFlush();
                }
            }
            StartReading(true);
        }
        return S_OK;
    }

private:
    // Built anew on each call from what is offered. The video comes first, which makes it the
    // leading pin in SeekTo.
    std::vector<CFeedPin*> Pins() {
        std::vector<CFeedPin*> pins;
        if (m_video.Offered()) {
            pins.push_back(&m_video);
        }
        if (m_audio.Offered()) {
            pins.push_back(&m_audio);
        }
        return pins;
    }

    // Whether the bookmark file tells a recording in progress (its status 0 or 7); `lengthMs`
    // receives the length it gives (when it has one).
    bool Growing(int64_t* lengthMs = nullptr) {
        // The path is copied out so that the lock is not held during file access. An empty path
        // means nothing is growing.
        std::u16string path;
        {
            std::lock_guard<std::mutex> guard(m_sideLock);
            path = m_bookmarkPath;
        }
        int32_t status = -1;
        return !path.empty() && ReadBookmarkStatus(Os::ToNativePath(path), status, lengthMs) &&
               (status == 0 || status == 7);
    }

    // The status (11181) and length (401) of the property list behind the side file's header: a GUID,
    // its 64-bit size and count, then entries of an id, a type and the value (a text with its byte
    // count first).
    static bool ReadBookmarkStatus(const std::string& path, int32_t& status, int64_t* lengthMs) {
        constexpr uint32_t kStatusId = 11181;
        constexpr uint32_t kLengthId = 401;
        constexpr std::streamoff kHeaderObject = 28;
        constexpr GUID kPropertyList{0x5C314A85, 0x7D56, 0x4054, {0x95, 0xB8, 0x35, 0x27, 0xCA, 0x01, 0xA7, 0x95}};
        std::ifstream in(path, std::ios::binary);
        in.seekg(kHeaderObject);
        GUID guid{};
        uint64_t size = 0;
        uint32_t count = 0;
        in.read(reinterpret_cast<char*>(&guid), sizeof guid);
        in.read(reinterpret_cast<char*>(&size), sizeof size);
        in.read(reinterpret_cast<char*>(&count), sizeof count);
        // A file that is missing or too short shows up here as well, since a failed open makes
        // every read after it fail.
        if (!in || guid != kPropertyList) {
            return false;
        }
        bool found = false;
        // Starts at 28 because `size` counts the list's own header: 16 bytes of GUID, 8 of size
        // and 4 of count. An entry needs at least 6 more, 4 for the id and 2 for the type.
        for (uint64_t used = 28; used + 6 <= size && in;) {
            uint32_t id = 0;
            uint16_t type = 0;
            in.read(reinterpret_cast<char*>(&id), sizeof id);
            in.read(reinterpret_cast<char*>(&type), sizeof type);
            uint32_t bytes = 0;
            switch (type) {
            case VT_I1: case VT_UI1: bytes = 1; break;
            case VT_I2: case VT_UI2: case VT_BOOL: bytes = 2; break;
            case VT_I4: case VT_UI4: case VT_R4: case VT_INT: case VT_UINT: bytes = 4; break;
            case VT_I8: case VT_UI8: case VT_R8: bytes = 8; break;
            // A text brings its own byte count, whose 4 bytes are added here; the text itself is
            // skipped below, not read.
            case VT_BSTR: in.read(reinterpret_cast<char*>(&bytes), sizeof bytes); used += 4; break;
            // The length of an unknown type cannot be told, so the next entry cannot be found;
            // what was read so far still counts.
            default: return found;
            }
            uint8_t value[8] = {};
            if (type != VT_BSTR) {
                in.read(reinterpret_cast<char*>(value), bytes);
            } else {
                in.seekg(bytes, std::ios::cur);
            }
            if (!in) {
                return found;
            }
            // The width is checked along with the id, so a value of another size is not taken for
            // the status. The loop goes on afterwards because the length may follow.
            if (id == kStatusId && bytes == 4) {
                std::memcpy(&status, value, 4);
                found = true;
            } else if (id == kLengthId && bytes == 8 && lengthMs != nullptr) {
                std::memcpy(lengthMs, value, 8);
            }
            // An entry with a 4-byte value advances 6 + 4 = 10; a text of 12 bytes advances 4 + 6
            // + 12 = 22, the first 4 having been added in the switch.
            used += 6 + bytes;
        }
        return found;
    }

    // libavformat calls plain C functions; `opaque` is the `this` pointer given to
    // avio_alloc_context.
    static int ReadPacket(void* opaque, uint8_t* buffer, int size) {
        return static_cast<CMpegFeedSource*>(opaque)->Read(buffer, size);
    }
    static int64_t SeekFile(void* opaque, int64_t offset, int whence) {
        auto* source = static_cast<CMpegFeedSource*>(opaque);
        // A question for the size, not a move. It is asked of the file each time, so a growing
        // file reports its present length.
        if ((whence & AVSEEK_SIZE) != 0) {
            struct stat info {};
            return fstat(fileno(source->m_input), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
        }
        // AVSEEK_FORCE is libavformat's own flag and is taken out, as fseeko understands just the
        // three standard origins.
        if (fseeko(source->m_input, offset, whence & ~AVSEEK_FORCE) != 0) {
            return -1;
        }
        // Read adds to this position and compares it with the file's size, so it must follow each
        // seek.
        source->m_readPosition = ftello(source->m_input);
        return source->m_readPosition;
    }

    // The file's next bytes; at its end, while the capsule grows and the stream runs, waits for more.
    int Read(uint8_t* buffer, int size) {
        for (;;) {
            // Clears the end-of-file mark a previous round may have left; with it set, fread could
            // go on returning nothing after the file has grown.
            clearerr(m_input);
            const size_t got = fread(buffer, 1, static_cast<size_t>(size), m_input);
            if (got > 0) {
                m_readPosition += static_cast<int64_t>(got);
                return static_cast<int>(got);
            }
            struct stat info {};
            // At the end of an intact file the size equals the read position. After reading
            // 10,000,000 bytes, a size of 8,000,000 means the file was cut, and the flag lets
            // Stream tell this from a normal end.
            if (fstat(fileno(m_input), &info) != 0 || info.st_size < m_readPosition) {
                m_shrunk = true;
                return AVERROR(EIO);
            }
            // m_streaming is false during opening and seeking, so those meet a plain end of file
            // and do not wait for the recorder. The bookmark file is read again each round, which
            // ends the wait once the recording is over.
            if (!m_streaming || !Growing()) {
                return AVERROR_EOF;
            }
            std::unique_lock<std::mutex> wait(m_stopLock);
            // Sleeps on the condition so that StopReading can wake it at once. A timeout returns
            // false and the loop tries the file again.
            if (m_stopCondition.wait_for(wait, kGrowPoll, [this] { return m_stopping.load(); })) {
                return AVERROR_EXIT;
            }
        }
    }

    // An error return leaves whatever was opened so far in the members; Load then has CloseInput
    // release it.
    HRESULT OpenInput() {
        m_input = fopen(m_file.c_str(), "rb");
        if (m_input == nullptr) {
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        }
        m_readPosition = 0;
        m_format = avformat_alloc_context();
        // Taken from av_malloc because libavformat may free or replace the buffer with its own
        // allocator.
        auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
        m_io = m_format != nullptr && buffer != nullptr
                   ? avio_alloc_context(buffer, kIoBufferBytes, 0, this, &ReadPacket, nullptr, &SeekFile)
                   : nullptr;
        if (m_io == nullptr) {
            // No I/O context owns the buffer yet, so it is freed here; a format context that was
            // made is left for CloseInput.
            av_free(buffer);
            return E_OUTOFMEMORY;
        }
        m_format->pb = m_io;
        // Tells libavformat that the I/O context belongs to the caller, so closing the format
        // leaves it for CloseInput to free.
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        m_format->interrupt_callback = AVIOInterruptCB{&Interrupted, this};
        // The MPEG program stream reader is named outright, so no other container is tried. On
        // failure this call frees the context and sets m_format to null.
        if (avformat_open_input(&m_format, nullptr, av_find_input_format("mpeg"), nullptr) < 0) {
            return VFW_E_INVALID_FILE_FORMAT;
        }
        if (avformat_find_stream_info(m_format, nullptr) < 0) {
            return VFW_E_INVALID_FILE_FORMAT;
        }
        m_videoStream = -1;
        m_audioStream = -1;
        for (unsigned i = 0; i < m_format->nb_streams; ++i) {
            const AVCodecParameters* codec = m_format->streams[i]->codecpar;
            // The first stream of each kind wins, and it must have a known picture size, or a
            // known rate and channel count for audio, because the media types are built from
            // these.
            if (m_videoStream < 0 && (codec->codec_id == AV_CODEC_ID_MPEG2VIDEO ||
                                      codec->codec_id == AV_CODEC_ID_MPEG1VIDEO) &&
                codec->width > 0 && codec->height > 0) {
                m_videoStream = static_cast<int>(i);
            } else if (m_audioStream < 0 &&
                       (codec->codec_id == AV_CODEC_ID_MP2 || codec->codec_id == AV_CODEC_ID_MP1) &&
                       codec->sample_rate > 0 && codec->ch_layout.nb_channels > 0) {
                m_audioStream = static_cast<int>(i);
            }
        }
        // Video is required, audio is optional.
        if (m_videoStream < 0) {
            return VFW_E_INVALID_FILE_FORMAT;
        }
        m_video.Offer(VideoType(m_format->streams[m_videoStream]));
        if (m_audioStream >= 0) {
            m_audio.Offer(AudioType(m_format->streams[m_audioStream]->codecpar));
        }
        // Raised after the offers, so that a pin enumerator made earlier can notice that its list
        // is out of date.
        IncrementPinVersion();
        m_startTime = m_format->start_time != AV_NOPTS_VALUE ? m_format->start_time : 0;
        // Microseconds to 100-nanosecond units: 60,000,000 become 600,000,000. An unknown duration
        // is kept as 0.
        m_duration = m_format->duration > 0 ? av_rescale(m_format->duration, 10'000'000, AV_TIME_BASE) : 0;
        return S_OK;
    }
    // Copes with a partly opened input. The order matters: the format goes first, as it points to
    // the I/O context, and the file goes last, as the I/O callbacks read from it.
    void CloseInput() {
        if (m_format != nullptr) {
            avformat_close_input(&m_format);
        }
        avformat_free_context(m_format);
        m_format = nullptr;
        if (m_io != nullptr) {
            // Freed through the context and not through the first pointer, because libavformat may
            // have replaced the buffer; avio_context_free does not free it.
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
        if (m_input != nullptr) {
            fclose(m_input);
            m_input = nullptr;
        }
    }
    // libavformat asks this during long operations; 1 makes it give up, so a join does not have to
    // wait for a long read.
    static int Interrupted(void* opaque) { return static_cast<CMpegFeedSource*>(opaque)->m_stopping ? 1 : 0; }

    // MPEG video with the picture's size in the format block's bitmap header and the sequence header
    // behind it.
    static CMediaType VideoType(const AVStream* stream) {
        const AVCodecParameters* codec = stream->codecpar;
        CMediaType type;
        type.InitMediaType();
        type.majortype = MEDIATYPE_Video;
        type.subtype = MEDIASUBTYPE_MPEG2_VIDEO;
        type.formattype = FORMAT_MPEG2_VIDEO;
        const size_t extra = codec->extradata != nullptr ? static_cast<size_t>(codec->extradata_size) : 0;
        // Zeroed, so fields not written below read as 0; the sequence header's bytes are added to
        // the fixed part's length.
        std::vector<BYTE> block(Mpeg2FormatLayout::kSequenceHeader + extra, 0);
        const LONG width = codec->width;
        const LONG height = codec->height;
        const RECT picture{0, 0, width, height};
        // The format begins with the source and target rectangles, both set to the whole picture.
        std::memcpy(block.data(), &picture, sizeof picture);
        std::memcpy(block.data() + sizeof picture, &picture, sizeof picture);
        // Time per frame is the inverse of the rate: 25/1 gives 400,000 and 30000/1001 gives
        // 333,667, which is also the value used when the rate is unknown.
        const REFERENCE_TIME frame = stream->avg_frame_rate.num > 0
                                         ? av_rescale(10'000'000, stream->avg_frame_rate.den, stream->avg_frame_rate.num)
                                         : 333'667;
        // Offset 40 follows two 16-byte rectangles and two 4-byte rate fields. The bitmap header
        // starts at 72 and begins with its own size.
        std::memcpy(block.data() + 40, &frame, sizeof frame);
        const DWORD headerSize = 40;
        std::memcpy(block.data() + 72, &headerSize, sizeof headerSize);
        std::memcpy(block.data() + Mpeg2FormatLayout::kBitmapWidth, &width, sizeof width);
        std::memcpy(block.data() + Mpeg2FormatLayout::kBitmapHeight, &height, sizeof height);
        const auto extraLength = static_cast<DWORD>(extra);
        std::memcpy(block.data() + Mpeg2FormatLayout::kSequenceHeaderLength, &extraLength, sizeof extraLength);
        if (extra > 0) {
            std::memcpy(block.data() + Mpeg2FormatLayout::kSequenceHeader, codec->extradata, extra);
        }
        type.SetFormat(block.data(), static_cast<ULONG>(block.size()));
        return type;
    }
    static CMediaType AudioType(const AVCodecParameters* codec) {
        CMediaType type;
        type.InitMediaType();
        type.majortype = MEDIATYPE_Audio;
        type.subtype = MEDIASUBTYPE_MPEG1_PAYLOAD;
        type.formattype = FORMAT_WaveFormatEx;
        WAVEFORMATEX format{};
        format.wFormatTag = 0x50;
        format.nChannels = static_cast<WORD>(codec->ch_layout.nb_channels);
        format.nSamplesPerSec = static_cast<DWORD>(codec->sample_rate);
        // Bits to bytes per second: 384,000 bits give 48,000.
        format.nAvgBytesPerSec = static_cast<DWORD>(codec->bit_rate / 8);
        format.nBlockAlign = 1;
        type.SetFormat(reinterpret_cast<const BYTE*>(&format), sizeof format);
        return type;
    }

    // Does nothing while a reader exists or no file is open. Both flags are set before the thread
    // starts, so it cannot see a stop left from earlier or take the end of a growing file as
    // final.
    void StartReading(bool newSegment) {
        if (m_reader.joinable() || m_format == nullptr) {
            return;
        }
        m_stopping = false;
        m_streaming = true;
        m_reader = std::thread([this, newSegment] { Stream(newSegment); });
    }
    void StopReading() {
        {
            // Set under the mutex so that the change cannot fall between the reader's test of the
            // flag and its sleep, where the notification would be lost.
            std::lock_guard<std::mutex> guard(m_stopLock);
            m_stopping = true;
        }
        m_stopCondition.notify_all();
        if (m_reader.joinable()) {
            m_reader.join();
        }
        m_streaming = false;
        // Cleared after the join, because the seek that may follow runs through the same interrupt
        // callback and would otherwise be broken off. Calling this without a reader is harmless.
        m_stopping = false;
    }

    // The stream thread: every packet of the two streams to its pin, times from the segment's start,
    // then the end of the stream (or the abort of a file that shrank).
    void Stream(bool newSegment) {
        if (newSegment) {
            for (CFeedPin* pin : Pins()) {
                if (pin->IsConnected()) {
                    // Goes out before any packet, as the sample times that follow count from this
                    // start.
                    pin->DeliverNewSegment(m_segmentStart, m_duration, 1.0);
                }
            }
        }
        AVPacket* packet = av_packet_alloc();
        // One flag per pin, video then audio: the first packet sent to each after a start is
        // marked as a discontinuity.
        bool first[2] = {true, true};
        while (packet != nullptr && !m_stopping) {
            const int result = av_read_frame(m_format, packet);
            // End of file, a cut file and a stop all leave the loop here; the flags tested below
            // tell them apart.
            if (result < 0) {
                break;
            }
            // A missing audio stream has the index -1, which no packet carries. Packets of other
            // streams and of unconnected pins are read and dropped.
            CFeedPin* pin = packet->stream_index == m_videoStream   ? &m_video
                            : packet->stream_index == m_audioStream ? &m_audio
                                                                    : nullptr;
            if (pin != nullptr && pin->IsConnected()) {
                const bool isVideo = pin == &m_video;
                const HRESULT hr = Send(*pin, *packet, first[isVideo ? 0 : 1]);
                first[isVideo ? 0 : 1] = false;
                if (FAILED(hr) && !m_stopping) {
                    // The pin downstream refuses more (stopped, or a failure it reports itself).
                    av_packet_unref(packet);
                    break;
                }
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        // A stopped reader sends no end of stream, since the stream may go on after a seek.
        if (m_stopping) {
            return;
        }
        // The graph gets an abort in place of an end of stream, so a cut file does not look like a
        // finished one.
        if (m_shrunk) {
            NotifyEvent(EC_ERRORABORT, VFW_E_INVALID_FILE_FORMAT, 0);
            return;
        }
        for (CFeedPin* pin : Pins()) {
            if (pin->IsConnected()) {
                pin->DeliverEndOfStream();
            }
        }
    }
    HRESULT Send(CFeedPin& pin, const AVPacket& packet, bool discontinuity) {
        IMediaSample* sample = nullptr;
        HRESULT hr = pin.GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
        if (FAILED(hr)) {
            return hr;
        }
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const LONG length = std::min<LONG>(packet.size, sample->GetSize());
        std::memcpy(data, packet.data, static_cast<size_t>(length));
        sample->SetActualDataLength(length);
        // The decoding time stands in where a packet has no presentation time; with neither, no
        // times are set on the sample.
        const int64_t stamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        if (stamp != AV_NOPTS_VALUE) {
            const AVStream* stream = m_format->streams[packet.stream_index];
            // Takes off the file's start and then the segment's. A stamp of 1,350,000 at 1/90000
            // is 150,000,000; less a file start of 5,000,000 and a segment start of 100,000,000
            // that leaves 45,000,000, or 4.5 s. Packets before the seek position come out
            // negative.
            REFERENCE_TIME start = ToReferenceTime(stamp, stream->time_base) -
                                   av_rescale(m_startTime, 10'000'000, AV_TIME_BASE) - m_segmentStart;
            // At least 1 unit long, so a packet of unknown duration still stops after it starts.
            REFERENCE_TIME stop = start + std::max<REFERENCE_TIME>(ToReferenceTime(packet.duration, stream->time_base), 1);
            sample->SetTime(&start, &stop);
        }
        sample->SetDiscontinuity(discontinuity ? TRUE : FALSE);
        sample->SetSyncPoint((packet.flags & AV_PKT_FLAG_KEY) != 0 ? TRUE : FALSE);
        hr = pin.Deliver(sample);
        // Gives up this function's reference whether or not Deliver succeeded; a pin downstream
        // that keeps the sample holds its own.
        sample->Release();
        return hr;
    }

    // Guards loading, state changes and seeks. The reader must not take it, because Stop and
    // SeekTo hold it while they join the reader.
    CCritSec m_lock;
    CFeedPin m_video;
    CFeedPin m_audio;
    std::string m_file;
    std::u16string m_fileName;
    std::mutex m_sideLock;
    std::u16string m_indexPath;
    std::u16string m_bookmarkPath;

    FILE* m_input = nullptr;
    int64_t m_readPosition = 0;
    // Null means no file is loaded, which is how the other methods test for one.
    AVFormatContext* m_format = nullptr;
    AVIOContext* m_io = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    int64_t m_startTime = 0;          // AV_TIME_BASE
    REFERENCE_TIME m_duration = 0;    // of the file when it was opened
    REFERENCE_TIME m_segmentStart = 0;

    std::thread m_reader;
    std::mutex m_stopLock;
    std::condition_variable m_stopCondition;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_streaming{false};
    std::atomic<bool> m_shrunk{false};
};

CFeedPin::CFeedPin(CMpegFeedSource* source, CCritSec* lock, HRESULT* hr, const char16_t* name)
    : CBaseOutputPin(name, source, lock, hr, name), m_source(source) {}

constexpr DWORD kSeekingCapabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards |
                                       AM_SEEKING_CanSeekBackwards | AM_SEEKING_CanGetDuration |
                                       AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetStopPos;

HRESULT CFeedPin::GetCapabilities(DWORD* capabilities) {
    if (capabilities == nullptr) {
        return E_POINTER;
    }
    *capabilities = kSeekingCapabilities;
    return S_OK;
}

HRESULT CFeedPin::CheckCapabilities(DWORD* capabilities) {
    if (capabilities == nullptr) {
        return E_POINTER;
    }
    // Kept because the mask below overwrites the caller's value. S_OK means all wanted abilities
    // are there, S_FALSE some and E_FAIL none; asking for none gives S_OK.
    const DWORD wanted = *capabilities;
    *capabilities &= kSeekingCapabilities;
    return *capabilities == wanted ? S_OK : *capabilities != 0 ? S_FALSE : E_FAIL;
}

HRESULT CFeedPin::GetDuration(LONGLONG* duration) {
    if (duration == nullptr) {
        return E_POINTER;
    }
    if (!m_source->Loaded()) {
        return E_UNEXPECTED;
    }
    *duration = m_source->Duration();
    return S_OK;
}

// Reports where the current segment began, the last seek position, and does not advance during
// playback.
HRESULT CFeedPin::GetCurrentPosition(LONGLONG* current) {
    if (current == nullptr) {
        return E_POINTER;
    }
    *current = m_source->SegmentStart();
    return S_OK;
}

// The stop arguments are ignored, in line with GetStopPosition. A call without absolute
// positioning succeeds and changes nothing, so a caller may set just the stop.
HRESULT CFeedPin::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD) {
    if ((currentFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_AbsolutePositioning) {
        return S_OK;
    }
    if (current == nullptr) {
        return E_POINTER;
    }
    return m_source->SeekTo(this, *current);
}

// Returns the object even when its constructor put an error into `hr`; null means there was no
// memory for it.
CUnknown* CreateFeedSource(IUnknown* outer, HRESULT* hr) {
    auto* source = new (std::nothrow) CMpegFeedSource(outer, hr);
    if (source == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return source;
}

const CFactoryTemplate g_Templates[] = {
    {u"Mpeg Feed Source", &CLSID_MpegFeedSource, CreateFeedSource, nullptr},
};

} // namespace

} // namespace Velmora::CapsuleGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::CapsuleGraphFilters::g_Templates)
