// The transport-stream writer's object: the filter and its pin, construction, interfaces, settings,
// start and stop, and events.
#include "TsWriter.h"

#include "COM/TaskMemory.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraph/VolumeSpace.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Velmora {

namespace {

// A power of two, as posix_memalign demands, and a multiple of both 512 and 4096, so a write from
// the start of the buffer is aligned for volumes of either sector size.
constexpr size_t kBufferAlignment = 4096;

// AlignedBytes holds its deleter as a function pointer. Memory from posix_memalign has to go back
// through free, not delete.
void FreeAligned(uint8_t* bytes) {
    std::free(bytes);
}

// The date travels inside an event record, so it needs task memory of its own that can outlive the
// caller's std::tm. Null when there is no memory; NotifyFile then sends the record without a date.
std::tm* CopyDate(const std::tm& date) {
    auto* copy = static_cast<std::tm*>(CoTaskMemAlloc(sizeof(std::tm)));
    if (copy != nullptr) {
        *copy = date;
    }
    return copy;
}

} // namespace

AlignedBytes AllocateAligned(size_t size) {
    void* block = nullptr;
    if (posix_memalign(&block, kBufferAlignment, size) != 0) {
        // The deleter is passed even here: a unique_ptr with a function-pointer deleter cannot be
        // default-constructed.
        return AlignedBytes(nullptr, FreeAligned);
    }
    std::memset(block, 0, size);
    return AlignedBytes(static_cast<uint8_t*>(block), FreeAligned);
}

// ---------------------------------------------------------------------------------------------------
// Filter and pin.

CM2TSWriterInputPin::CM2TSWriterInputPin(CTransInPlaceFilter* filter, HRESULT* hr)
    : CTransInPlaceInputPin(u"Kovo MPEG2-TS writer input", filter, hr, u"Input") {}

HRESULT CM2TSWriterInputPin::QueryId(LPWSTR* id) {
    if (id == nullptr) {
        return E_POINTER;
    }
    *id = CoTaskMemDuplicateString(u"In");
    return *id == nullptr ? E_OUTOFMEMORY : S_OK;
}

CM2TSTransformFilter::CM2TSTransformFilter(CM2TSFileWriter* owner, IUnknown* outer, HRESULT* hr)
    : CTransInPlaceFilter(u"Kovo MPEG2-TS Transform and File Writer", outer, CLSID_M2TSFileWriter, hr, false),
      m_owner(owner) {}

// Both pins are made together on the first call and kept in the base class's members, so later
// calls return the same objects. Indices other than 0 and 1 give null.
CBasePin* CM2TSTransformFilter::GetPin(int n) {
    if (m_pInput == nullptr) {
        HRESULT hr = S_OK;
        m_pInPin = new (std::nothrow) CM2TSWriterInputPin(this, &hr);
        m_pInput = m_pInPin;
        m_pOutput =
            new (std::nothrow) CTransInPlaceOutputPin(u"Kovo MPEG2-TS writer output", this, &hr, u"Output");
    }
    if (n == 0) {
        return m_pInput;
    }
    return n == 1 ? m_pOutput : nullptr;
}

HRESULT CM2TSTransformFilter::CheckInputType(const CMediaType* mediaType) {
    if (mediaType == nullptr) {
        return E_POINTER;
    }
    return mediaType->majortype == MEDIATYPE_Stream && mediaType->subtype == MEDIASUBTYPE_MPEG2_TRANSPORT
               ? S_OK
               : E_INVALIDARG;
}

// The result of ProcessPackets is dropped on purpose: whatever becomes of the recording, the
// sample still goes downstream. Only a sample without a readable pointer fails, and an empty one
// is skipped.
HRESULT CM2TSTransformFilter::Transform(IMediaSample* sample) {
    BYTE* data = nullptr;
    const HRESULT hr = sample->GetPointer(&data);
    if (FAILED(hr)) {
        return hr;
    }
    const LONG length = sample->GetActualDataLength();
    if (length > 0) {
        m_owner->ProcessPackets(data, static_cast<size_t>(length));
    }
    return S_OK;
}

HRESULT CM2TSTransformFilter::Receive(IMediaSample* sample) {
    if (sample == nullptr) {
        return E_POINTER;
    }
    // Held through inspection and delivery; StartWriting and Run take the same lock to reset state
    // between two samples.
    CAutoLock receiveLock(&m_csReceive);
    // The base pin's version is named explicitly, because the transform pin's own Receive calls
    // the filter's Receive and would come back here. It answers S_FALSE while flushing, hence the
    // test against S_OK rather than FAILED: such a sample is neither inspected nor delivered.
    HRESULT hr = m_pInput->CBaseInputPin::Receive(sample);
    if (hr != S_OK) {
        return hr;
    }
    hr = Transform(sample);
    if (FAILED(hr)) {
        return hr;
    }
    // The filter also works as a plain sink: with nothing connected downstream, the inspection
    // above was the whole job.
    if (!m_pOutput->IsConnected()) {
        return S_OK;
    }
    if (!UsingDifferentAllocators()) {
        return m_pOutput->Deliver(sample);
    }
    // The camcorder cannot wait: without a free buffer downstream at once the sample is not delivered
    // (writing goes on).
    IMediaSample* copy = Copy(sample, AM_GBF_NOWAIT);
    if (copy == nullptr) {
        return S_OK;
    }
    hr = m_pOutput->Deliver(copy);
    // Copy returned a reference that belongs to this method, so it is released whether or not the
    // delivery succeeded.
    copy->Release();
    return hr;
}

HRESULT CM2TSTransformFilter::Run(REFERENCE_TIME start) {
    {
        // Samples flow while paused: the stream state is the streaming thread's.
        CAutoLock filterLock(&m_csFilter);
        // Filter lock first, then receive lock, the order the base classes use; reversing it could
        // deadlock. Both are released before the base class's Run.
        CAutoLock receiveLock(&m_csReceive);
        m_owner->ResetStreamState();
    }
    return CTransInPlaceFilter::Run(start);
}

// ---------------------------------------------------------------------------------------------------
// The object.

CM2TSFileWriter::CM2TSFileWriter(IUnknown* outer, HRESULT* hr)
    : CUnknown(u"Kovo MPEG2 Transform and File Writer", outer),
      m_buffer(AllocateAligned(kTsWriteBufferSize + kTsBufferSlack)) {
    HRESULT made = S_OK;
    // The filter gets this object's owner as its outer unknown, so both answer as one COM object.
    m_filter.reset(new (std::nothrow) CM2TSTransformFilter(this, GetOwner(), &made));
    try {
        // Large memory is taken here, where failure can still be reported. TsGopPicture::Clear
        // empties the stream but keeps this reserved capacity for the next GOP.
        m_frame.resize(kTsFrameBytes);
        for (TsGopPicture& picture : m_pictures) {
            picture.stream.reserve(kTsPictureCapacity);
        }
    } catch (const std::bad_alloc&) {
        made = E_OUTOFMEMORY;
    }
    if (m_buffer == nullptr || m_filter == nullptr || FAILED(made)) {
        if (hr != nullptr) {
            *hr = E_OUTOFMEMORY;
        }
        return;
    }
    std::memset(m_auxRecord, 0xFF, sizeof m_auxRecord);
    try {
        // Started last, since the thread works with the buffer and the filter. The failure return
        // above leaves m_thread unjoinable, which the destructor tests.
        m_thread = std::thread([this] { WriterThreadProc(); });
    } catch (const std::system_error&) {
        if (hr != nullptr) {
            *hr = E_OUTOFMEMORY;
        }
    }
}

// The order matters: StopWriting waits for the writer thread to finish the recording, so it must
// come before m_quit ends that thread. The file and the filter are released only after the join,
// when the thread can no longer use them.
CM2TSFileWriter::~CM2TSFileWriter() {
    if (m_thread.joinable()) {
        if (m_writing) {
            StopWriting();
        }
        m_quit.Set();
        m_thread.join();
    }
    m_file.Close();
    m_filter.reset();
}

HRESULT CM2TSFileWriter::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IFileSinkFilter) {
        return GetInterface(static_cast<IFileSinkFilter*>(this), object);
    }
    if (iid == IID_IM2TSFileWriter || iid == IID_IM2TSFileWriter2) {
        return GetInterface(static_cast<IM2TSFileWriter*>(this), object);
    }
    if (iid == IID_IBaseFilter || iid == IID_IMediaFilter || iid == IID_IPersist) {
        // The non-delegating version is needed: the filter's ordinary QueryInterface goes to the
        // outer unknown, which leads back here without end.
        return m_filter->NonDelegatingQueryInterface(iid, object);
    }
    if (CSinkPosition::IsPositionInterface(iid)) {
        return m_position.QueryInterface(GetOwner(), m_filter->GetPin(0), iid, object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CM2TSFileWriter::SetFileName(LPCOLESTR fileName, const AM_MEDIA_TYPE*) {
    if (fileName == nullptr) {
        return E_POINTER;
    }
    // Only names within the length limit are checked for the pattern. A longer one passes on to
    // Set, so that it is refused for its length and not with E_INVALIDARG.
    if (std::char_traits<char16_t>::length(fileName) <= kMaxSinkFileName && !IsFileNumberPattern(fileName)) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::mutex> lock(m_nameLock);
    return m_fileName.Set(fileName);
}

HRESULT CM2TSFileWriter::GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* mediaType) {
    HRESULT hr = S_OK;
    {
        std::lock_guard<std::mutex> lock(m_nameLock);
        hr = m_fileName.Get(fileName, mediaType);
    }
    // The type is overwritten only after Get has succeeded and only if the caller asked for one.
    if (SUCCEEDED(hr) && mediaType != nullptr) {
        mediaType->majortype = MEDIATYPE_Video;
        mediaType->subtype = MEDIASUBTYPE_dvsd;
    }
    return hr;
}

bool CM2TSFileWriter::FreeBytes(uint64_t& freeBytes) const {
    return m_workFolderSet && GetVolumeFreeBytes(m_workFolder, freeBytes);
}

// Locks are taken in the order object, receive, buffer. A second call during a recording changes
// nothing and returns S_FALSE.
HRESULT CM2TSFileWriter::StartWriting() {
    CAutoLock objectLock(&m_objectLock);
    if (m_writing) {
        return S_FALSE;
    }
    uint64_t freeBytes = 0;
    // Free space equal to the reserve is already too little. When it cannot be found out, as
    // without a work folder, the start is not refused.
    if (FreeBytes(freeBytes) && freeBytes <= m_reserve) {
        return E_FAIL;
    }
    // Without a work folder the writes go in the output folder's blocks.
    if (m_sectorSize == 0) {
        std::u16string name;
        DWORD sector = 0;
        if (FormatFileName(m_fileIndex, name) && GetVolumeSectorSize(name, sector) && sector > 0) {
            m_sectorSize = sector;
        }
    }
    // Keeps samples out while the per-recording state is reset, so none is inspected against a mix
    // of old and new values.
    CAutoLock receiveLock(m_filter->ReceiveLock());
    m_sequenceHeaders = 0;
    m_previousSizeSplit = false;
    {
        std::lock_guard<std::mutex> lock(m_bufferLock);
        m_fileBytes = 0;
        m_overlap = 0;
    }
    m_notBegun = true;
    m_newFile = true;
    m_boundaryOrigin = kUnset64;
    m_lastPcr = kUnset64;
    m_lastDateKnown = false;
    m_lastDate = TsDate{};
    m_cleanCut.Reset();
    m_endReached = false;
    const bool range = (m_checkFlags & M2TS_CHECK_TIME_CODE_RANGE) != 0;
    m_waitingForStart = range && m_startTimeCode != M2TS_NO_TIME_CODE;
    // Without a start time code the end's is the target from the first, so that the end is cut at
    // its record as it is after a start.
    const uint32_t end = m_endTimeCode;
    // A start code is the first target, without its top bit. Otherwise the end code serves if its
    // top bit is clear: 0x00000100 becomes the target, 0x80000100 sets none. Without the range
    // flag there is no target either.
    m_cleanCut.SetTarget(m_waitingForStart                   ? uint64_t{m_startTimeCode & 0x7FFFFFFFu}
                         : range && (end & 0x80000000u) == 0 ? uint64_t{end}
                                                             : CCleanCutBuffer::kUnset);
    m_writing = true;
    return S_OK;
}

HRESULT CM2TSFileWriter::StartWritingEx(DWORD flags) {
    {
        CAutoLock objectLock(&m_objectLock);
        // The options are stored before StartWriting runs, so a call during a recording still sets
        // them and then returns S_FALSE. Leaving a flag out does not clear an option set earlier.
        if ((flags & M2TS_START_SKIP_MARKER) != 0) {
            m_markerSkip = 2;
        }
        if ((flags & M2TS_START_STOP_AT_MARKER) != 0) {
            m_stopAtMarker = true;
        }
    }
    return StartWriting();
}

HRESULT CM2TSFileWriter::StopWriting() {
    // The writer thread itself must not wait, as it would be waiting for its own work to finish.
    EndWriting(std::this_thread::get_id() != m_thread.get_id());
    return S_OK;
}

HRESULT CM2TSFileWriter::SetFileIndex(DWORD index) {
    m_fileIndex = index;
    return S_OK;
}

HRESULT CM2TSFileWriter::SetSplitOptions(DWORD options) {
    m_splitOptions = options;
    return S_OK;
}

HRESULT CM2TSFileWriter::GetLastSequenceTime(DWORD* ticks) {
    if (ticks == nullptr) {
        return E_POINTER;
    }
    *ticks = m_lastSequenceTime;
    return S_OK;
}

HRESULT CM2TSFileWriter::SetWorkFolder(LPCOLESTR folder) {
    if (folder == nullptr) {
        return E_POINTER;
    }
    const std::u16string text(folder);
    if (text.size() > kMaxSinkFileName) {
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    CAutoLock lock(&m_objectLock);
    try {
        m_workFolder = text;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    m_workFolderSet = true;
    DWORD sector = 0;
    // If the sector size cannot be read, the earlier value stays; while that is 0, StartWriting
    // tries the output folder.
    if (GetVolumeSectorSize(text, sector) && sector > 0) {
        m_sectorSize = sector;
    }
    return S_OK;
}

HRESULT CM2TSFileWriter::SetSplitSize(DWORD low, DWORD high) {
    if (m_writing) {
        return E_FAIL;
    }
    // The halves join to one byte count: high 1 and low 0 give 0x100000000, the 4 GiB default. It
    // is fixed during a recording.
    m_splitSize = uint64_t{high} << 32 | low;
    return S_OK;
}

HRESULT CM2TSFileWriter::SetFreeSpaceReserve(DWORD low, DWORD high) {
    if (m_writing) {
        return E_FAIL;
    }
    m_reserve = uint64_t{high} << 32 | low;
    return S_OK;
}

HRESULT CM2TSFileWriter::SetHeaderValue(DWORD value) {
    m_headerValue = value;
    return S_OK;
}

HRESULT CM2TSFileWriter::SetCheckFlags(DWORD flags) {
    m_checkFlags = flags;
    return S_OK;
}

// The range takes effect only with M2TS_CHECK_TIME_CODE_RANGE set, and StartWriting derives the
// first target from it, so both belong before the start.
HRESULT CM2TSFileWriter::SetTimeCodeRange(DWORD start, DWORD end) {
    m_startTimeCode = start;
    m_endTimeCode = end;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Events.

void CM2TSFileWriter::Notify(LONG code, LONG_PTR param1, LONG_PTR param2) {
    m_filter->NotifyEvent(code, param1, param2);
}

// On success the name, the record and its date pass to the event's receiver, which frees them with
// CoTaskMemFree.
void CM2TSFileWriter::NotifyFile(LONG code, const std::u16string& name, uint32_t index, const std::tm* date) {
    char16_t* text = CoTaskMemDuplicateString(name.c_str());
    auto* record = static_cast<M2tsFileRecord*>(CoTaskMemAlloc(sizeof(M2tsFileRecord)));
    if (text == nullptr || record == nullptr) {
        // One of the two may have been allocated; CoTaskMemFree accepts null for the other. The
        // event is then dropped.
        CoTaskMemFree(text);
        CoTaskMemFree(record);
        return;
    }
    record->fileIndex = index;
    record->date = date != nullptr ? CopyDate(*date) : nullptr;
    // An event that was not accepted has no receiver, so all three blocks are freed here, the date
    // before the record that points to it.
    if (FAILED(m_filter->NotifyEvent(code, reinterpret_cast<LONG_PTR>(text),
                                     reinterpret_cast<LONG_PTR>(record)))) {
        CoTaskMemFree(record->date);
        CoTaskMemFree(record);
        CoTaskMemFree(text);
    }
}

void CM2TSFileWriter::NotifySplit(uint32_t index, uint32_t value, uint32_t reason) {
    auto* record = static_cast<M2tsSplitRecord*>(CoTaskMemAlloc(sizeof(M2tsSplitRecord)));
    if (record == nullptr) {
        return;
    }
    *record = M2tsSplitRecord{index, value, reason};
    // As in NotifyFile, the record belongs to the receiver once the event is accepted and is freed
    // here otherwise.
    if (FAILED(m_filter->NotifyEvent(EC_M2TS_SPLIT, 1, reinterpret_cast<LONG_PTR>(record)))) {
        CoTaskMemFree(record);
    }
}

} // namespace Velmora
