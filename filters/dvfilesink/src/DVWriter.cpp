// The raw DV file writer's object: construction, interfaces, settings, recording and events.
#include "DVWriter.h"

#include "COM/TaskMemory.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraph/VolumeSpace.h"
#include "dvaudio/DvAudioCodec.h"
#include "os/Format.h"
#include "os/MultimediaTimer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Velmora {

namespace {

// Builds and tears down the DV sink, takes its settings, starts and stops recordings and posts
// their events. The input pin passes each large enough sample to the owner's ProcessFrame, while a
// writer thread works on queued jobs over a shared ring of frames. The receive lock covers the
// screening state, the queue lock the jobs, and separate mutexes the name pattern and the
// recording dates. Stopping queues a closing job and, if asked, waits until the ring is drained
// before the AVI files are finalised. Most settings can change at any time, but those that shape
// the files are refused while a recording runs.
constexpr size_t kRingAlignment = 4096;
// These two sizes are in bytes; the constructor halves them because its buffers hold 16-bit
// samples, so 7776 bytes become 3888 samples.
constexpr size_t kSilenceBytes = 7776;
constexpr size_t kScratchBytes = 15552;
constexpr size_t kMaxFormattedName = 1024;

// The ring's unique_ptr needs this deleter because posix_memalign memory must go back through
// free, not delete.
void FreeRing(uint8_t* ring) {
    std::free(ring);
}

// Returns null on failure, which the constructor reports as E_OUTOFMEMORY. The caller owns the
// block.
uint8_t* AllocateRing() {
    void* block = nullptr;
    if (posix_memalign(&block, kRingAlignment, kDvRingSize) != 0) {
        return nullptr;
    }
    std::memset(block, 0, kDvRingSize);
    return static_cast<uint8_t*>(block);
}

// The copy lives in task memory because it travels inside an event block that may outlive this
// object's own data. Null when the allocation fails.
std::tm* CopyDate(const std::tm& date) {
    auto* copy = static_cast<std::tm*>(CoTaskMemAlloc(sizeof(std::tm)));
    if (copy != nullptr) {
        *copy = date;
    }
    return copy;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Filter and pin.

CDVWriterFilter::CDVWriterFilter(CDVWriter*, IUnknown* outer, CCritSec* lock, HRESULT* hr)
    : CSinkFilter(u"Kovo raw DV File Writer", outer, lock, CLSID_DVWriter, hr) {}

CDVWriterInputPin::CDVWriterInputPin(CDVWriter* owner, CBaseFilter* filter, CCritSec* lock,
                                     CCritSec* receiveLock, HRESULT* hr)
    : CSinkInputPin(u"Kovo raw DV File Writer input", filter, lock, receiveLock, hr), m_owner(owner) {}

HRESULT CDVWriterInputPin::CheckMediaType(const CMediaType* mediaType) {
    if (mediaType == nullptr) {
        return E_POINTER;
    }
    return mediaType->majortype == MEDIATYPE_Video && mediaType->subtype == MEDIASUBTYPE_dvsd ? S_OK
                                                                                              : E_INVALIDARG;
}

HRESULT CDVWriterInputPin::EndOfStream() {
    CAutoLock lock(m_pLock);
    return CSinkInputPin::EndOfStream();
}

HRESULT CDVWriterInputPin::ReceiveBytes(const BYTE* data, LONG length) {
    // Short samples are dropped with S_OK so that the stream goes on. The limit is cast to the
    // signed LONG so that a negative length is dropped too instead of comparing as a huge unsigned
    // value.
    if (data == nullptr || length < static_cast<LONG>(kDvFrameSize525)) {
        return S_OK;
    }
    return m_owner->ProcessFrame(data, length);
}

// ---------------------------------------------------------------------------------------------------
// The object.

CDVWriter::CDVWriter(IUnknown* outer, HRESULT* hr)
    : CFileSinkObject(u"Kovo raw DV File Writer", outer, hr), m_ring(nullptr, FreeRing) {
    // hr may be null, so each failure below checks it before storing a code.
    MakeParts<CDVWriterFilter, CDVWriterInputPin>(this, hr);
    DV_AudioInit(1);
    try {
        m_frame.resize(kDvFrameSize625);
        m_silence.assign(kSilenceBytes / 2, 0);
        m_scratch.resize(kScratchBytes / 2);
    } catch (const std::bad_alloc&) {
        if (hr != nullptr) {
            *hr = E_OUTOFMEMORY;
        }
        return;
    }
    m_ring.reset(AllocateRing());
    if (m_ring == nullptr) {
        if (hr != nullptr) {
            *hr = E_OUTOFMEMORY;
        }
        return;
    }
    try {
        // The thread starts last, once the buffers and the ring exist. After an earlier return
        // m_thread is not joinable, and the destructor relies on that to skip the shutdown
        // handshake.
        m_thread = std::thread([this] { WriterThread(); });
    } catch (const std::system_error&) {
        if (hr != nullptr) {
            *hr = E_OUTOFMEMORY;
        }
    }
}

CDVWriter::~CDVWriter() {
    // Without a running thread nobody would signal the drained event, and EndRecording(true) could
    // wait for ever.
    if (m_thread.joinable()) {
        EndRecording(true);
        // Quit is set only after the recording has drained, so buffered frames are not lost. The
        // join must come before the files below are closed, since the thread uses them as well.
        m_quit.Set();
        m_thread.join();
    }
    FinaliseAviFiles();
    if (m_wav != nullptr) {
        m_wav->Close();
    }
    m_file.Close();
    DvMpeg2DestroyBitstream(m_bitstream);
    m_bitstream = nullptr;
}

HRESULT CDVWriter::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    // All four interface versions share one vtable, so the same pointer answers each of them.
    if (iid == IID_IDVWriterControl || iid == IID_IDVWriterControl2 || iid == IID_IDVWriterControl3 ||
        iid == IID_IDVWriterControl4) {
        return GetInterface(static_cast<IDVWriterControl*>(this), object);
    }
    return CFileSinkObject::NonDelegatingQueryInterface(iid, object);
}

HRESULT CDVWriter::SetFileName(LPCOLESTR fileName, const AM_MEDIA_TYPE*) {
    if (fileName == nullptr) {
        return E_POINTER;
    }
    // Only names within the length limit are checked as patterns. A longer one goes on to Set, so
    // that the caller gets the length error and not E_INVALIDARG.
    if (std::char_traits<char16_t>::length(fileName) <= kMaxSinkFileName && !IsFileNumberPattern(fileName)) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::mutex> lock(m_nameLock);
    return m_fileName.Set(fileName);
}

HRESULT CDVWriter::GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* mediaType) {
    HRESULT hr = S_OK;
    {
        std::lock_guard<std::mutex> lock(m_nameLock);
        hr = m_fileName.Get(fileName, mediaType);
    }
    if (SUCCEEDED(hr) && mediaType != nullptr) {
        mediaType->majortype = MEDIATYPE_Video;
        mediaType->subtype = MEDIASUBTYPE_dvsd;
    }
    return hr;
}

// Expands the stored pattern with one integer, which is why SetFileName insists on a single
// conversion. Without a pattern `name` is left untouched.
bool CDVWriter::FormatFileName(int number, std::u16string& name) const {
    std::lock_guard<std::mutex> lock(m_nameLock);
    if (!m_fileName.IsSet()) {
        return false;
    }
    const Os::FormatArg argument(number);
    name = Os::FormatText(m_fileName.Name(), &argument, 1, kMaxFormattedName);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// IDVWriterControl.

HRESULT CDVWriter::StartRecording() {
    CAutoLock lock(&m_receiveLock);
    if (m_recording) {
        return S_FALSE;
    }
    uint64_t freeBytes = 0;
    // A recording is refused when the free space is at or below the reserve, 52428800 bytes by
    // default. If no space path is set or the query fails, the check is skipped and recording
    // starts.
    if (GetFreeSpace(freeBytes) && freeBytes <= m_spaceReserve) {
        return E_FAIL;
    }
    m_firstOfRecording = true;
    m_newFile = true;
    m_bytesInFile = 0;
    m_framesInFile = 0;
    m_suppressTimeJump = false;
    m_suppressDrop = false;
    m_endReached = false;
    // Raised after the counters are reset, so that a recording never begins with the figures of
    // the last one.
    m_recording = true;
    return S_OK;
}

HRESULT CDVWriter::StopRecording() {
    CAutoLock lock(&m_receiveLock);
    EndRecording(true);
    return S_OK;
}

// Ends the recording in two steps: under the queue lock it marks the end and queues a closing job,
// then it wakes the thread. A second call finds m_recording false and returns at once, so stopping
// twice is harmless.
void CDVWriter::EndRecording(bool wait) {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (!m_recording) {
            return;
        }
        m_recording = false;
        // An active re-capture falls back to state 1; state 0 stays off.
        if (m_recaptureState != 0) {
            m_recaptureState = 1;
        }
        m_stopPending = wait;
        // A caller that does not wait cannot finalise the AVI files itself, so the flag leaves
        // that for when the ring has drained.
        if (!wait) {
            m_finaliseOnDrain = true;
        }
        // The job is queued before the number moves on, so that it closes the file just written
        // and not the next one.
        QueueJobLocked(true, false);
        m_framesSinceJob = 0;
        // While m_newFile is still set the number is kept, so the next recording reuses it.
        if (!m_newFile) {
            ++m_fileNumber;
        }
    }
    m_work.Set();
    if (!wait) {
        return;
    }
    // The queue lock is already released here; holding it during the wait would keep the writer
    // thread from its jobs. The thread itself must not get here, as it would wait for its own
    // signal.
    m_drained.Wait();
    FinaliseAviFiles();
}

HRESULT CDVWriter::SetFileNumber(int number) {
    m_fileNumber = number;
    return S_OK;
}

HRESULT CDVWriter::SetSplitReasons(int mask) {
    // Splitting by scene takes the audio mode reason out of the mask, even if the caller set both.
    if ((mask & DVW_SPLIT_SCENE) != 0) {
        mask &= ~DVW_SPLIT_AUDIO_MODE;
    }
    m_splitReasons = mask;
    return S_OK;
}

HRESULT CDVWriter::GetLastFrameTime(int* ticks) {
    if (ticks == nullptr) {
        return E_POINTER;
    }
    *ticks = static_cast<int>(m_lastFrameTime);
    return S_OK;
}

HRESULT CDVWriter::SetSpacePath(LPCOLESTR path) {
    if (path == nullptr) {
        return E_POINTER;
    }
    const std::u16string text(path);
    if (text.size() > kMaxSinkFileName) {
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    CAutoLock lock(&m_receiveLock);
    m_spacePath = text;
    m_spacePathSet = true;
    DWORD sector = 0;
    // If the query fails the former sector size stays, and the path is still accepted.
    if (GetVolumeSectorSize(text, sector)) {
        m_sectorSize = sector;
    }
    return S_OK;
}

HRESULT CDVWriter::SetMaxFileSize(DWORD low, DWORD high) {
    if (m_recording) {
        return E_FAIL;
    }
    // Joins the two halves into 64 bits: high 1 and low 0 give 4294967296, the default limit. The
    // widening must come before the shift, as a 32-bit value cannot be shifted by 32.
    m_maxFileSize = uint64_t{high} << 32 | low;
    return S_OK;
}

HRESULT CDVWriter::SetSpaceReserve(DWORD low, DWORD high) {
    if (m_recording) {
        return E_FAIL;
    }
    m_spaceReserve = uint64_t{high} << 32 | low;
    return S_OK;
}

HRESULT CDVWriter::SetAcceptFlags(int flags) {
    if (m_recording) {
        return E_FAIL;
    }
    m_acceptFlags = flags;
    return S_OK;
}

HRESULT CDVWriter::SetAtnRange(int start, int end) {
    // Passing -1 becomes 0xFFFFFFFF, the value both ends have before any range is set.
    m_rangeStart = static_cast<uint32_t>(start);
    m_rangeEnd = static_cast<uint32_t>(end);
    return S_OK;
}

HRESULT CDVWriter::GetAtn(int* atn, BOOL saved) {
    if (atn == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_receiveLock);
    // The saved frame is preferred, then the previous one, and S_OK comes back even if both are
    // unknown. For the current frame an unknown number is stored too, but the result is E_FAIL.
    if (saved) {
        *atn =
            static_cast<int>(m_saved.record.atn != kUnknownAtn ? m_saved.record.atn : m_previous.record.atn);
        return S_OK;
    }
    *atn = static_cast<int>(m_current.record.atn);
    return m_current.record.atn == kUnknownAtn ? E_FAIL : S_OK;
}

// Asks CheckSplit, ahead of time, whether the saved frame would begin a new file.
HRESULT CDVWriter::WouldSplit(BOOL* split) {
    if (split == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_receiveLock);
    *split = FALSE;
    if (m_saved.record.atn == kUnknownAtn) {
        return S_OK;
    }
    const bool timeJump = m_suppressTimeJump;
    const bool drop = m_suppressDrop;
    // CheckSplit looks at the current slot, so the saved frame takes its place for the call. The
    // second swap and the two suppress flags put everything back, or the question would alter how
    // the next real frame is judged.
    std::swap(m_saved, m_current);
    int reasons = 0;
    CheckSplit(reasons);
    std::swap(m_saved, m_current);
    m_suppressTimeJump = timeJump;
    m_suppressDrop = drop;
    *split = (reasons & ~(DVW_SPLIT_AUDIO_MODE | DVW_SPLIT_FILE_SIZE)) != 0 ? TRUE : FALSE;
    return S_OK;
}

HRESULT CDVWriter::SetNotifyFlags(int flags) {
    m_notifyFlags = flags;
    return S_OK;
}

HRESULT CDVWriter::ResetAtn() {
    CAutoLock lock(&m_receiveLock);
    m_current.record.atn = kUnknownAtn;
    m_previous.record.atn = kUnknownAtn;
    // With the saved number unknown, WouldSplit answers FALSE until another frame is saved.
    m_saved.record.atn = kUnknownAtn;
    return S_OK;
}

HRESULT CDVWriter::SetOutputMode(int mode, int kind, int bitRate, int extra) {
    if (m_recording) {
        return E_FAIL;
    }
    if (mode < DVW_MODE_RAW || mode > DVW_MODE_AVI) {
        return E_INVALIDARG;
    }
    m_outputMode = mode;
    // Other modes leave the MPEG values as they were, so an earlier choice survives a switch to
    // raw or AVI and back.
    if (mode >= DVW_MODE_MPEG2 && mode <= DVW_MODE_MPEG2_VARIANT_WAV) {
        m_mpegKind = kind;
        m_mpegBitRate = bitRate;
        m_mpegExtra = extra;
    }
    return S_OK;
}

HRESULT CDVWriter::SetRecaptureState(int state) {
    m_recaptureState = state;
    return S_OK;
}

HRESULT CDVWriter::SetSceneMode(int mode) {
    m_sceneMode = mode;
    return S_OK;
}

bool CDVWriter::GetFreeSpace(uint64_t& freeBytes) const {
    return m_spacePathSet && GetVolumeFreeBytes(m_spacePath, freeBytes);
}

// ---------------------------------------------------------------------------------------------------
// Events.

void CDVWriter::Notify(LONG code, LONG_PTR param1, LONG_PTR param2) {
    m_filter->NotifyEvent(code, param1, param2);
}

// Hands out a copy made under the map lock, so the caller keeps no reference into a map that may
// change.
bool CDVWriter::DateOf(int number, std::tm& date) {
    std::lock_guard<std::mutex> lock(m_mapLock);
    const auto found = m_dates.find(number);
    if (found == m_dates.end()) {
        return false;
    }
    date = found->second;
    return true;
}

// On success the text, the block and the date belong to the event's receiver. Without memory for
// the text no event is sent; without the block it still goes out with a zero second parameter, and
// the date may be null as well.
void CDVWriter::NotifyFileEvent(LONG code, const std::u16string& name, int number, const std::tm* date) {
    char16_t* text = CoTaskMemDuplicateString(name.c_str());
    if (text == nullptr) {
        return;
    }
    auto* block = static_cast<DvwFileBlock*>(CoTaskMemAlloc(sizeof(DvwFileBlock)));
    if (block != nullptr) {
        block->fileNumber = number;
        block->recordingDate = date != nullptr ? CopyDate(*date) : nullptr;
    }
    if (FAILED(m_filter->NotifyEvent(code, reinterpret_cast<LONG_PTR>(text),
                                     reinterpret_cast<LONG_PTR>(block)))) {
        // The date is reachable only through the block, so it has to be freed first.
        if (block != nullptr) {
            CoTaskMemFree(block->recordingDate);
        }
        CoTaskMemFree(block);
        CoTaskMemFree(text);
    }
}

void CDVWriter::NotifyGap(LONG code, int count, uint32_t atn, bool recapture) {
    auto* block = static_cast<DvwGapBlock*>(CoTaskMemAlloc(sizeof(DvwGapBlock)));
    if (block == nullptr) {
        return;
    }
    std::memset(block, 0, sizeof *block);
    block->fileNumber = m_fileNumber;
    block->count = count;
    block->atn = static_cast<int32_t>(atn);
    block->recapture = recapture ? 1 : 0;
    // The block is freed here only if the event was not accepted; otherwise its receiver owns it.
    if (FAILED(m_filter->NotifyEvent(code, reinterpret_cast<LONG_PTR>(block), 0))) {
        CoTaskMemFree(block);
    }
}

void CDVWriter::NotifySplitInfo(int frameIndex, int reasons) {
    auto* block = static_cast<DvwSplitBlock*>(CoTaskMemAlloc(sizeof(DvwSplitBlock)));
    if (block == nullptr) {
        return;
    }
    block->fileNumber = m_fileNumber;
    block->frameIndex = frameIndex;
    block->reasons = reasons;
    if (FAILED(m_filter->NotifyEvent(EC_DVW_INFO, 1, reinterpret_cast<LONG_PTR>(block)))) {
        CoTaskMemFree(block);
    }
}

} // namespace Velmora
