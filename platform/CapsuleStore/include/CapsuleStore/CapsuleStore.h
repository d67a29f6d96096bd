// The video-capsule store's two classes and their interfaces: the store opens a capsule by id and
// reads its title, data, side index and state; the catalogue knows the capsule's own file. Operations
// keep their slots of the interfaces (the unused slots answer E_NOTIMPL); every one answers an HRESULT.
#pragma once

#include "COM/ComBase.h"

#include <cstdint>

namespace Velmora {

// {C4B69D37-63BE-4A89-A411-280B3101569B}
constexpr CLSID CLSID_VideoCapsuleStore{
    0xC4B69D37, 0x63BE, 0x4A89, {0xA4, 0x11, 0x28, 0x0B, 0x31, 0x01, 0x56, 0x9B}};
// {AB881B0F-A463-499C-8CEC-1A6F98DA92CF}
constexpr CLSID CLSID_VideoCapsuleCatalogue{
    0xAB881B0F, 0xA463, 0x499C, {0x8C, 0xEC, 0x1A, 0x6F, 0x98, 0xDA, 0x92, 0xCF}};
// {CBCB1948-8127-4409-9158-2C4DDB630373}
constexpr IID IID_IVideoCapsuleStore{
    0xCBCB1948, 0x8127, 0x4409, {0x91, 0x58, 0x2C, 0x4D, 0xDB, 0x63, 0x03, 0x73}};
// {9EC7EA07-3690-4406-BE16-B7EB0B6ABDA3}
constexpr IID IID_IVideoCapsuleCatalogue{
    0x9EC7EA07, 0x3690, 0x4406, {0xBE, 0x16, 0xB7, 0xEB, 0x0B, 0x6A, 0xBD, 0xA3}};

// The store. `ok` and `flag` answers are 1 for yes, 0 for no.
class IVideoCapsuleStore : public IUnknown {
public:
    virtual HRESULT Unused3() = 0;
    virtual HRESULT Unused4() = 0;
    virtual HRESULT Unused5() = 0;
    virtual HRESULT Unused6() = 0;
    // 7
    virtual HRESULT Open(uint32_t id, uint32_t* handle, int32_t* ok) = 0;
    // 8
    virtual HRESULT Close(uint32_t handle, int32_t* ok) = 0;
    // 9
    // `*count`: the buffer's size in, the bytes read out (0 at the end).
    virtual HRESULT ReadData(uint32_t handle, uint8_t* buffer, uint32_t* count, int32_t* ok) = 0;
    virtual HRESULT Unused10() = 0;
    virtual HRESULT Unused11() = 0;
    // 12
    // With a null buffer `*size` becomes the size the title needs (its terminator included); else
    // at most `*size` bytes, terminated, in the system code page.
    virtual HRESULT GetTitle(uint32_t handle, char* buffer, uint32_t* size, uint32_t reserved) = 0;
    // 13
    virtual HRESULT GetDataSize(uint32_t handle, uint32_t* low, uint32_t* high, int32_t* flag) = 0;
    virtual HRESULT Unused14() = 0;
    virtual HRESULT Unused15() = 0;
    // 16
    virtual HRESULT GetFlag16(uint32_t handle, int32_t* flag) = 0;
    // 17
    virtual HRESULT GetDuration(uint32_t handle, uint32_t* value, int32_t* valid) = 0;
    virtual HRESULT Unused18() = 0;
    // 19
    virtual HRESULT GetFlag19(uint32_t handle, int32_t* flag) = 0;
    virtual HRESULT Unused20() = 0;
    // 21
    virtual HRESULT GetFlag21(uint32_t handle, int32_t* flag) = 0;
    // 22
    virtual HRESULT ReadIndex(uint32_t handle, uint8_t* buffer, uint32_t* count, int32_t* ok) = 0;
    // 23
    virtual HRESULT SeekIndex(uint32_t handle, uint32_t low, uint32_t high, int32_t* ok) = 0;
    virtual HRESULT Unused24() = 0;
    virtual HRESULT Unused25() = 0;
    // 26
    virtual HRESULT GetFlag26(uint32_t handle, int32_t* flag) = 0;
    virtual HRESULT Unused27() = 0;
    virtual HRESULT Unused28() = 0;
    virtual HRESULT Unused29() = 0;
    virtual HRESULT Unused30() = 0;
    virtual HRESULT Unused31() = 0;
    virtual HRESULT Unused32() = 0;
    virtual HRESULT Unused33() = 0;
    virtual HRESULT Unused34() = 0;
    // 35
    virtual HRESULT GetFlag35(uint32_t handle, int32_t* flag) = 0;

protected:
    ~IVideoCapsuleStore() = default;
};

class IVideoCapsuleCatalogue : public IUnknown {
public:
    virtual HRESULT Unused3() = 0;
    virtual HRESULT Unused4() = 0;
    virtual HRESULT Unused5() = 0;
    virtual HRESULT Unused6() = 0;
    virtual HRESULT Unused7() = 0;
    virtual HRESULT Unused8() = 0;
    virtual HRESULT Unused9() = 0;
    virtual HRESULT Unused10() = 0;
    virtual HRESULT Unused11() = 0;
    virtual HRESULT Unused12() = 0;
    virtual HRESULT Unused13() = 0;
    virtual HRESULT Unused14() = 0;
    virtual HRESULT Unused15() = 0;
    virtual HRESULT Unused16() = 0;
    virtual HRESULT Unused17() = 0;
    virtual HRESULT Unused18() = 0;
    virtual HRESULT Unused19() = 0;
    virtual HRESULT Unused20() = 0;
    virtual HRESULT Unused21() = 0;
    virtual HRESULT Unused22() = 0;
    virtual HRESULT Unused23() = 0;
    virtual HRESULT Unused24() = 0;
    virtual HRESULT Unused25() = 0;
    virtual HRESULT Unused26() = 0;
    virtual HRESULT Unused27() = 0;
    virtual HRESULT Unused28() = 0;
    virtual HRESULT Unused29() = 0;
    virtual HRESULT Unused30() = 0;
    virtual HRESULT Unused31() = 0;
    virtual HRESULT Unused32() = 0;
    virtual HRESULT Unused33() = 0;
    virtual HRESULT Unused34() = 0;
    virtual HRESULT Unused35() = 0;
    virtual HRESULT Unused36() = 0;
    virtual HRESULT Unused37() = 0;
    virtual HRESULT Unused38() = 0;
    virtual HRESULT Unused39() = 0;
    virtual HRESULT Unused40() = 0;
    virtual HRESULT Unused41() = 0;
    virtual HRESULT Unused42() = 0;
    virtual HRESULT Unused43() = 0;
    virtual HRESULT Unused44() = 0;
    virtual HRESULT Unused45() = 0;
    virtual HRESULT Unused46() = 0;
    virtual HRESULT Unused47() = 0;
    virtual HRESULT Unused48() = 0;
    virtual HRESULT Unused49() = 0;
    virtual HRESULT Unused50() = 0;
    virtual HRESULT Unused51() = 0;
    virtual HRESULT Unused52() = 0;
    // 53
    // The path in the system code page, terminated, into a buffer of 260 bytes; `ok` 0 (and an empty
    // buffer) for a path that does not fit.
    virtual HRESULT GetFilePath(uint32_t id, char* buffer, int32_t* ok) = 0;
    // 54
    virtual HRESULT FirstCheck(uint32_t id, int32_t* value) = 0;
    // 55
    virtual HRESULT IsFile(uint32_t id, int32_t* flag) = 0;
    // 56
    virtual HRESULT SecondCheck(uint32_t id, int32_t* value) = 0;

protected:
    ~IVideoCapsuleCatalogue() = default;
};

} // namespace Velmora
