// AsVRDevice: one engine drive of the DVD-VR bridge.
#pragma once

#include "AsRecBridge/ILAsVRDevice.h"
#include "AuthoringEngine/AsEngine.h"
#include "CoreKit/LString.h"

#include <cstdint>
#include <memory>

// Represents one drive by its engine index, its engine record and copies of its descriptive data.
// Those copies are empty or zero until Open fills them and survive Close. The manager keeps these
// objects in a list and passes them by reference to the controllers, which must not outlive them.
class AsVRDevice final : public ILAsVRDevice {
public:
    explicit AsVRDevice(uint32_t index);
    ~AsVRDevice() override;

    LAsVRError Open() override;
    LAsVRError Close() override;
    unsigned char GetCapsFlag1() override { return m_caps[0]; }
    unsigned char GetCapsFlag2() override { return m_caps[1]; }
    unsigned char GetCapsFlag3() override { return m_caps[2]; }
    unsigned char GetCapsFlag4() override { return m_caps[3]; }
    unsigned char GetCapsFlag5() override { return m_caps[4]; }
    int GetSupportedSpeedCount() override;
    int GetSupportedSpeed(int index) override;
    bool SetSpeed(int speed) override;
    bool IsMediaReady() override;
    bool IsNull() override { return false; }

    uint32_t GetIndex() const { return m_index; }
    // Still owned by this object: the pointer is valid only as long as the device is.
    const AS_Device* Record() const { return m_device.get(); }
    const Velmora::LString& GetName() const { return m_name; }
    const Velmora::LString& GetVendor() const { return m_vendor; }
    const Velmora::LString& GetProduct() const { return m_product; }
    const Velmora::LString& GetVersion() const { return m_version; }

private:
    uint32_t m_index;
    // Sole owner of the record, which also makes the class non-copyable.
    std::unique_ptr<AS_Device> m_device;
    unsigned char m_caps[5];
    Velmora::LString m_name;
    Velmora::LString m_vendor;
    Velmora::LString m_product;
    Velmora::LString m_version;
};
