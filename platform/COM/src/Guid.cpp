// New GUIDs over libuuid, and the braced text form of GUIDs.
#include "COM/ComBase.h"

#include <uuid/uuid.h>

namespace Velmora {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

// The 16 bytes in text order: Data1, Data2 and Data3 big-endian, then Data4.
void ToTextBytes(const GUID& guid, uint8_t bytes[16]) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(guid.Data1 >> (24 - 8 * i));
    }
    bytes[4] = static_cast<uint8_t>(guid.Data2 >> 8);
    bytes[5] = static_cast<uint8_t>(guid.Data2);
    bytes[6] = static_cast<uint8_t>(guid.Data3 >> 8);
    bytes[7] = static_cast<uint8_t>(guid.Data3);
    for (int i = 0; i < 8; ++i) {
        bytes[8 + i] = guid.Data4[i];
    }
}

void FromTextBytes(const uint8_t bytes[16], GUID& guid) {
    guid.Data1 =
        (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    guid.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) {
        guid.Data4[i] = bytes[8 + i];
    }
}

// Where the dashes of "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" stand, as byte counts before them.
bool DashAfter(int byteIndex) {
    return byteIndex == 4 || byteIndex == 6 || byteIndex == 8 || byteIndex == 10;
}

} // namespace

HRESULT CoCreateGuid(GUID* guid) {
    if (guid == nullptr) {
        return E_POINTER;
    }
    uuid_t bytes;
    uuid_generate_random(bytes);
    FromTextBytes(bytes, *guid);
    return S_OK;
}

int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity) {
    constexpr int kLength = 39;
    if (text == nullptr || capacity < kLength) {
        return 0;
    }
    uint8_t bytes[16];
    ToTextBytes(guid, bytes);
    int at = 0;
    text[at++] = u'{';
    for (int i = 0; i < 16; ++i) {
        if (DashAfter(i)) {
            text[at++] = u'-';
        }
        text[at++] = kHexDigits[bytes[i] >> 4];
        text[at++] = kHexDigits[bytes[i] & 15];
    }
    text[at++] = u'}';
    text[at++] = 0;
    return at;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
    if (clsid == nullptr) {
        return E_POINTER;
    }
    *clsid = GUID_NULL;
    if (text == nullptr || text[0] != u'{') {
        return CO_E_CLASSSTRING;
    }
    uint8_t bytes[16];
    int at = 1;
    for (int i = 0; i < 16; ++i) {
        if (DashAfter(i) && text[at++] != u'-') {
            return CO_E_CLASSSTRING;
        }
        const int high = HexValue(text[at]);
        const int low = high < 0 ? -1 : HexValue(text[at + 1]);
        if (low < 0) {
            return CO_E_CLASSSTRING;
        }
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
        at += 2;
    }
    if (text[at] != u'}' || text[at + 1] != 0) {
        return CO_E_CLASSSTRING;
    }
    FromTextBytes(bytes, *clsid);
    return S_OK;
}

} // namespace Velmora
