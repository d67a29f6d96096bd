// The raw DV file writer: the outer object with its settings and the per-frame state of the
// screening, its filter and input pin, and the writer thread with the ring of frames it writes and
// the output files of the five modes.
#pragma once

#include "dvfilesink/DVWriterControl.h"

#include "AviSinkCore.h"
#include "DvFrameMath.h"
#include "Mpeg2Encoder.h"
#include "WavFileWriter.h"
#include "dvaudio/DvAudio.h"
#include "dvaudio/DvPacks.h"

#include "FilterGraph/SinkSupport.h"
#include "FilterGraph/Sync.h"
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

class CDVWriter;

// The ring of frames between the streaming thread and the writer thread.
constexpr size_t kDvRingSize = 4464000;
constexpr size_t kDvRingLimit = 4320000;
// The free space a recording keeps beyond its reserve and the buffered frames.
constexpr uint64_t kDvSpaceMargin = 160576;
// Mode 5 files begin with this many bytes of headers.
constexpr uint64_t kDvAviHeaderBytes = 35128;

class CDVWriterFilter final : public CSinkFilter {
public:
    CDVWriterFilter(CDVWriter* owner, IUnknown* outer, CCritSec* lock, HRESULT* hr);
};

class CDVWriterInputPin final : public CSinkInputPin<CRenderedInputPin> {
public:
    CDVWriterInputPin(CDVWriter* owner, CBaseFilter* filter, CCritSec* lock, CCritSec* receiveLock,
                      HRESULT* hr);

    // MEDIATYPE_Video / MEDIASUBTYPE_dvsd (the format block is not looked at); E_INVALIDARG else.
    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    HRESULT ReceiveCanBlock() override { return S_FALSE; }
    // Under the filter lock.
    HRESULT EndOfStream() override;

protected:
    // Samples below 120000 bytes are ignored; the others are frames.
    HRESULT ReceiveBytes(const BYTE* data, LONG length) override;

private:
    CDVWriter* m_owner;
};

// What the writer thread is asked to do: write the first `bytes` of the ring (`frames` frames) into
// file `fileNumber`, then close it (and delete it when `discard`).
struct DvWriteJob {
    uint32_t bytes = 0;
    uint32_t frames = 0;
    int fileNumber = 0;
    bool closing = false;
    bool discard = false;
    int mode = DVW_MODE_RAW; // the output mode of the recording
    int system = kSystem525; // the system of the file's frames
};

class CDVWriter final : public CFileSinkObject, public IDVWriterControl {
public:
    CDVWriter(IUnknown* outer, HRESULT* hr);
    ~CDVWriter() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // The pattern must hold exactly one integer conversion for the file number and nothing else
    // that formats (%% aside): E_INVALIDARG. Names over 260 characters: 0x800700CE.
    HRESULT SetFileName(LPCOLESTR fileName, const AM_MEDIA_TYPE* mediaType) override;
    // The pattern; the media type is Video / dvsd.
    HRESULT GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* mediaType) override;

    HRESULT StartRecording() override;
    HRESULT StopRecording() override;
    HRESULT SetFileNumber(int number) override;
    HRESULT SetSplitReasons(int mask) override;
    HRESULT GetLastFrameTime(int* ticks) override;
    HRESULT SetSpacePath(LPCOLESTR path) override;
    HRESULT SetMaxFileSize(DWORD low, DWORD high) override;
    HRESULT SetSpaceReserve(DWORD low, DWORD high) override;
    HRESULT SetAcceptFlags(int flags) override;
    HRESULT SetAtnRange(int start, int end) override;
    HRESULT GetAtn(int* atn, BOOL saved) override;
    HRESULT WouldSplit(BOOL* split) override;
    HRESULT SetNotifyFlags(int flags) override;
    HRESULT ResetAtn() override;
    HRESULT SetOutputMode(int mode, int kind, int bitRate, int extra) override;
    HRESULT Reserved(int) override { return E_NOTIMPL; }
    HRESULT SetRecaptureState(int state) override;
    HRESULT SetSceneMode(int mode) override;

    // The streaming thread's work for one frame (under the receive lock); S_OK.
    HRESULT ProcessFrame(const BYTE* frame, LONG length);

    // The file name of `number` by the pattern; false without a pattern.
    bool FormatFileName(int number, std::u16string& name) const;

    // The writer thread's operations, reached by the tests as well while the thread is idle.
    HRESULT OpenOutputFile(int number, int mode);
    void CloseOutputFile(int number, bool discard, int mode);
    bool WriteRaw(const uint8_t* data, uint32_t& bytes);
    bool WriteAviFrames(int number, const uint8_t* data, uint32_t& bytes, bool closing, int system);
    bool WriteMpeg2Frames(const uint8_t* data, uint32_t& bytes, bool closing, int system, int mode);

    DWORD SectorSize() const { return m_sectorSize; }
    int SplitReasons() const { return m_splitReasons; }
    int OutputMode() const { return m_outputMode; }
    void MpegParameters(int& kind, int& bitRate, int& extra) const {
        kind = m_mpegKind;
        bitRate = m_mpegBitRate;
        extra = m_mpegExtra;
    }

private:
    // The tests' view of the screening's counts (defined by them, nothing of it in the filter).
    friend struct DvWriterTestAccess;

    // The values of one frame, kept for the current, the previous and the saved frame.
    struct FrameSlot {
        DvSystemData record;
        DvWaveInfo wave;
        int system = kSystem525;
        int modeCode = 1;
        bool wide = false;
    };
    enum class QueueResult { Queued, Full, NotRecording };
    struct AviFile {
        AviSinkCore* writer;
        std::u16string name;
        int number;
    };

    // Ends the recording; `wait` for the writer thread to write everything (not from that thread).
    void EndRecording(bool wait);
    bool GetFreeSpace(uint64_t& freeBytes) const;
    // The recording part of the screening; false when the frame asked for a re-capture (the slots
    // do not rotate).
    bool RecordFrame(uint8_t* frame, uint32_t frameSize);
    bool AcceptFrame();
    bool CheckSplit(int& reasons);
    bool IsSceneBoundary();
    void SplitFile(bool discard);
    QueueResult QueueFrame(const uint8_t* frame, uint32_t length);
    void QueueJobLocked(bool closing, bool discard);
    void RecordFileDate();
    void FillSecondAudioBlock(uint8_t* frame);
    void RotateSlots();

    void WriterThread();
    void RunJobs();
    void FinaliseAviFiles();
    bool FileOpenFor(int mode) const;

    // Events.
    void Notify(LONG code, LONG_PTR param1, LONG_PTR param2);
    void NotifyFileEvent(LONG code, const std::u16string& name, int number, const std::tm* date);
    void NotifyGap(LONG code, int count, uint32_t atn, bool recapture);
    void NotifySplitInfo(int frameIndex, int reasons);
    bool DateOf(int number, std::tm& date);

    // Settings.
    mutable std::mutex m_nameLock; // the file-name pattern, read by the writer thread
    std::u16string m_spacePath;
    bool m_spacePathSet = false;
    std::atomic<DWORD> m_sectorSize{0};
    std::atomic<int> m_fileNumber{0};
    int m_splitReasons = DVW_DEFAULT_SPLIT_REASONS;
    uint64_t m_maxFileSize = 0x100000000ull;
    uint64_t m_spaceReserve = 52428800;
    int m_acceptFlags = DVW_DEFAULT_ACCEPT_FLAGS;
    uint32_t m_rangeStart = 0xFFFFFFFF;
    uint32_t m_rangeEnd = 0xFFFFFFFF;
    int m_notifyFlags = 0;
    std::atomic<int> m_recaptureState{0};
    uint32_t m_recapturePoint = 0;
    int m_outputMode = DVW_MODE_RAW;
    int m_mpegKind = 0;
    int m_mpegBitRate = 0;
    int m_mpegExtra = 0;
    int m_sceneMode = 0;
    std::atomic<bool> m_recording{false};

    // The screening's state.
    FrameSlot m_current;
    FrameSlot m_previous;
    FrameSlot m_saved;
    bool m_firstFrame = true;
    bool m_firstOfRecording = false;
    std::atomic<bool> m_newFile{false};
    uint64_t m_bytesInFile = 0;
    uint32_t m_framesInFile = 0;
    bool m_endReached = false;
    bool m_suppressTimeJump = false;
    bool m_suppressDrop = false;
    DWORD m_lastFrameTime = 0;
    int m_fileSystem = kSystem525;
    std::vector<uint8_t> m_frame;   // the frame being screened (the packs are written into it)
    std::vector<int16_t> m_silence; // 7776 bytes of silence for the second audio block

    // The ring and the jobs, under the queue lock.
    std::mutex m_queueLock;
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> m_ring;
    uint32_t m_bufferedBytes = 0;
    uint32_t m_bufferedFrames = 0;
    uint32_t m_framesSinceJob = 0;
    std::list<DvWriteJob> m_jobs;
    bool m_stopPending = false;
    bool m_finaliseOnDrain = false;

    // The recording dates by file number, under the map lock.
    std::mutex m_mapLock;
    std::map<int, std::tm> m_dates;

    // The writer thread's.
    Win32File m_file;
    std::u16string m_currentName;
    std::u16string m_wavName;
    std::unique_ptr<WavFileWriter> m_wav;
    AviSinkCore* m_avi = nullptr;
    std::vector<AviFile> m_aviFiles;
    DvMpeg2Bitstream* m_bitstream = nullptr;
    DvAudioCollector m_collector;
    double m_remainder = 0.0;
    std::vector<int16_t> m_scratch; // the two-channel copy of the sound for the MPEG-2 encoder

    CAMEvent m_work;
    CAMEvent m_quit;
    CAMEvent m_drained;
    std::thread m_thread;
};

} // namespace Velmora
