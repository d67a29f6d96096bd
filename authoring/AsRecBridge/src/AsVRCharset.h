// The disc character sets of DVD-VR texts and the text records exchanged with the engine.
#pragma once

#include "AuthoringEngine/AsDashVR.h"
#include "CoreKit/LString.h"

#include <optional>
#include <string>

// Character-set codes: 0 none, 17 ISO 8859-1, 18 Shift-JIS (932), 19 Korean (949), 20 refused.
constexpr int kCharsetNone = 0;
constexpr int kCharsetRefused = 20;

// `text` in the code page of `charset` (17, 18, 19), exactly: nullopt when the code has no code page
// or a character has no equivalent there.
std::optional<std::string> ToCharsetBytes(int charset, const Velmora::LString& text);
// Bytes of the code page of `charset` as text; nullopt for other codes and bytes that are not text there.
std::optional<Velmora::LString> FromCharsetBytes(int charset, const std::string& bytes);

// The text record of a name; nullopt when it cannot be made (the caller answers 20).
std::optional<AS_DashVRText> EncodeNameText(int charset, const Velmora::LString& primary, const Velmora::LString& text);
// The text of the character-set half of a record.
std::optional<Velmora::LString> DecodeNameText(int charset, const AS_DashVRText& record);
// The station item: 0x60, n, n bytes of the name with its terminator, 0 (n at most 254).
std::optional<std::string> EncodeStationText(int charset, const Velmora::LString& name);
// The name of a station item of `size` bytes: from offset 2 up to the first zero, within the item.
std::optional<Velmora::LString> DecodeStationText(int charset, const uint8_t* item, size_t size);
