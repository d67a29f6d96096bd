// The transport-stream file writer: the outer object with its settings, the packet inspection of the
// streaming thread, the write buffer with the commands for the writer thread and its output files,
// and the picture buffers of the thumbnails; the in-place filter and its input pin.
#pragma once

#include "tsfilesink/M2TSFileWriter.h"

#include "CleanCutBuffer.h"
#include "TsPackets.h"
#include "TsPicture.h"

#include "COM/Unknown.h"
#include "FilterGraph/SinkSupport.h"
#include "FilterGraph/Sync.h"
#include "FilterGraph/TransInPlace.h"
#include "FilterGraph/Win32File.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {

class CM2TSFileWriter;

constexpr size_t kTsPacketSize = 188;
constexpr size_t kTsWriteBufferSize = 7520000; // 40,000 packets
constexpr size_t kTsWriteTrigger = 751999;     // unqueued bytes above this wake the writer
constexpr size_t kTsBufferSlack = 65536;       // room for a last write rounded up to a sector
constexpr size_t kMicroMvHeaderBytes = 564;    // three packets
constexpr uint64_t kUnset64 = ~uint64_t{0};
constexpr uint32_t kUnset32 = ~uint32_t{0};

// Bytes aligned for unbuffered writes, zeroed; empty when there is no memory for them.
using AlignedBytes = std::unique_ptr<uint8_t, void (*)(uint8_t*)>;
AlignedBytes AllocateAligned(size_t size);

// The bytes a write of `length` buffered bytes puts on a volume of `sector`-byte sectors: the whole
// sectors, and at a file's close the part sector after them padded to a whole one (the file is cut
// back to `length` afterwards).
constexpr size_t SectorWriteLength(size_t length, size_t sector, bool closing) {
    const size_t whole = length / sector * sector;
    return closing && whole < length ? whole + sector : whole;
}

// The input pin "Input"; QueryId answers "In".
class CM2TSWriterInputPin final : public CTransInPlaceInputPin {
public:
    CM2TSWriterInputPin(CTransInPlaceFilter* filter, HRESULT* hr);
    HRESULT QueryId(LPWSTR* id) override;
};

class CM2TSTransformFilter final : public CTransInPlaceFilter {
public:
    CM2TSTransformFilter(CM2TSFileWriter* owner, IUnknown* outer, HRESULT* hr);

    CBasePin* GetPin(int n) override;
    HRESULT CheckInputType(const CMediaType* mediaType) override;
    // Hands the sample's packets to the writer's inspection; the sample always goes on.
    HRESULT Transform(IMediaSample* sample) override;
    // Inspects first, then delivers the sample (or its copy), as it was.
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT Run(REFERENCE_TIME start) override;
    // Held while a sample is inspected.
    CCritSec* ReceiveLock() { return &m_csReceive; }

private:
    CM2TSFileWriter* m_owner;
    CM2TSWriterInputPin* m_pInPin = nullptr;
};

// A command for the writer thread: write `length` bytes from `position` of the write buffer into file
// `fileIndex`; a close command then closes the file (deleting it when `empty`).
struct TsWriteCommand {
    size_t position = 0;
    size_t length = 0;
    uint32_t fileIndex = 0;
    bool keepTail = false;
    bool close = false;
    bool empty = false;
    uint32_t headerValue = 0;
    int headerType = 0;
    size_t overlap = 0;
};

class CM2TSFileWriter final : public CUnknown, public IFileSinkFilter, public IM2TSFileWriter {
public:
    CM2TSFileWriter(IUnknown* outer, HRESULT* hr);
    ~CM2TSFileWriter() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // IFileSinkFilter: the pattern needs exactly one integer conversion (E_INVALIDARG); names over 260
    // characters are refused with 0x800700CE.
    HRESULT SetFileName(LPCOLESTR fileName, const AM_MEDIA_TYPE* mediaType) override;
    HRESULT GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* mediaType) override;

    // IM2TSFileWriter.
    HRESULT StartWriting() override;
    HRESULT StartWritingEx(DWORD flags) override;
    HRESULT StopWriting() override;
    HRESULT SetFileIndex(DWORD index) override;
    HRESULT SetSplitOptions(DWORD options) override;
    HRESULT GetLastSequenceTime(DWORD* ticks) override;
    HRESULT SetWorkFolder(LPCOLESTR folder) override;
    HRESULT SetSplitSize(DWORD low, DWORD high) override;
    HRESULT SetFreeSpaceReserve(DWORD low, DWORD high) override;
    HRESULT SetHeaderValue(DWORD value) override;
    HRESULT SetCheckFlags(DWORD flags) override;
    HRESULT Reserved1(DWORD) override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT SetTimeCodeRange(DWORD start, DWORD end) override;
    HRESULT GetThumbnail(DWORD* timeCode, BYTE* picture, DWORD* size, int width, int height) override;

    // The streaming thread's inspection of one sample's bytes; S_OK.
    HRESULT ProcessPackets(const uint8_t* data, size_t length);
    // Forgets the stream's layout (graph Run, marker packets).
    void ResetStreamState();

    CM2TSTransformFilter* Filter() const { return m_filter.get(); }
    bool IsWriting() const { return m_writing; }
    // The write granularity: the sector size, 512 while none is known.
    DWORD SectorSize() const;

private:
    friend struct TsWriterTestAccess;

    // Packet inspection (PacketInspection.cpp).
    void HandOn(const uint8_t* from, const uint8_t* to);
    void InspectVideo(const TsPacket& packet, const uint8_t* at, const uint8_t*& pending);
    // The date check of an aux record while writing; false when writing stopped on a backward (or,
    // with `missingStops`, a missing) date, so the rest of the sample is dropped.
    bool TakeRecordDate(const TsDate& date, bool missingStops, const uint8_t* at, const uint8_t*& pending);
    bool InspectMicroMvAux(const TsPacket& packet, const uint8_t* at, const uint8_t*& pending);
    bool InspectAuxVideo(const TsPacket& packet, const uint8_t* at, const uint8_t*& pending);
    bool FreeBytes(uint64_t& freeBytes) const;

    // Write buffer and writer thread (WriteBuffer.cpp).
    void AppendToBuffer(const uint8_t* bytes, size_t count);
    // Copies the bytes behind the held ones and queues a write when enough are unqueued; false (and
    // nothing copied) when they do not fit.
    bool AppendToWriteBuffer(const uint8_t* bytes, size_t count);
    // HDV with boundary splits or a time-code range: through the clean-cut buffer.
    bool UsesCleanCut() const;
    void AppendThroughCleanCut(const uint8_t* bytes, size_t count);
    // The cuts the clean-cut buffer can make now, and its releasable bytes on to the write buffer;
    // false when writing stopped.
    bool RunCleanCuts();
    // Everything held goes to the write buffer (unless waiting for the start) and the buffer empties.
    void FlushCleanCut();
    void AppendTables();
    bool SplitFile(uint32_t reason);
    void ReportLoss(uint32_t packets, bool overflow);
    void QueueSizeSplitTail();
    void EndWriting(bool wait);
    void WriterThreadProc();
    void RunCommands();
    bool WriteSectors(const uint8_t* bytes, size_t length, size_t whole, DWORD* done);
    HRESULT OpenOutputFile(uint32_t index);
    void CloseOutputFile(const TsWriteCommand& command);
    bool WriteMicroMvHeader(const TsWriteCommand& command);
    bool FormatFileName(uint32_t index, std::u16string& name) const;
    // The pattern's file part formatted with `index`, in ANSI, at most 255 bytes.
    std::string PartName(int64_t index) const;
    void StoreDate(uint32_t index, const TsDate& date);
    bool TakeDate(uint32_t index, std::tm& date, bool remove);

    // Events.
    void Notify(LONG code, LONG_PTR param1, LONG_PTR param2);
    void NotifyFile(LONG code, const std::u16string& name, uint32_t index, const std::tm* date);
    void NotifySplit(uint32_t index, uint32_t value, uint32_t reason);

    // Thumbnails (Thumbnail.cpp).
    void CapturePicture(const TsPacket& packet, const TsPes& pes);

    std::unique_ptr<CM2TSTransformFilter> m_filter;
    CSinkPosition m_position;

    // Control state, under the object lock.
    CCritSec m_objectLock;
    mutable std::mutex m_nameLock;
    CFileSinkName m_fileName;
    std::u16string m_workFolder;
    bool m_workFolderSet = false;
    std::atomic<DWORD> m_sectorSize{0};
    std::atomic<uint32_t> m_fileIndex{0};
    std::atomic<uint32_t> m_splitOptions{M2TS_DEFAULT_SPLIT_OPTIONS};
    std::atomic<uint32_t> m_checkFlags{M2TS_DEFAULT_CHECK_FLAGS};
    std::atomic<uint64_t> m_splitSize{0x100000000ull};
    std::atomic<uint64_t> m_reserve{52428800};
    std::atomic<uint32_t> m_headerValue{0};
    std::atomic<uint32_t> m_startTimeCode{M2TS_NO_TIME_CODE};
    std::atomic<uint32_t> m_endTimeCode{M2TS_NO_TIME_CODE};
    std::atomic<bool> m_writing{false};
    std::atomic<uint32_t> m_lastSequenceTime{0};

    // Stream state (streaming thread).
    TsPsiCollector m_pat;
    TsPsiCollector m_pmt;
    bool m_patPending = true;
    bool m_pmtPending = false;
    uint16_t m_pmtPid = 0;
    uint16_t m_pcrPid = 0;
    uint16_t m_videoPid = 0;
    uint16_t m_mvAuxPid = 0;
    uint16_t m_auxVideoPid = 0;
    uint16_t m_auxAudioPid = 0;
    std::atomic<int> m_mode{0}; // 0 unknown, 1 MICROMV, 2 HDV
    int m_lastContinuity = -1;
    int m_fiftyHz = 0;
    int m_mvFlag = 0;

    // Per-recording state.
    uint32_t m_sequenceHeaders = 0;
    std::atomic<bool> m_newFile{true};
    bool m_notBegun = true;
    std::atomic<bool> m_firstWrite{false};
    uint64_t m_lastPcr = kUnset64;
    size_t m_splitPosition = SIZE_MAX;
    uint32_t m_postSplitHeaders = 0;
    std::atomic<int> m_markerSkip{0};
    std::atomic<bool> m_stopAtMarker{false};
    bool m_previousSizeSplit = false;
    bool m_waitingForStart = false; // a time-code range: nothing is written before its start
    bool m_endReached = false;      // the end of the time-code range has passed
    CCleanCutBuffer m_cleanCut;
    TsDate m_lastDate;
    bool m_lastDateKnown = false;
    uint64_t m_boundaryOrigin = kUnset64;

    // Write buffer and commands, under the buffer lock.
    std::mutex m_bufferLock;
    AlignedBytes m_buffer;
    size_t m_buffered = 0;
    size_t m_unqueued = 0;
    uint64_t m_fileBytes = 0;
    bool m_splitHold = false;
    size_t m_overlap = 0;
    std::list<TsWriteCommand> m_commands;
    bool m_drainRequested = false;

    // Recording dates by file index, under the date lock.
    std::mutex m_dateLock;
    std::map<uint32_t, std::tm> m_dates;

    // The writer thread's.
    Win32File m_file;
    std::u16string m_currentName;

    // Picture buffers, under the picture lock.
    std::mutex m_pictureLock;
    TsGopPicture m_pictures[2];
    int m_currentPicture = 0;
    bool m_capturing = false;
    uint8_t m_auxRecord[kTsAuxVideoRecordSize];
    bool m_auxStored = false;
    // The decoded frame, under the thumbnail lock (taken before the picture lock, never after).
    std::mutex m_thumbnailLock;
    uint64_t m_lastDecodedKey = kUnset64;
    std::vector<uint8_t> m_frame; // one 1440×1080 YUY2 frame
    int m_decodes = 0;

    CAMEvent m_dataReady{FALSE};
    CAMEvent m_quit{TRUE};
    CAMEvent m_drained{FALSE};
    std::thread m_thread;
};

} // namespace Velmora
