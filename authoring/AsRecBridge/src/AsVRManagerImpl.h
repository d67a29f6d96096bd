// AsVRManagerImpl: the DVD-VR manager: engine start and stop, the drive list, the selection and the
// working objects of one disc.
#pragma once

#include "AsRecBridge/ILAsVRManager.h"

#include "AsVRControllers.h"
#include "AsVRDevice.h"
#include "AsVRProject.h"

#include <cstdint>
#include <memory>
#include <vector>

class AsVRManagerImpl final : public ILAsVRManager {
public:
    static constexpr uint32_t kNoSelection = 0xffff;

    AsVRManagerImpl();

    bool Initialize() override;
    bool Uninitialize() override;
    bool Release() override;
    bool UpdateDevice() override;
    unsigned GetDeviceCount() override;
    bool SelectDevice(int32_t index) override;
    LAsVRError ChangeDevice(int32_t index) override;
    ILAsVRBurnController* GetBurnController() override;
    ILAsVRMediaInfoForAppend* GetMediaInfoForAppend() override;
    ILAsVRMetaDataController* GetMetaDataController() override;
    LAsVRError DeleteProgram(uint8_t program) override;

    uint32_t GetSelectedIndex() const { return m_selected; }
    AsVRDevice* GetDevice(size_t index) { return index < m_devices.size() ? m_devices[index].get() : nullptr; }

private:
    ~AsVRManagerImpl() override;
    // Ends the three current objects and every drive, and forgets the selection.
    void dropDevices();
    // The null object without a selection, else a new object of the kind in place of the current one.
    template <class Impl, class Face> Face* replace(std::unique_ptr<Impl>& current, Face& null);
    bool hasSelection() const { return m_selected != kNoSelection && m_selected < m_devices.size(); }

    uint32_t m_selected;
    std::unique_ptr<AsVRBurnControllerImpl> m_burnController;
    std::unique_ptr<AsVRMetaDataControllerImpl> m_metaDataController;
    std::unique_ptr<AsVRMediaInfoForAppendImpl> m_mediaInfo;
    AsVRBurnControllerNull m_burnControllerNull;
    AsVRMetaDataControllerNull m_metaDataControllerNull;
    AsVRMediaInfoForAppendNull m_mediaInfoNull;
    std::vector<std::unique_ptr<AsVRDevice>> m_devices;
    AsVRProject m_project;
};
