// The raw DV file writer's writer thread: the jobs in order, the output files of the five modes and
// what is written into them.
#include "DVWriter.h"

#include "os/File.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Velmora {

namespace {

size_t FrameSizeOf(int system) {
    return system == kSystem625 ? kDvFrameSize625 : kDvFrameSize525;
}

// The name without its extension, and ".wav".
std::u16string WavNameOf(const std::u16string& name) {
    // A dot inside a folder name is not an extension: "a.b/clip" becomes "a.b/clip.wav", while
    // "clip.dv" becomes "clip.wav".
    const size_t dot = name.find_last_of(u'.');
    const size_t folder = name.find_last_of(u"/\\");
    if (dot == std::u16string::npos || (folder != std::u16string::npos && dot < folder)) {
        return name + u".wav";
    }
    return name.substr(0, dot) + u".wav";
}

// The sound samples of a frame by the pacing of `perUnit` samples, with the remainder carried.
size_t PacedSamples(double perUnit, double& remainder) {
    // Whole samples are handed out and the fraction is carried, so sound does not drift from the
    // picture. At 48 kHz and 525/60 a frame lasts 1601.6 samples, which gives 1601, 1602, 1601,
    // 1602 with remainders 0.6, 0.2, 0.8 and 0.4.
    auto samples = static_cast<size_t>(perUnit);
    if (perUnit - static_cast<double>(samples) + remainder > 1.0) {
        samples = static_cast<size_t>(perUnit + remainder);
    }
    remainder += perUnit - static_cast<double>(samples);
    return samples;
}

int Mpeg2KindCode(int kind) {
    switch (kind) {
    case 1:
        return 3;
    case 2:
        return 1;
    default:
        return 0;
    }
}

} // namespace

void CDVWriter::WriterThread() {
    const HANDLE handles[2] = {m_work, m_quit};
    for (;;) {
        // When both events are signalled the lower index wins, so waiting work is done before the
        // thread quits. A failed wait ends the thread as well.
        if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0) {
            return;
        }
        RunJobs();
    }
}

bool CDVWriter::FileOpenFor(int mode) const {
    // In AVI mode m_file is closed again right after the name test, so the writer object is what
    // tells whether a file is open.
    return mode == DVW_MODE_AVI ? m_avi != nullptr : m_file.IsOpen();
}

// The front job stays queued while it is written and its data starts at the front of the ring. The
// lock is free during the write: QueueFrame appends behind the bytes of the job, and the ring is
// moved by this thread.
void CDVWriter::RunJobs() {
    for (;;) {
        DvWriteJob job;
        {
            std::unique_lock<std::mutex> lock(m_queueLock);
            if (m_jobs.empty()) {
                // A waiting stop is released once the queue is empty. The AVI files are finalised
                // after that, with the lock released, so the streaming thread is not held up by
                // closing them.
                if (m_stopPending) {
                    m_stopPending = false;
                    m_drained.Set();
                }
                const bool finalise = m_finaliseOnDrain;
                m_finaliseOnDrain = false;
                lock.unlock();
                if (finalise) {
                    FinaliseAviFiles();
                }
                return;
            }
            job = m_jobs.front();
        }
        // A file that cannot be opened takes its job and every job queued with it (the ring was emptied).
        if (job.bytes > 0 && !FileOpenFor(job.mode) && FAILED(OpenOutputFile(job.fileNumber, job.mode))) {
            continue;
        }

        const size_t frameSize = FrameSizeOf(job.system);
        const uint8_t* data = m_ring.get();
        // The write functions lower this to what they consumed; the remainder stays in the ring
        // for the next job.
        uint32_t written = job.bytes;
        uint32_t frames = job.frames;
        switch (job.mode) {
        case DVW_MODE_AVI:
            WriteAviFrames(job.fileNumber, data, written, job.closing, job.system);
            frames = static_cast<uint32_t>(written / frameSize);
            break;
        case DVW_MODE_MPEG2:
        case DVW_MODE_MPEG2_WAV:
        case DVW_MODE_MPEG2_VARIANT_WAV:
            WriteMpeg2Frames(data, written, job.closing, job.system, job.mode);
            frames = static_cast<uint32_t>(written / frameSize);
            break;
        default: {
            if (job.bytes == 0) {
                break;
            }
            // Whole sectors: the rest waits for the next job, and the last write is cut back after.
            const uint64_t whole = SectorWriteBytes(job.bytes, job.closing, m_sectorSize.load(), kDvRingSize);
            written = static_cast<uint32_t>(whole);
            if (WriteRaw(data, written) && job.closing && whole > job.bytes) {
                // The end has to be set at a byte that is no sector boundary, so the file is
                // opened again without the unbuffered flag.
                m_file.Close();
                int64_t size = 0;
                if (m_file.Create(m_currentName, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, 0) &&
                    m_file.Seek(0, &size, FILE_END)) {
                    m_file.Seek(size - static_cast<int64_t>(whole - job.bytes), nullptr, FILE_BEGIN);
                    m_file.SetEndOfFile();
                }
                // The padding was never this job's data. Counting it would remove the first bytes
                // of the next file from the ring.
                written = job.bytes;
            }
            break;
        }
        }

        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            const uint32_t done = std::min(written, m_bufferedBytes);
            // Under the lock, because QueueFrame copies to the position given by m_bufferedBytes.
            std::memmove(m_ring.get(), m_ring.get() + done, m_bufferedBytes - done);
            m_bufferedBytes -= done;
            m_bufferedFrames -= std::min(frames, m_bufferedFrames);
            if (!m_jobs.empty()) {
                // Later jobs counted from the old start of the ring. If two jobs stood at 3 and 6
                // frames, the second has 3 left once the first is written.
                for (auto later = std::next(m_jobs.begin()); later != m_jobs.end(); ++later) {
                    if (later->bytes > 0) {
                        later->bytes -= std::min(done, later->bytes);
                        later->frames -= std::min(frames, later->frames);
                    }
                }
                m_jobs.pop_front();
            }
        }
        if (job.closing) {
            CloseOutputFile(job.fileNumber, job.discard, job.mode);
        }
    }
}

// Runs on demand with the first job that has bytes; S_FALSE means the file was already open. On
// failure it stops the recording and empties the queue itself.
HRESULT CDVWriter::OpenOutputFile(int number, int mode) {
    if (FileOpenFor(mode)) {
        return S_FALSE;
    }
    std::u16string name;
    bool failed = true;
    DWORD error = ERROR_SUCCESS;
    if (!FormatFileName(number, name)) {
        error = ERROR_INVALID_NAME;
    } else if (!m_file.Create(name, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW,
                              mode == DVW_MODE_RAW ? FILE_FLAG_NO_BUFFERING : 0)) {
        error = GetLastError();
    } else {
        failed = false;
        m_currentName = name;
        if (mode == DVW_MODE_MPEG2_WAV || mode == DVW_MODE_MPEG2_VARIANT_WAV) {
            m_wavName = WavNameOf(name);
            std::unique_ptr<WavFileWriter> wav(new (std::nothrow) WavFileWriter);
            if (wav == nullptr || !wav->Open(m_wavName)) {
                failed = true;
                // The error is read before the clean-up calls, which could replace it. The video
                // file is then removed, so that no half of the pair is left.
                error = wav == nullptr ? ERROR_NOT_ENOUGH_MEMORY : GetLastError();
                m_file.Close();
                Os::DeleteFile(name);
            } else {
                m_wav = std::move(wav);
            }
        }
        if (!failed && mode == DVW_MODE_AVI) {
            // The AVI writer makes the file with the first frames.
            m_file.Close();
            Os::DeleteFile(name);
            return S_OK;
        }
    }
    if (!failed) {
        std::tm date{};
        NotifyFileEvent(EC_DVW_FILE_OPENED, name, number, DateOf(number, date) ? &date : nullptr);
        return S_OK;
    }
    // A zero code would turn into a success HRESULT, and RunJobs would go on to write without a
    // file.
    if (error == ERROR_SUCCESS) {
        error = ERROR_GEN_FAILURE;
    }
    {
        // Recording ends; nothing buffered or queued is written.
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_recording = false;
        m_bufferedBytes = 0;
        m_bufferedFrames = 0;
        m_framesSinceJob = 0;
        m_jobs.clear();
    }
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
        Notify(EC_DVW_STATUS, DVW_STATUS_FILE_EXISTS, 0);
    } else {
        Notify(EC_DVW_STATUS, DVW_STATUS_WRITE_ERROR, static_cast<LONG_PTR>(error));
    }
    return HRESULT_FROM_WIN32(error);
}

// An AVI file is just detached here: its writer stays in m_aviFiles until FinaliseAviFiles closes
// it and sends the complete event, so its date is kept too. The other modes finish their file at
// once.
void CDVWriter::CloseOutputFile(int number, bool discard, int mode) {
    if (mode == DVW_MODE_AVI) {
        if (m_avi != nullptr && !m_aviFiles.empty()) {
            if (discard) {
                // The newest entry is the file being discarded. It is closed before its file is
                // deleted.
                const AviFile last = m_aviFiles.back();
                m_aviFiles.pop_back();
                last.writer->Close();
                last.writer->Destroy();
                Os::DeleteFile(last.name);
            } else {
                std::tm date{};
                NotifyFileEvent(EC_DVW_FILE_CLOSED, m_currentName, number,
                                DateOf(number, date) ? &date : nullptr);
            }
        }
        m_avi = nullptr;
        return;
    }
    if (!m_file.IsOpen()) {
        return;
    }
    int64_t size = 0;
    // A file that is empty, or whose size cannot be read, is removed as if it had been discarded,
    // and no closed event is sent.
    const bool remove = discard || !m_file.Seek(0, &size, FILE_END) || size == 0;
    m_file.Close();
    if (m_wav != nullptr) {
        m_wav->Close();
        m_wav.reset();
        if (remove) {
            Os::DeleteFile(m_wavName);
            Os::DeleteFile(m_currentName);
            return;
        }
    } else if (remove) {
        Os::DeleteFile(m_currentName);
        return;
    }
    std::tm date{};
    // Copied before the entry is erased, because both events below still need the date.
    const bool dated = DateOf(number, date);
    {
        std::lock_guard<std::mutex> lock(m_mapLock);
        m_dates.erase(number);
    }
    NotifyFileEvent(EC_DVW_FILE_CLOSED, m_currentName, number, dated ? &date : nullptr);
    NotifyFileEvent(EC_DVW_FILE_COMPLETE, m_currentName, number, dated ? &date : nullptr);
}

// On return, bytes holds the count really written, also after a failure, so the caller removes no
// more than that from the ring. A failed write ends the recording.
bool CDVWriter::WriteRaw(const uint8_t* data, uint32_t& bytes) {
    if (bytes == 0) {
        return true;
    }
    DWORD written = 0;
    const bool ok = m_file.Write(data, bytes, &written);
    bytes = written;
    if (!ok) {
        Notify(EC_DVW_STATUS, DVW_STATUS_WRITE_ERROR, static_cast<LONG_PTR>(GetLastError()));
        EndRecording(false);
    }
    return ok;
}

bool CDVWriter::WriteAviFrames(int number, const uint8_t* data, uint32_t& bytes, bool closing, int system) {
    const size_t frameSize = FrameSizeOf(system);
    const bool is525 = system == kSystem525;
    const size_t frames = bytes / frameSize;
    bytes = static_cast<uint32_t>(frames * frameSize);
    // The sound is collected before the writer is made, because the channel count and rate it is
    // opened with come from these frames.
    for (size_t i = 0; i < frames; ++i) {
        m_collector.Add(data + i * frameSize, is525);
    }
    bool ok = true;
    if (m_avi == nullptr && frames > 0) {
        AviSinkCore* writer = CreateAviSinkCore();
        AviSinkParam* param = CreateParam(1, is525 ? 1 : 0, 720, is525 ? 480 : 576, 1);
        ok = writer != nullptr && param != nullptr;
        if (ok) {
            const int channels = m_collector.Channels();
            const int rate = m_collector.Rate();
            // One or two channels fit the plain wave format; more need the extensible one.
            if (channels <= 2) {
                param->SetSound(channels, rate, 16, 0);
            } else {
                const WaveFormatExtensible format = ExtensiblePcmFormat(channels, rate);
                param->SetSoundFormat(&format, 0);
            }
            ok = writer->Open(m_currentName, param) != 0;
        }
        if (param != nullptr) {
            param->Release();
        }
        if (ok) {
            try {
                // The list keeps the writer until it is finalised or discarded, and m_avi merely
                // points to the one in use. If the entry cannot be stored, the writer is closed
                // and destroyed here.
                m_aviFiles.push_back(AviFile{writer, m_currentName, number});
            } catch (const std::bad_alloc&) {
                writer->Close();
                ok = false;
            }
        }
        if (!ok) {
            if (writer != nullptr) {
                writer->Destroy();
            }
            m_collector.Reset();
            m_remainder = 0.0;
            return false;
        }
        m_avi = writer;
        std::tm date{};
        NotifyFileEvent(EC_DVW_FILE_OPENED, m_currentName, number, DateOf(number, date) ? &date : nullptr);
    }
    const int channels = m_collector.Channels();
    const int rate = m_collector.Rate();
    for (size_t i = 0; i < frames && ok; ++i) {
        // The factors are the frame lengths in seconds, 1001/30000 and 1/25. At 48 kHz a 625/50
        // frame takes exactly 1920 samples.
        const double perFrame = is525 ? rate * 0.03336666666666667 : rate * 0.04;
        size_t soundBytes = PacedSamples(perFrame, m_remainder) * static_cast<size_t>(channels) * 2;
        const uint8_t* sound = nullptr;
        m_collector.Take(&sound, soundBytes);
        // Stream 0 takes the picture and stream 1 the sound. The first failure ends the loop.
        ok = m_avi->Write(data + i * frameSize, static_cast<int>(frameSize), 0) == 0 &&
             m_avi->Write(sound, static_cast<int>(soundBytes), 1) == 0;
    }
    m_collector.Compact();
    // The next file starts with no leftover sound and no carried fraction.
    if (closing) {
        m_collector.Reset();
        m_remainder = 0.0;
    }
    return ok;
}

// Encodes in groups of three frames. An open file leaves an incomplete group in the ring: of 7
// frames, 6 are taken and 1 waits. A closing job takes the 7 as groups of 3, 3 and 1.
bool CDVWriter::WriteMpeg2Frames(const uint8_t* data, uint32_t& bytes, bool closing, int system, int mode) {
    const size_t frameSize = FrameSizeOf(system);
    const bool is525 = system == kSystem525;
    size_t frames = bytes / frameSize;
    if (!closing) {
        if (frames <= 2) {
            bytes = 0;
            return true;
        }
        frames -= frames % 3;
    }
    bytes = static_cast<uint32_t>(frames * frameSize);
    for (size_t i = 0; i < frames; ++i) {
        const DvAudioCollector::Result added = m_collector.Add(data + i * frameSize, is525);
        // The collector holds one sound layout at a time, so a change empties it and the frame is
        // added again as the first of the new layout.
        if (added == DvAudioCollector::ChannelsChanged || added == DvAudioCollector::RateChanged) {
            m_collector.Reset();
            m_remainder = 0.0;
            m_collector.Add(data + i * frameSize, is525);
        }
    }
    // One bitstream serves the whole file and is set up from its first frame. If the set-up fails,
    // bytes is already set, so this batch still leaves the ring.
    if (m_bitstream == nullptr && frames > 0) {
        int32_t parameters[kDvMpeg2Parameters] = {};
        parameters[0] = Mpeg2KindCode(m_mpegKind);
        parameters[1] = m_mpegBitRate;
        parameters[2] = m_mpegKind == 0 ? 0 : (mode == DVW_MODE_MPEG2_VARIANT_WAV ? 4 : 2);
        if (!(mode == DVW_MODE_MPEG2_VARIANT_WAV && m_mpegKind != 0)) {
            parameters[3] = m_mpegExtra;
            parameters[5] = 1;
            parameters[6] = 2;
        }
        if (DvMpeg2CreateBitstream(&m_bitstream) != 0 || DvMpeg2Init(m_bitstream, data, parameters) != 0) {
            DvMpeg2DestroyBitstream(m_bitstream);
            m_bitstream = nullptr;
            m_collector.Compact();
            return false;
        }
    }
    bool result = true;
    const int channels = m_collector.Channels();
    const int rate = m_collector.Rate();
    const uint8_t* firstSound = nullptr;
    size_t soundTaken = 0;
    for (size_t group = 0; group < frames && result; group += 3) {
        size_t soundBytes = 0;
        const uint8_t* sound = nullptr;
        if (channels > 0 && rate > 0) {
            // The sound of three frames: 0.1001 s on 525/60 and 0.12 s on 625/50, which at 48 kHz
            // is 4804.8 and 5760 samples.
            soundBytes = PacedSamples(is525 ? rate * 0.1001 : rate * 0.12, m_remainder) *
                         static_cast<size_t>(channels) * 2;
            m_collector.Take(&sound, soundBytes);
        }
        // The WAV file gets the whole batch in one piece from this address. That relies on
        // successive Take results lying one after another until Compact is called.
        if (firstSound == nullptr) {
            firstSound = sound;
        }
        soundTaken += soundBytes;
        const size_t samples = channels > 0 ? soundBytes / (static_cast<size_t>(channels) * 2) : 0;
        const auto* pcm = reinterpret_cast<const int16_t*>(sound);
        int passed = channels;
        // The encoder is passed the first two channels; the WAV file below still receives the full
        // set.
        if (channels > 2) {
            if (m_scratch.size() < samples * 2) {
                m_scratch.resize(samples * 2);
            }
            for (size_t k = 0; k < samples; ++k) {
                m_scratch[2 * k] = pcm[k * static_cast<size_t>(channels)];
                m_scratch[2 * k + 1] = pcm[k * static_cast<size_t>(channels) + 1];
            }
            pcm = m_scratch.data();
            passed = 2;
        }
        const uint8_t* frame1 = data + group * frameSize;
        // A short last group passes null for the frames it lacks.
        const uint8_t* frame2 = group + 1 < frames ? frame1 + frameSize : nullptr;
        const uint8_t* frame3 = group + 2 < frames ? frame1 + 2 * frameSize : nullptr;
        if ((samples > 0 && DvMpeg2PutWave(m_bitstream, pcm, static_cast<int>(samples), rate, passed) != 0) ||
            DvMpeg2PutVideo(m_bitstream, frame1, frame2, frame3) != 0) {
            result = false;
            break;
        }
        size_t produced = 0;
        const uint8_t* out = DvMpeg2Produced(m_bitstream, &produced);
        auto count = static_cast<uint32_t>(produced);
        // The output is written before the flush, while the produced bytes are still held by the
        // bitstream.
        result = WriteRaw(out, count);
        DvMpeg2FlushBitstream(m_bitstream);
    }
    if ((mode == DVW_MODE_MPEG2_WAV || mode == DVW_MODE_MPEG2_VARIANT_WAV) && soundTaken > 0 &&
        m_wav != nullptr) {
        m_wav->SetFormat(channels, ChannelMaskOf(channels), rate);
        m_wav->Append(firstSound, static_cast<uint32_t>(soundTaken));
    }
    m_collector.Compact();
    if (closing && m_bitstream != nullptr) {
        // Ending the stream can produce more bytes, which must be written before the bitstream is
        // destroyed. The null pointer makes the next file create its own.
        if (DvMpeg2Exit(m_bitstream) == 0) {
            size_t produced = 0;
            const uint8_t* out = DvMpeg2Produced(m_bitstream, &produced);
            auto count = static_cast<uint32_t>(produced);
            result = WriteRaw(out, count);
        } else {
            result = false;
        }
        DvMpeg2DestroyBitstream(m_bitstream);
        m_bitstream = nullptr;
        m_collector.Reset();
        m_remainder = 0.0;
    }
    return result;
}

// Called when the queue has drained. Each file is closed before its complete event, so a receiver
// finds it finished, and its date is read before the map entry goes.
void CDVWriter::FinaliseAviFiles() {
    std::vector<AviFile> files;
    files.swap(m_aviFiles);
    m_avi = nullptr;
    for (const AviFile& file : files) {
        file.writer->Close();
        file.writer->Destroy();
        std::tm date{};
        const bool dated = DateOf(file.number, date);
        {
            std::lock_guard<std::mutex> lock(m_mapLock);
            m_dates.erase(file.number);
        }
        NotifyFileEvent(EC_DVW_FILE_COMPLETE, file.name, file.number, dated ? &date : nullptr);
    }
}

} // namespace Velmora
