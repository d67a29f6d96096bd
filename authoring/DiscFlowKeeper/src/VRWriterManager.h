// The controller manager's hold on the DVD-VR writer: the writer manager, made on the first recording
// and kept until it is given up, and the recording values the DVD-VR states set before a recording
// starts (disc name, bit rate, length, speed limit, rate factor, the wait-for-complete-files flag).
#pragma once

#include "CoreKit/LString.h"

#include <cstdint>
#include <functional>
#include <mutex>

class ILRecDiscScribeManager;
class QelObserver;

namespace Velmora {

class LDvdProgramInfoList;
class LVideoSource;

// The writer manager and its operations are used from the event thread only; the recording values
// may also be set from the user interface's thread (the disc name of an automatic DVD-VR run), so
// they are kept under a lock of their own.
class VRWriterManager {
public:
    using Factory = std::function<ILRecDiscScribeManager*()>;

    static constexpr int32_t kDefaultBitRate = 4000000;
    static constexpr int32_t kNoLimit = 0x0FFFFFFF;
    static constexpr int32_t kWriterInUse = 346003;
    static constexpr uint32_t kMaxProgramCount = 99;

    // `factory` makes the writer manager; a missing one, or one that answers null, makes none.
    explicit VRWriterManager(Factory factory);
    VRWriterManager(const VRWriterManager&) = delete;
    VRWriterManager& operator=(const VRWriterManager&) = delete;
    // Gives the writer manager up (FinalizeVRWriter).
    ~VRWriterManager();

    // An existing writer manager loses its observers; a new one is made (OutOfMemoryException
    // "VRWriterManager::InitializeVRWriter" when none can be had). Then `observer`, when given, is added.
    void InitializeVRWriter(QelObserver* observer);
    // Takes the observers off the writer manager, releases it (which ends a running write) and forgets it.
    void FinalizeVRWriter();
    bool HasWriter() const { return m_writer != nullptr; }

    // Reads the programs of the disc in the writing drive with a writer manager of its own:
    // kWriterInUse while a recording holds the writer manager or when none can be made; else the
    // reader's code (0 with the outputs filled).
    int32_t ReadDiscPrograms(uint64_t& freeSpace, int& videoSystem, LDvdProgramInfoList& programs);
    uint32_t GetMaxProgramCount() const { return kMaxProgramCount; }

    // Asks the running write to stop (0; nothing without a writer manager).
    int32_t Abort();
    // No more captured input will come.
    void Signal();
    // Completes the first file of the plan that is still being captured with the captured source and
    // the disc name (entry points cut from its chapter points).
    void PassDiscName(const LVideoSource& source);
    // Adds the growing capture file to the plan; nothing without a writer manager.
    void AddCaptureFile(const LString& path);
    // Returns once a running write has left its writing run.
    void WaitIdle();

    // Finalizes the writer manager first when `restart` is set; makes or keeps one with `observer`,
    // hands it the recording values (text code 18 on a code page 932 system, else 17) and starts
    // writing. 0 when it started.
    int32_t StartRecording(QelObserver* observer, bool restart);

    void SetDiscName(const LString& name);
    LString GetDiscName() const;
    void SetBitRate(int32_t bitsPerSecond);
    int32_t GetBitRate() const;
    // The recording length in milliseconds.
    void SetValue(int32_t milliseconds);
    int32_t GetValue() const;
    // The write speed limit in KB/s.
    void SetLimit(int32_t kilobytesPerSecond);
    int32_t GetLimit() const;
    void SetRateFactor(double factor);
    double GetRateFactor() const;
    // Whether the writer waits for each file to be complete (the Media Center's recordings).
    void SetFlag(bool on);
    bool GetFlag() const;
    // Limit kNoLimit, rate factor 1.0.
    void ResetLimits();

private:
    struct Values {
        LString discName;
        int32_t bitRate = kDefaultBitRate;
        int32_t value = 0;
        int32_t limit = kNoLimit;
        double rateFactor = 1.0;
        bool flag = false;
    };
    Values Snapshot() const;
    template <class T> void Store(T Values::*field, const T& value) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values.*field = value;
    }
    template <class T> T Load(T Values::*field) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values.*field;
    }

    Factory m_factory;
    ILRecDiscScribeManager* m_writer = nullptr;
    mutable std::mutex m_mutex;
    Values m_values;
};

} // namespace Velmora
