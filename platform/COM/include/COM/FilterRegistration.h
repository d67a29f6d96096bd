// Filter registration: a filter's name, merit and pins as its server library registers them in a
// filter category of the registry store, and the reader of such a registration.
//
// Layout below the user hive: "Software\Classes\CLSID\{category}\Instance\{clsid}" holds
// "FriendlyName", "CLSID" and "Merit" (dword); its sub-key "Pins\<pin name>" holds "IsRendered",
// "IsOutput", "AllowedZero", "AllowedMany" (dwords 0 or 1), "ConnectsToFilter" (a braced GUID) and
// "ConnectsToPin", and one sub-key "Types\{major}\{minor}" per media type.
#pragma once

#include "COM/ComBase.h"
#include "COM/ComExport.h"
#include "os/Win32Types.h"

#include <string>
#include <vector>

namespace Velmora {

// Merits: how willing a graph builder is to pick the filter by itself.
constexpr DWORD MERIT_PREFERRED = 0x800000;
constexpr DWORD MERIT_NORMAL = 0x600000;
constexpr DWORD MERIT_UNLIKELY = 0x400000;
constexpr DWORD MERIT_DO_NOT_USE = 0x200000;
constexpr DWORD MERIT_SW_COMPRESSOR = 0x100000;
constexpr DWORD MERIT_HW_COMPRESSOR = 0x100050;

// {083863F1-70DE-11D0-BD40-00A0C911CE86}: the category of the filters registered by their libraries.
constexpr CLSID CLSID_LegacyAmFilterCategory{
    0x083863F1, 0x70DE, 0x11D0, {0xBD, 0x40, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};

struct AMOVIESETUP_MEDIATYPE {
    const CLSID* clsMajorType;
    const CLSID* clsMinorType;
};

struct AMOVIESETUP_PIN {
    const char16_t* strName;
    BOOL bRendered;
    BOOL bOutput;
    BOOL bZero;
    BOOL bMany;
    const CLSID* clsConnectsToFilter;
    const char16_t* strConnectsToPin;
    UINT nMediaTypes;
    const AMOVIESETUP_MEDIATYPE* lpMediaType;
};

struct AMOVIESETUP_FILTER {
    const CLSID* clsID;
    const char16_t* strName;
    DWORD dwMerit;
    UINT nPins;
    const AMOVIESETUP_PIN* lpPin;
};

// Writes the registration of `filter` into `category` of the user hive (a former one replaced);
// E_FAIL when the store cannot be written.
COM_API HRESULT RegisterFilter(const AMOVIESETUP_FILTER& filter,
                               REFCLSID category = CLSID_LegacyAmFilterCategory);
// Removes the registration of `clsid` from `category` (S_OK when there is none).
COM_API HRESULT UnregisterFilter(REFCLSID clsid, REFCLSID category = CLSID_LegacyAmFilterCategory);

// A registration as read back.
struct RegisteredPin {
    std::u16string name;
    bool rendered = false;
    bool output = false;
    bool zero = false;
    bool many = false;
    CLSID connectsToFilter = GUID_NULL;
    std::u16string connectsToPin;
    std::vector<std::pair<GUID, GUID>> mediaTypes; // major, minor
};
struct RegisteredFilter {
    CLSID clsid = GUID_NULL;
    std::u16string name;
    DWORD merit = 0;
    std::vector<RegisteredPin> pins;
};

// The registration of `clsid` in `category`, the user hive before the machine hive; false when
// neither has it.
COM_API bool ReadRegisteredFilter(REFCLSID clsid, RegisteredFilter& filter,
                                  REFCLSID category = CLSID_LegacyAmFilterCategory);

} // namespace Velmora
