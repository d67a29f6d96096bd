// VRWriterManager: making, initialising and ending the DVD-VR writer manager, and the disc query.
#include "VRWriterManager.h"

#include "CoreKit/Exceptions.h"
#include "RecDiscScribe/ILRecDiscScribeManager.h"

#include <utility>

namespace Velmora {

VRWriterManager::VRWriterManager(std::function<ILRecDiscScribeManager*()> factory) : m_factory(std::move(factory)) {}

VRWriterManager::~VRWriterManager() { Finalize(); }

void VRWriterManager::InitializeVRWriter(QelObserver* observer) {
    if (m_writer != nullptr) {
        m_writer->RemoveObservers();
    } else {
        m_writer = m_factory ? m_factory() : nullptr;
        if (m_writer == nullptr) {
            throw OutOfMemoryException("VRWriterManager::InitializeVRWriter");
        }
    }
    if (observer != nullptr) {
        m_writer->AddObserver(observer);
    }
}

void VRWriterManager::Finalize() {
    if (m_writer != nullptr) {
        ILRecDiscScribeManager* writer = std::exchange(m_writer, nullptr);
        writer->RemoveObservers();
        writer->Release();
    }
}

int32_t VRWriterManager::ReadDiscPrograms(uint64_t& freeSpace, int& attribute, LDvdProgramInfoList& programs) {
    if (m_writer != nullptr) {
        return kNoWriter;
    }
    try {
        InitializeVRWriter(nullptr);
    } catch (const OutOfMemoryException&) {
        return kNoWriter;
    }
    int32_t status = kNoWriter;
    try {
        status = m_writer->GetProgramInfo(freeSpace, attribute, programs);
    } catch (...) {
        Finalize();
        throw;
    }
    Finalize();
    return status;
}

} // namespace Velmora
