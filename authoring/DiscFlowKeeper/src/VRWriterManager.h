// VRWriterManager: the controller manager's wrapper of the DVD-VR writer manager - made when a
// recording or a disc query needs it, ended after it.
#pragma once

#include <cstdint>
#include <functional>

class ILRecDiscScribeManager;
class QelObserver;

namespace Velmora {

class LDvdProgramInfoList;

// Event thread only.
class VRWriterManager {
public:
    // The code of a disc query that finds no DVD-VR writer (or one busy recording).
    static constexpr int32_t kNoWriter = 346003;
    static constexpr int32_t kMaximumProgramCount = 99;

    // `factory` makes the writer manager; a missing one, or one that answers null, stands for none.
    explicit VRWriterManager(std::function<ILRecDiscScribeManager*()> factory);
    VRWriterManager(const VRWriterManager&) = delete;
    VRWriterManager& operator=(const VRWriterManager&) = delete;
    // Finalizes the writer manager.
    ~VRWriterManager();

    // With a writer manager: its observers removed and `observer` (when given) added. Without: a new
    // one (OutOfMemoryException "VRWriterManager::InitializeVRWriter" when none can be made), with
    // `observer` added.
    void InitializeVRWriter(QelObserver* observer);
    // Observers removed, the writer manager released and forgotten.
    void Finalize();
    // Reads the disc in the writing drive with a writer manager of its own: its answer (0 and the
    // outputs filled), or kNoWriter while a recording holds the writer manager or none can be made.
    int32_t ReadDiscPrograms(uint64_t& freeSpace, int& attribute, LDvdProgramInfoList& programs);
    int32_t GetMaximumProgramCount() const { return kMaximumProgramCount; }
    // The writer manager, or null.
    ILRecDiscScribeManager* GetWriter() const { return m_writer; }

private:
    std::function<ILRecDiscScribeManager*()> m_factory;
    ILRecDiscScribeManager* m_writer = nullptr;
};

} // namespace Velmora
