// The control module's identity: its class, property page and type library records, and the
// running-object-table entry through which the shell's AutoPlay query learns that AutoPlay is refused
// while the control runs.
#pragma once

#include "COM/ComBase.h"

#include <cstdint>

namespace Velmora {

// {C0AD886C-D3BF-49B1-BDDF-2E4359F983D0}
inline constexpr GUID LIBID_REELCRAFTUILib{0xC0AD886C, 0xD3BF, 0x49B1, {0xBD, 0xDF, 0x2E, 0x43, 0x59, 0xF9, 0x83, 0xD0}};
// {BFA7C402-916C-4632-A879-AE04BDE4EDBD}
inline constexpr IID DIID__DReelcraftui{0xBFA7C402, 0x916C, 0x4632, {0xA8, 0x79, 0xAE, 0x04, 0xBD, 0xE4, 0xED, 0xBD}};
// {E0A93B20-DCC8-4A9D-8A22-5072365D7616}
inline constexpr IID DIID__DReelcraftuiEvents{
    0xE0A93B20, 0xDCC8, 0x4A9D, {0x8A, 0x22, 0x50, 0x72, 0x36, 0x5D, 0x76, 0x16}};
// {691B8592-36B1-43AB-A9F2-3DEAEFFD4028}
inline constexpr CLSID CLSID_Reelcraftui{0x691B8592, 0x36B1, 0x43AB, {0xA9, 0xF2, 0x3D, 0xEA, 0xEF, 0xFD, 0x40, 0x28}};
// {54FA9B8F-96B1-4DA0-898D-2FDDD9D25CCB}
inline constexpr CLSID CLSID_ReelcraftuiPropPage{
    0x54FA9B8F, 0x96B1, 0x4DA0, {0x89, 0x8D, 0x2F, 0xDD, 0xD9, 0xD2, 0x5C, 0xCB}};
// {DDEFE873-6997-4E68-BE26-39B633ADBE12}
inline constexpr IID IID_ReelcraftuiAutoPlayQuery{
    0xDDEFE873, 0x6997, 0x4E68, {0xBE, 0x26, 0x39, 0xB6, 0x33, 0xAD, 0xBE, 0x12}};

inline constexpr uint32_t kReelcraftuiMiscStatus = 0x20191;
inline constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

HRESULT RegisterReelcraftui();
HRESULT UnregisterReelcraftui();

// While it lives, an object that answers every AutoPlay query with S_FALSE is in the running object
// table under the class moniker of the type library.
class AutoPlayRefusal {
public:
    AutoPlayRefusal();
    ~AutoPlayRefusal();
    AutoPlayRefusal(const AutoPlayRefusal&) = delete;
    AutoPlayRefusal& operator=(const AutoPlayRefusal&) = delete;
    uint32_t Cookie() const { return cookie_; }

private:
    uint32_t cookie_ = 0;
};

} // namespace Velmora
