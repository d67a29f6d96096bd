// The plug-in's class: answers the core's questions for its class and media kinds and makes the
// converter a capsule source asks for.
#pragma once

#include "Nolm/NolmInterfaces.h"

#include "COM/Unknown.h"

namespace Velmora::NolmVideoCapsule {

// {39CCE896-BC5F-47CC-803D-45DCBFAE5A53}
constexpr CLSID CLSID_NolmVideoCapsuleClass{
    0x39CCE896, 0xBC5F, 0x47CC, {0x80, 0x3D, 0x45, 0xDC, 0xBF, 0xAE, 0x5A, 0x53}};
// {4970A888-3EEB-48A0-A3B7-BAD6A784C906}
constexpr CLSID CLSID_NolmVideoCapsuleObject{
    0x4970A888, 0x3EEB, 0x48A0, {0xA3, 0xB7, 0xBA, 0xD6, 0xA7, 0x84, 0xC9, 0x06}};

constexpr LONG kCapsuleClassKind = 3;
constexpr LONG kCapsuleMediaKind = 2;

// The file kind of a capsule's main file by its extension (any case): 4 MPEG, 6 ".nlev", 3 ".avi",
// else 0.
int MainFileKind(const char16_t* path);

class CNolmVideoCapsuleClass final : public CUnknown, public INolmClass {
public:
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // Runs the picture-quality library beside the plug-in once; S_OK whatever it does.
    HRESULT OpenClass(LONG option) override;
    HRESULT CloseClass() override { return S_OK; }
    // 11110: 3, 11112: 2; E_FAIL (VT_EMPTY) for any other id.
    HRESULT GetProperty(LONG id, VARIANT* value) override;
    HRESULT GetObject(REFIID sourceIid, INolmMedia* source, REFIID iid, void** object) override;
    HRESULT GetConverter(REFIID sourceIid, INolmMedia* source, REFIID destinationIid, INolmMedia* destination,
                         REFIID iid, void** converter) override;
    // The class has no readers or writers: E_FAIL.
    HRESULT GetReader(REFIID, INolmMedia*, REFIID, void**) override { return E_FAIL; }
    HRESULT GetWriter(REFIID, INolmMedia*, REFIID, void**) override { return E_FAIL; }

private:
    explicit CNolmVideoCapsuleClass(IUnknown* outer);
    ~CNolmVideoCapsuleClass() override;
};

} // namespace Velmora::NolmVideoCapsule
