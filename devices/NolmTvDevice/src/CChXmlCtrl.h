// CChXmlCtrl: one channel database document ("chdb" with "version", "board_id" and "ch" entries) in
// memory, read from a file with libxml2 (no network, no DTD, no entities; a file over 16 MiB is
// refused) and written by its own writer: no whitespace between elements, the declaration
// "version='1.0' encoding='UTF-16'" (UTF-16LE after FF FE) or "version='1.0' encoding='Shift_JIS'"
// (code page 932). Narrow texts are in the process's ANSI code page.
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::NolmDevices {

// A file the engine could not load (not XML, not well formed, too large).
constexpr HRESULT NOLM_E_XML_NOT_LOADED = static_cast<HRESULT>(0x80049001u);

// One channel entry; a key the entry lacks leaves its field zero.
struct ChannelRecord {
    GUID id{};
    int32_t chType = 0;
    int32_t colorStandard = 0;
    int32_t band = 0;
    int32_t channel = 0;
    int32_t frequency = 0;
    int32_t audio = 0;
    int32_t region = 0;
    int32_t settingFunc = 0;
    int32_t remoconNum = 0;
    char caption[256] = {};
    char captionType[256] = {};
    int32_t brightness = 0;
    int32_t contrast = 0;
    int32_t hue = 0;
    int32_t saturation = 0;
    int32_t sharpness = 0;
    int32_t gamma = 0;
    int32_t colorEnable = 0;
    int32_t whiteBalance = 0;
    int32_t backlightCompensation = 0;
    int32_t gain = 0;
    int32_t selectable = 0;
    int32_t chronixEnable = 0;
    int32_t isCustomization = 0;
};

// A channel identifier as the files hold it: the 36-character hyphenated form, lower case, no braces.
std::u16string ChannelGuidText(const GUID& id);
// That form (either case) into `id`; false for any other text.
bool ParseChannelGuid(const std::u16string& text, GUID& id);

// A channel database path on disk: the files name folders with '\\' ("device1\\"), which is the
// file system's '/'.
std::string ChdbDiskPath(const std::u16string& path);

// One board entry of the device index file.
struct BoardRecord {
    char boardId[512] = {};
    char directory[260] = {};
};

class CChXmlCtrl {
public:
    CChXmlCtrl();
    CChXmlCtrl(const CChXmlCtrl&) = delete;
    CChXmlCtrl& operator=(const CChXmlCtrl&) = delete;
    virtual ~CChXmlCtrl();

    // The Win32 error of a missing file as an HRESULT; NOLM_E_XML_NOT_LOADED for one the engine
    // cannot read (the earlier root then stays).
    HRESULT Load(const char16_t* path);
    // Writes the declaration and the root; E_POINTER without a root.
    HRESULT Save(const char16_t* path);
    HRESULT GetChannelCount(LONG* count);
    // S_FALSE (the record untouched) past the end; a malformed GUID or a caption over 255 bytes ends
    // the reading with its failure, the fields read so far kept.
    HRESULT GetChannel(LONG index, ChannelRecord* record);
    HRESULT SetVersion(const char* text);
    HRESULT SetBoardId(const char* text);
    HRESULT AddChannel(const ChannelRecord* record);
    HRESULT GetBoard(LONG index, BoardRecord* record);
    HRESULT AddBoard(const BoardRecord* record);
    // Before the index-th entry; S_FALSE and nothing inserted when there is none.
    HRESULT InsertBoard(LONG index, const BoardRecord* record);

    // An element or a text, as the document holds it.
    struct Node {
        bool element = true;
        std::u16string name; // an element's
        std::u16string text; // a text's
        std::vector<Node> children;
    };

private:
    // The root, made (with the declaration `utf16` picks) when there is none.
    Node& Root(bool utf16);
    // The "ch" elements below the root, in document order.
    std::vector<Node*> Entries();
    // Entry `index`: E_POINTER without the caller's record (`given`) or a root, S_FALSE past the end.
    HRESULT EntryAt(LONG index, bool given, Node*& entry);

    std::optional<Node> m_root;
    std::u16string m_declaration; // empty until a building call or Load
};

} // namespace Velmora::NolmDevices
