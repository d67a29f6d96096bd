// The notification message, the settings and the initialize token.
#include "ExLiveProtocol.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "UiRuntime/Messages.h"
#include "os/Text.h"

namespace Velmora::ExLive {

UINT NotificationMessage() {
    static const UINT message = RegisterWindowMessageW(u"HBSoketSequenceStateChangePost");
    return message;
}

void PostNotification(HWND window, int channel, int code, int result) {
    if (!window) {
        return;
    }
    const WPARAM wParam =
        (static_cast<WPARAM>(code) & 0xFFFFFF) | (static_cast<WPARAM>(channel & 0xFF) << 24);
    PostMessageW(window, NotificationMessage(), wParam, static_cast<LPARAM>(result));
}

Settings Settings::Load() {
    Settings settings;
    try {
        LRegistry registry(LString(u"Velmora\\HbExLive"));
        LString text;
        if (registry.Load(LString(u"Host"), text) && !text.IsEmpty()) {
            settings.host = Os::Utf16ToUtf8(text.GetString());
        }
        unsigned long number = 0;
        if (registry.Load(LString(u"Port"), number) && number >= 1 && number <= 65535) {
            settings.port = static_cast<uint16_t>(number);
        }
        LString access;
        if (registry.Load(LString(u"Access"), access)) {
            settings.access = Os::Utf16ToUtf8(access.GetString());
        }
        if (registry.Load(LString(u"OpenTimeout"), number) && number > 0) {
            settings.openTimeoutMs = static_cast<uint32_t>(number);
        }
    } catch (const std::exception&) {
        // No settings key can be made: the defaults hold.
    }
    return settings;
}

uint64_t InitializeToken(uint32_t clientAddress, std::string_view access) {
    // FNV-1a over the address (most significant byte first) and up to eight characters of the access
    // string, then mixed so that neighbouring addresses give unrelated tokens.
    uint64_t hash = 0xcbf29ce484222325ULL;
    const auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    };
    for (int shift = 24; shift >= 0; shift -= 8) {
        mix(static_cast<uint8_t>(clientAddress >> shift));
    }
    for (size_t i = 0; i < access.size() && i < 8; ++i) {
        mix(static_cast<uint8_t>(access[i]));
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    return hash;
}

} // namespace Velmora::ExLive
