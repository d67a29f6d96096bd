// The splitter's property pages: the flags and stream-information page (dialog 102), the video page
// (105) and the audio page (104), each over an in-memory dialog in "ＭＳ Ｐゴシック" 9 (English texts).
// A page reads its working copy when it is given the splitter, fills its controls from it, edits it
// as the user changes the controls (while the page fills its own controls it takes no notice of
// them), and writes it back only on Apply.
#include "PropertyPages.h"

#include "tsdemux_x/MPEG2TSSplitter.h"

#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"
#include "FilterGraphPages/PropertyPages.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace Velmora::TsDemux {

namespace {

// Runs each page from a private copy of the settings instead of from its controls. Connecting
// takes a reference to the splitter and loads the copy, WM_INITDIALOG draws it, and each
// WM_COMMAND goes to the page's handler, which changes one part of the copy and marks the page
// dirty. The controls are not gathered up at the end, so a change that a handler does not store is
// lost. Apply and disconnect fail with E_UNEXPECTED when no splitter is connected.
constexpr char16_t kFace[] = u"ＭＳ Ｐゴシック";
constexpr int kPoints = 9;
// For captions and group boxes, which are not addressed again after the dialog is built.
constexpr WORD kNoId = 0xFFFF;
// Without CBS_SORT the items stay in the order they are added. The pages rely on that, because
// they turn an item's index straight into a field value.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kNumber = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Read-only and without a tab stop, for values that the page shows but the user cannot edit.
constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY | WS_BORDER;

// Widens character by character, which is right only for ASCII; the texts passed in here are all
// ASCII.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The control's text as narrow characters (anything beyond ASCII as '?'), at most `limit` of them.
std::string TextOf(HWND dialog, int id, int limit) {
    // The extra element is for the terminating null, which GetDlgItemTextW counts in its size
    // argument but not in its result.
    std::vector<char16_t> buffer(static_cast<size_t>(limit) + 1, u'\0');
    const UINT length = GetDlgItemTextW(dialog, id, buffer.data(), limit + 1);
    std::string text;
    for (UINT i = 0; i < length && i < static_cast<UINT>(limit); ++i) {
        text += buffer[i] < 0x80 ? static_cast<char>(buffer[i]) : '?';
    }
    return text;
}

void SetText(HWND dialog, int id, const std::string& text) {
    SetDlgItemTextW(dialog, id, Wide(text).c_str());
}

// Empties the list first, so that a refill replaces the items instead of appending to them. This
// also drops the selection, so callers follow with Select.
void FillList(HWND dialog, int id, const std::vector<const char*>& items) {
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    for (const char* item : items) {
        const std::u16string text = Wide(item);
        SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

// An item of -1 clears the selection. CB_SETCURSEL does not raise CBN_SELCHANGE, so selecting from
// code does not look like a choice by the user.
void Select(HWND dialog, int id, int item) {
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

// Gives CB_ERR, which is -1, when nothing is selected; the handlers test for a negative index
// before using it.
int Selected(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

void Check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// What the three pages share: the splitter's settings interface while connected, and the guard that
// keeps the page's own filling of its controls from counting as the user's changes.
class CSplitterPage : public CBasePropertyPage {
public:
    // The template is handed on as a bare pointer. The pages pass function-local statics, whose
    // bytes stay in place until the program ends.
    CSplitterPage(const char16_t* name, IUnknown* outer, const std::vector<uint8_t>& dialog,
                  std::u16string title)
        : CBasePropertyPage(name, outer, dialog.data(), std::move(title)) {}
    // Drops the reference of a page destroyed while still connected. OnDisconnect leaves the
    // pointer null, so the reference is not released twice.
    ~CSplitterPage() override {
        if (m_splitter != nullptr) {
            m_splitter->Release();
        }
    }

protected:
    // The page owns the reference that QueryInterface returns until OnDisconnect or the
    // destructor. ReadCopy is called from here and not from WM_INITDIALOG, so it must deal with
    // the copy alone and leave the controls to Fill.
    HRESULT OnConnect(IUnknown* object) override {
        IMPEG2TSSplitter* splitter = nullptr;
        if (object == nullptr ||
            FAILED(object->QueryInterface(IID_IMPEG2TSSplitter, reinterpret_cast<void**>(&splitter))) ||
            splitter == nullptr) {
            return E_NOINTERFACE;
        }
        m_splitter = splitter;
        ReadCopy();
        return S_OK;
    }
    // A second call with no connection in between finds a null pointer and fails instead of
    // releasing again.
    HRESULT OnDisconnect() override {
        if (m_splitter == nullptr) {
            return E_UNEXPECTED;
        }
        m_splitter->Release();
        m_splitter = nullptr;
        return S_OK;
    }
    // Returns the splitter's own result, so a refused setting reaches the caller as a failure
    // code.
    HRESULT OnApplyChanges() override {
        if (m_splitter == nullptr) {
            return E_UNEXPECTED;
        }
        m_dirty = false;
        return WriteCopy();
    }
    // The controls are drawn on WM_INITDIALOG because they exist by then. In WM_COMMAND the low
    // word of wParam is the control id and the high word is the notification code.
    BOOL OnReceiveMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) override {
        if (message == WM_INITDIALOG) {
            Refresh();
            result = TRUE;
            return FALSE;
        }
        if (message == WM_COMMAND && !m_filling) {
            Command(LOWORD(wParam), HIWORD(wParam));
        }
        return FALSE;
    }

    // ReadCopy and WriteCopy may use m_splitter without a test, since their callers have made sure
    // that it is set. Fill only draws the copy, and Command applies one notification to it.
    virtual void ReadCopy() = 0;
    virtual HRESULT WriteCopy() = 0;
    virtual void Fill() = 0;
    virtual void Command(WORD id, WORD code) = 0;

    // Fills the controls from the working copy, without taking their notifications for the user's.
    void Refresh() {
        Quietly([this] { Fill(); });
    }
    // Works because a control notifies its parent during the call that changes it, while the flag
    // is still set. The earlier value is put back, and not plain false, so that a nested call
    // cannot end the guard of an outer one. Inside this template, Fill names the type parameter
    // and not the member function.
    template <class Fill> void Quietly(Fill fill) {
        const bool filling = m_filling;
        m_filling = true;
        fill();
        m_filling = filling;
    }
    void MarkChanged() { SetDirty(); }

    // A counted reference, null while no splitter is connected.
    IMPEG2TSSplitter* m_splitter = nullptr;
    bool m_filling = false;
};

// ---- the flags and stream-information page

constexpr WORD kInfoEdit = 1048;
// The controls from here to kPlayModeEdit show the state of the stream. None of them is in
// kFlagBoxes, so their notifications change no flag.
constexpr WORD kBroadcastBox = 1046;
constexpr WORD kSelfEncodedBox = 1047;
constexpr WORD kSystemEdit = 1000;
constexpr WORD kRecModeEdit = 1044;
constexpr WORD kPlayModeEdit = 1045;

// One row serves three uses: creating the check box, drawing it from the flags and flipping its
// bit on a click. A further flag therefore needs a row here and no new handler code.
struct FlagBox {
    WORD id;
    const char16_t* text;
    DWORD bit;
};
constexpr FlagBox kFlagBoxes[] = {
    {1014, u"Parse Input", TSF_PARSE_INPUT},
    {1042, u"Notify Discontinuity", TSF_NOTIFY_DISCONTINUITY},
    {1013, u"Notify DIT", TSF_NOTIFY_DIT},
    {1041, u"Notify Broadcast", TSF_NOTIFY_BROADCAST},
    {1021, u"Notify SelfEnc", TSF_NOTIFY_SELFENC},
    {1022, u"Notify NTSC/PAL", TSF_NOTIFY_NTSC_PAL},
    {1023, u"Notify Rec Mode", TSF_NOTIFY_REC_MODE},
    {1024, u"Notify Play Mode", TSF_NOTIFY_PLAY_MODE},
    {1038, u"Notify Audio change", TSF_NOTIFY_AUDIO_CHANGE},
    {1039, u"Notify Video change", TSF_NOTIFY_VIDEO_CHANGE},
};

// Built on the first call and then kept, so that later pages share the same bytes.
const std::vector<uint8_t>& FlagsDialog() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<PageControl> controls;
        controls.push_back({BS_GROUPBOX, 7, 4, 108, 130, kNoId, u"Button", u"Flags"});
        int y = 16;
        for (const FlagBox& box : kFlagBoxes) {
            // Ten boxes in steps of 11 start at y 16 to 115, and the last ends at 125, inside the
            // frame that ends at 134. An eleventh would run from 126 to 136, past the frame.
            controls.push_back({BS_AUTOCHECKBOX | WS_TABSTOP, 13, y, 98, 10, box.id, u"Button", box.text});
            y += 11;
        }
        controls.push_back({BS_GROUPBOX, 121, 4, 114, 130, kNoId, u"Button", u"Info"});
        controls.push_back(
            {ES_MULTILINE | ES_READONLY | WS_BORDER, 127, 16, 102, 34, kInfoEdit, u"Edit", u""});
        // Unlike BS_AUTOCHECKBOX, BS_CHECKBOX does not change its own mark on a click, so these
        // two keep showing the stream's state.
        controls.push_back({BS_CHECKBOX, 127, 56, 90, 10, kBroadcastBox, u"Button", u"Broadcast"});
        controls.push_back({BS_CHECKBOX, 127, 68, 90, 10, kSelfEncodedBox, u"Button", u"SelfEnc"});
        controls.push_back({SS_LEFT, 127, 86, 50, 8, kNoId, u"Static", u"NTSC/PAL"});
        controls.push_back({kShown, 179, 84, 50, 12, kSystemEdit, u"Edit", u""});
        controls.push_back({SS_LEFT, 127, 102, 50, 8, kNoId, u"Static", u"Rec Mode"});
        controls.push_back({kShown, 179, 100, 50, 12, kRecModeEdit, u"Edit", u""});
        controls.push_back({SS_LEFT, 127, 118, 50, 8, kNoId, u"Static", u"Play Mode"});
        controls.push_back({kShown, 179, 116, 50, 12, kPlayModeEdit, u"Edit", u""});
        return BuildDialogTemplate(WS_CHILD | DS_CONTROL, 242, 140, kFace, kPoints, controls);
    }();
    return bytes;
}

// Modes 1 to 4 and those above 7 have no name here and come out as "Unknown".
const char* PlayModeText(uint8_t mode) {
    switch (mode) {
    case 0:
        return "Normal";
    case 5:
        return "Slow";
    case 6:
        return "Pause";
    case 7:
        return "Search";
    default:
        return "Unknown";
    }
}

// Holds two kinds of data: m_flags is edited and written on Apply, while m_stream is a snapshot
// taken on connection that is drawn but not sent back. The snapshot does not follow the stream
// while the page is open.
class CTsDemuxPropertyPage final : public CSplitterPage {
public:
    explicit CTsDemuxPropertyPage(IUnknown* outer)
        : CSplitterPage(u"CTsDemuxPropertyPage", outer, FlagsDialog(), u"Property") {}

private:
    void ReadCopy() override {
        // Both members are cleared first, so a getter that fails without storing anything leaves
        // zeros and not the values of an earlier connection.
        m_flags = 0;
        m_stream = MPEG2TSStreamInfo{};
        m_splitter->GetNotifyFlags(&m_flags);
        m_splitter->GetStreamInfo(&m_stream);
    }
    HRESULT WriteCopy() override { return m_splitter->SetNotifyFlags(m_flags); }
    void Fill() override {
        for (const FlagBox& box : kFlagBoxes) {
            Check(m_window, box.id, (m_flags & box.bit) != 0);
        }
        // A multi-line edit control breaks lines at \r\n, not at \n alone.
        char info[96];
        std::snprintf(info, sizeof info, "PMT: 0x%x\r\nVideo: 0x%x\r\nAudio: 0x%x", unsigned{m_stream.pmtPid},
                      unsigned{m_stream.videoPid}, unsigned{m_stream.audioPid});
        SetText(m_window, kInfoEdit, info);
        Check(m_window, kBroadcastBox, m_stream.broadcast != 0);
        Check(m_window, kSelfEncodedBox, m_stream.selfEncoded != 0);
        // The last three values are shown only for a self-encoded stream. Otherwise their boxes
        // are blank, so that a plain zero is not taken for NTSC, SP or Normal.
        const bool own = m_stream.selfEncoded != 0;
        SetText(m_window, kSystemEdit, own ? (m_stream.videoSystem != 0 ? "PAL" : "NTSC") : "");
        SetText(m_window, kRecModeEdit, own ? (m_stream.recMode != 0 ? "LP" : "SP") : "");
        SetText(m_window, kPlayModeEdit, own ? PlayModeText(m_stream.playMode) : "");
    }
    void Command(WORD id, WORD code) override {
        if (code != BN_CLICKED) {
            return;
        }
        for (const FlagBox& box : kFlagBoxes) {
            if (box.id == id) {
                // The bit is flipped in the copy and the mark is then set from it, so the two
                // agree whatever the automatic check box has already done. Two clicks restore the
                // flag but leave the page marked as changed.
                m_flags ^= box.bit;
                Check(m_window, id, (m_flags & box.bit) != 0);
                MarkChanged();
                return;
            }
        }
    }

    DWORD m_flags = 0;
    MPEG2TSStreamInfo m_stream{};
};

// ---- the video page

constexpr WORD kProfileList = 1015;
constexpr WORD kLevelList = 1016;
constexpr WORD kWidthEdit = 1005;
constexpr WORD kHeightEdit = 1006;
constexpr WORD kBitRateEdit = 1007;
constexpr WORD kVbvEdit = 1008;
constexpr WORD kAspectList = 1020;
constexpr WORD kFrameRateList = 1019;
constexpr WORD kIntraBox = 1021;
constexpr WORD kIntraEdit = 1000;
constexpr WORD kNonIntraBox = 1022;
constexpr WORD kNonIntraEdit = 1040;

const std::vector<const char*> kProfiles = {"HP", "Special", "SNR", "MP", "SP", "???"};
const std::vector<const char*> kLevels = {"HL", "H-14", "ML", "LL", "???"};
// One item for each value from 0 to 15, so the index is the code itself and the order must not
// change.
const std::vector<const char*> kAspects = {"Forbidden",
                                           "1.0000 - VGA etc",
                                           "0.6735",
                                           "0.7031 - 16:9, 625 line",
                                           "0.7615",
                                           "0.8055",
                                           "0.8437 - 16:9, 525 line",
                                           "0.8935",
                                           "0.9375 - CCIR601, 625 line",
                                           "0.9815",
                                           "1.0255",
                                           "1.0695",
                                           "1.1250 - CCIR601, 525 line",
                                           "1.1575",
                                           "1.2015",
                                           "Reserved"};
// Also indexed by the code itself: choosing "29.97" stores 4. The repeated "Reserved" items give
// codes 9 to 15 something to select.
const std::vector<const char*> kFrameRates = {
    "Forbidden", "23.976",   "24",       "25",       "29.97",    "30",       "50",       "59.94",
    "60",        "Reserved", "Reserved", "Reserved", "Reserved", "Reserved", "Reserved", "Reserved"};

// The rows also set the tab order: Tab visits the controls that have a tab stop in the order
// listed here.
const std::vector<uint8_t>& VideoDialog() {
    static const std::vector<uint8_t> bytes = BuildDialogTemplate(
        WS_CHILD | DS_CONTROL, 242, 133, kFace, kPoints,
        {
            {BS_GROUPBOX, 7, 4, 228, 125, kNoId, u"Button", u"Video Info"},
            {SS_LEFT, 13, 18, 78, 8, kNoId, u"Static", u"Profile and Level"},
            {kList, 93, 16, 52, 100, kProfileList, u"ComboBox", u""},
            {SS_LEFT, 149, 18, 10, 8, kNoId, u"Static", u"@"},
            {kList, 161, 16, 52, 100, kLevelList, u"ComboBox", u""},
            {SS_LEFT, 13, 35, 10, 8, kNoId, u"Static", u"W"},
            {kNumber, 25, 33, 40, 12, kWidthEdit, u"Edit", u""},
            {SS_LEFT, 71, 35, 10, 8, kNoId, u"Static", u"H"},
            {kNumber, 83, 33, 40, 12, kHeightEdit, u"Edit", u""},
            {SS_LEFT, 131, 35, 20, 8, kNoId, u"Static", u"VBV"},
            {kNumber, 153, 33, 60, 12, kVbvEdit, u"Edit", u""},
            {SS_LEFT, 13, 51, 34, 8, kNoId, u"Static", u"Bit Rate"},
            {kNumber, 49, 49, 74, 12, kBitRateEdit, u"Edit", u""},
            {SS_LEFT, 13, 67, 60, 8, kNoId, u"Static", u"Aspect Ratio"},
            {kList, 75, 65, 124, 100, kAspectList, u"ComboBox", u""},
            {SS_LEFT, 13, 83, 60, 8, kNoId, u"Static", u"Frame Rate"},
            {kList, 75, 81, 60, 100, kFrameRateList, u"ComboBox", u""},
            {BS_CHECKBOX | WS_TABSTOP, 13, 98, 48, 10, kIntraBox, u"Button", u"LIQM"},
            {kNumber, 63, 97, 166, 12, kIntraEdit, u"Edit", u""},
            {BS_CHECKBOX | WS_TABSTOP, 13, 113, 48, 10, kNonIntraBox, u"Button", u"LNIQM"},
            {kNumber, 63, 112, 166, 12, kNonIntraEdit, u"Edit", u""},
        });
    return bytes;
}

// Up to 64 hexadecimal numbers separated by white space, each one byte; the missing ones are 0.
void ReadMatrix(const std::string& text, uint8_t* matrix) {
    // Clearing first lets the early return below leave the remaining entries at 0.
    std::memset(matrix, 0, 64);
    const char* at = text.c_str();
    for (int i = 0; i < 64; ++i) {
        while (*at != '\0' && std::isspace(static_cast<unsigned char>(*at)) != 0) {
            ++at;
        }
        // Ends the loop at the end of the text and at any character that is not a hexadecimal
        // digit, including a sign, which strtoul would accept. It also ensures that strtoul
        // consumes at least one character, so the loop moves on.
        if (std::isxdigit(static_cast<unsigned char>(*at)) == 0) {
            return;
        }
        char* end = nullptr;
        // Only the low eight bits are kept: "8 10 1ff" gives 0x08, 0x10 and 0xff, followed by 61
        // zeros.
        matrix[i] = static_cast<uint8_t>(std::strtoul(at, &end, 16));
        at = end;
    }
}

// 64 numbers of two digits with 63 spaces make 191 characters. That is within the 200 that Command
// reads back, so a full matrix survives being drawn and parsed again.
std::string MatrixText(const uint8_t* matrix) {
    std::string text;
    // A space, two digits and the terminating null fill this exactly.
    char hex[4];
    for (int i = 0; i < 64; ++i) {
        std::snprintf(hex, sizeof hex, i == 0 ? "%02x" : " %02x", unsigned{matrix[i]});
        text += hex;
    }
    return text;
}

class CVideoPropertyPage final : public CSplitterPage {
public:
    explicit CVideoPropertyPage(IUnknown* outer)
        : CSplitterPage(u"CVideoPropertyPage", outer, VideoDialog(), u"Video Info") {}

private:
    void ReadCopy() override {
        m_info = MPEG2TSVideoInfo{};
        m_splitter->GetVideoInfo(&m_info);
    }
    HRESULT WriteCopy() override { return m_splitter->SetVideoInfo(&m_info); }
    void Fill() override {
        FillList(m_window, kProfileList, kProfiles);
        // Profile 4 selects item 3, "MP"; 0 and values above 5 select item 5.
        Select(m_window, kProfileList, m_info.profile >= 1 && m_info.profile <= 5 ? m_info.profile - 1 : 5);
        FillList(m_window, kLevelList, kLevels);
        const int level = m_info.level;
        // Level 8 gives (8 - 4) / 2 = 2, "ML"; any code outside the four gives item 4.
        Select(m_window, kLevelList,
               level == 4 || level == 6 || level == 8 || level == 10 ? (level - 4) / 2 : 4);
        SetText(m_window, kWidthEdit, std::to_string(m_info.width));
        SetText(m_window, kHeightEdit, std::to_string(m_info.height));
        SetText(m_window, kBitRateEdit, std::to_string(m_info.bitRate));
        SetText(m_window, kVbvEdit, std::to_string(m_info.vbvBytes));
        FillList(m_window, kAspectList, kAspects);
        // A code of 16 or more has no item, so the list is left without a selection.
        Select(m_window, kAspectList, m_info.aspectRatio < kAspects.size() ? m_info.aspectRatio : -1);
        FillList(m_window, kFrameRateList, kFrameRates);
        Select(m_window, kFrameRateList,
               m_info.frameRateCode < kFrameRates.size() ? m_info.frameRateCode : -1);
        FillMatrices();
    }
    // Kept apart from Fill so that a click on either box redraws the matrices without refilling
    // the lists. A matrix whose flag is off is shown as empty text while its 64 bytes stay in
    // m_info, so turning the flag on again brings them back.
    void FillMatrices() {
        Check(m_window, kIntraBox, m_info.loadIntraMatrix != 0);
        SetText(m_window, kIntraEdit, m_info.loadIntraMatrix != 0 ? MatrixText(m_info.intraMatrix) : "");
        Check(m_window, kNonIntraBox, m_info.loadNonIntraMatrix != 0);
        SetText(m_window, kNonIntraEdit,
                m_info.loadNonIntraMatrix != 0 ? MatrixText(m_info.nonIntraMatrix) : "");
    }
    // Marks the page only when the value differs, so retyping the same number is no change. Field
    // and value must have the same type for T to be deduced, which is why callers cast.
    template <class T> void Store(T& field, T value) {
        if (field != value) {
            field = value;
            MarkChanged();
        }
    }
    // The edits and check boxes return from within the switch, so the code after it deals with the
    // lists. Each kind answers to its own notification code and ignores the others, such as focus
    // changes.
    void Command(WORD id, WORD code) override {
        switch (id) {
        case kWidthEdit:
        case kHeightEdit:
        case kBitRateEdit:
        case kVbvEdit: {
            if (code != EN_CHANGE) {
                return;
            }
            // Runs on each change of the text, not when the edit is left. Empty text or text with
            // no leading number reads as 0, so clearing the box stores 0 at once.
            const auto value =
                static_cast<uint32_t>(std::strtoul(TextOf(m_window, id, 100).c_str(), nullptr, 10));
            if (id == kWidthEdit) {
                Store(m_info.width, static_cast<uint16_t>(value));
            } else if (id == kHeightEdit) {
                Store(m_info.height, static_cast<uint16_t>(value));
            } else if (id == kBitRateEdit) {
                Store(m_info.bitRate, value);
            } else {
                Store(m_info.vbvBytes, value);
            }
            return;
        }
        case kIntraEdit:
        case kNonIntraEdit: {
            if (code != EN_CHANGE) {
                return;
            }
            uint8_t matrix[64];
            ReadMatrix(TextOf(m_window, id, 200), matrix);
            uint8_t* stored = id == kIntraEdit ? m_info.intraMatrix : m_info.nonIntraMatrix;
            // Compares the parsed bytes and not the text, so a change in spacing or letter case
            // does not mark the page.
            if (std::memcmp(matrix, stored, 64) != 0) {
                std::memcpy(stored, matrix, 64);
                MarkChanged();
            }
            return;
        }
        case kIntraBox:
        case kNonIntraBox:
            if (code == BN_CLICKED) {
                uint8_t& load = id == kIntraBox ? m_info.loadIntraMatrix : m_info.loadNonIntraMatrix;
                load = load != 0 ? 0 : 1;
                // The guard protects the stored matrix: turning the flag off empties the edit, and
                // its EN_CHANGE would otherwise be parsed as 64 zeros and written over the matrix.
                Quietly([this] { FillMatrices(); });
                MarkChanged();
            }
            return;
        default:
            break;
        }
        if (code != CBN_SELCHANGE) {
            return;
        }
        const int item = Selected(m_window, id);
        if (item < 0) {
            return;
        }
        if (id == kProfileList && item <= 4) {
            Store(m_info.profile, static_cast<uint8_t>(item + 1));
        } else if (id == kLevelList && item <= 3) {
            // The inverse of the division in Fill: item 2 becomes 4 + 2 * 2 = 8.
            Store(m_info.level, static_cast<uint8_t>(4 + 2 * item));
        } else if (id == kAspectList) {
            Store(m_info.aspectRatio, static_cast<uint8_t>(item));
        } else if (id == kFrameRateList) {
            Store(m_info.frameRateCode, static_cast<uint8_t>(item));
        }
    }

    MPEG2TSVideoInfo m_info{};
};

// ---- the audio page

constexpr WORD kLayerList = 1032;
constexpr WORD kAudioBitRateList = 1027;
constexpr WORD kSamplingList = 1028;
constexpr WORD kModeList = 1030;
constexpr WORD kModeExtList = 1031;
constexpr WORD kEmphasisList = 1036;

// A field of the four header bytes: byte `byte`, `width` bits from bit `shift` up.
struct HeaderBits {
    WORD id;
    int byte;
    int shift;
    int width;
};
// Layer() reads the first row, so the layer must stay there. Byte 0 and the upper five bits of
// byte 1 appear in neither table, so editing leaves them as they were read.
constexpr HeaderBits kAudioLists[] = {
    {kLayerList, 1, 1, 2}, {kAudioBitRateList, 2, 4, 4}, {kSamplingList, 2, 2, 2},
    {kModeList, 3, 6, 2},  {kModeExtList, 3, 4, 2},      {kEmphasisList, 3, 0, 2},
};
// Single bits, which a click flips. Each box shows the raw bit, checked for 1.
constexpr HeaderBits kAudioBoxes[] = {
    {1026, 1, 0, 1}, // Protection
    {1037, 2, 1, 1}, // Padding
    {1029, 2, 0, 1}, // Private
    {1033, 3, 3, 1}, // Copyright
    {1034, 3, 2, 1}, // Original/Copy
};

// In the order of the two-bit code, which runs against the layer numbers: 1 is Layer III and 3 is
// Layer I.
const std::vector<const char*> kLayers = {"Forbidden", "Layer III", "Layer II", "Layer I"};
const std::vector<const char*> kSamplings = {"44.1 kHz", "48 kHz", "32 kHz", "Reserved"};
const std::vector<const char*> kModes = {"Stereo", "Joint Stereo", "Dual Channel", "Single Channel"};
const std::vector<const char*> kEmphases = {"None", "50/15 us", "Reserved", "CCITT J.17"};

// Takes the layer code, not the layer number, because one bit-rate code means a different rate in
// each layer: code 12 is 224 in Layer III, 256 in Layer II and 384 in Layer I. Layer code 0 gets
// sixteen blank items, so that the code still has an item to select.
const std::vector<const char*>& BitRatesOf(int layer) {
    static const std::vector<const char*> none(16, "");
    static const std::vector<const char*> third = {"Free Format", "32",  "40",  "48",       "56",  "64",
                                                   "80",          "96",  "112", "128",      "160", "192",
                                                   "224",         "256", "320", "Forbidden"};
    static const std::vector<const char*> second = {"Free Format", "32",  "48",  "56",       "64",  "80",
                                                    "96",          "112", "128", "160",      "192", "224",
                                                    "256",         "320", "384", "Forbidden"};
    static const std::vector<const char*> first = {"Free Format", "32",  "64",  "96",       "128", "160",
                                                   "192",         "224", "256", "288",      "320", "352",
                                                   "384",         "416", "448", "Forbidden"};
    return layer == 1 ? third : layer == 2 ? second : layer == 3 ? first : none;
}

const std::vector<const char*>& ModeExtensionsOf(int layer) {
    static const std::vector<const char*> none(4, "");
    static const std::vector<const char*> third = {"I-off, MS-off", "I-on, MS-off", "I-off, MS-on",
                                                   "I-on, MS-on"};
    static const std::vector<const char*> bounds = {"Bound 4", "Bound 8", "Bound 12", "Bound 16"};
    return layer == 1 ? third : layer == 0 ? none : bounds;
}

const std::vector<uint8_t>& AudioDialog() {
    static const std::vector<uint8_t> bytes = BuildDialogTemplate(
        WS_CHILD | DS_CONTROL, 242, 133, kFace, kPoints,
        {
            {BS_GROUPBOX, 7, 4, 228, 125, kNoId, u"Button", u"Audio Info"},
            {SS_LEFT, 13, 18, 62, 8, kNoId, u"Static", u"Layer"},
            {kList, 77, 16, 78, 100, kLayerList, u"ComboBox", u""},
            {SS_LEFT, 13, 36, 62, 8, kNoId, u"Static", u"Bit Rate"},
            {kList, 77, 34, 78, 120, kAudioBitRateList, u"ComboBox", u""},
            {SS_LEFT, 13, 54, 62, 8, kNoId, u"Static", u"Sampling Freq"},
            {kList, 77, 52, 78, 100, kSamplingList, u"ComboBox", u""},
            {SS_LEFT, 13, 72, 62, 8, kNoId, u"Static", u"Mode"},
            {kList, 77, 70, 78, 100, kModeList, u"ComboBox", u""},
            {SS_LEFT, 13, 90, 62, 8, kNoId, u"Static", u"Mode Ext"},
            {kList, 77, 88, 78, 100, kModeExtList, u"ComboBox", u""},
            {SS_LEFT, 13, 108, 62, 8, kNoId, u"Static", u"Emphasis"},
            {kList, 77, 106, 78, 100, kEmphasisList, u"ComboBox", u""},
            {BS_AUTOCHECKBOX | WS_TABSTOP, 161, 18, 70, 10, 1026, u"Button", u"Protection"},
            {BS_AUTOCHECKBOX | WS_TABSTOP, 161, 34, 70, 10, 1037, u"Button", u"Padding"},
            {BS_AUTOCHECKBOX | WS_TABSTOP, 161, 50, 70, 10, 1029, u"Button", u"Private"},
            {BS_AUTOCHECKBOX | WS_TABSTOP, 161, 66, 70, 10, 1033, u"Button", u"Copyright"},
            {BS_AUTOCHECKBOX | WS_TABSTOP, 161, 82, 70, 10, 1034, u"Button", u"Original/Copy"},
        });
    return bytes;
}

// Keeps no decoded fields: the four raw header bytes are the working copy, and each control is a
// view of a few of their bits, found through the two HeaderBits tables.
class CAudioPropertyPage final : public CSplitterPage {
public:
    explicit CAudioPropertyPage(IUnknown* outer)
        : CSplitterPage(u"CAudioPropertyPage", outer, AudioDialog(), u"Audio Info") {}

private:
    // The shift binds tighter than the mask, so the field is moved down before it is cut out. In
    // FF FC C4 0C the layer is 0xFC >> 1 & 3 = 2, Layer II, and the bit-rate code is 0xC4 >> 4 =
    // 12.
    int Bits(const HeaderBits& field) const {
        return m_header[field.byte] >> field.shift & ((1 << field.width) - 1);
    }
    // Clears the field and then puts in the value, masked so that it cannot spill into its
    // neighbours. Setting layer code 3 in 0xFC uses mask 0x06 and gives 0xF8 | 0x06 = 0xFE.
    void SetBits(const HeaderBits& field, int value) {
        const int mask = ((1 << field.width) - 1) << field.shift;
        m_header[field.byte] =
            static_cast<uint8_t>((m_header[field.byte] & ~mask) | (value << field.shift & mask));
    }
    int Layer() const { return Bits(kAudioLists[0]); }

    void ReadCopy() override {
        DWORD header = 0;
        m_splitter->GetAudioHeader(&header);
        // The first header byte travels in the low byte of the DWORD, so FF FC C4 0C arrives as
        // 0x0CC4FCFF. WriteCopy must pack in the same order.
        for (int i = 0; i < 4; ++i) {
            m_header[i] = static_cast<uint8_t>(header >> (8 * i));
        }
    }
    HRESULT WriteCopy() override {
        DWORD header = 0;
        for (int i = 0; i < 4; ++i) {
            header |= DWORD{m_header[i]} << (8 * i);
        }
        return m_splitter->SetAudioHeader(&header);
    }
    // The layer comes from m_header and not from the layer list's selection, so the header must be
    // updated before the lists are refilled.
    const std::vector<const char*>& ItemsOf(WORD id) const {
        switch (id) {
        case kLayerList:
            return kLayers;
        case kAudioBitRateList:
            return BitRatesOf(Layer());
        case kSamplingList:
            return kSamplings;
        case kModeList:
            return kModes;
        case kModeExtList:
            return ModeExtensionsOf(Layer());
        default:
            return kEmphases;
        }
    }
    // Each list has an item for every value its field can hold, sixteen for four bits and four for
    // two, so the bits serve as the index with no range test.
    void Fill() override {
        for (const HeaderBits& list : kAudioLists) {
            FillList(m_window, list.id, ItemsOf(list.id));
            Select(m_window, list.id, Bits(list));
        }
        for (const HeaderBits& box : kAudioBoxes) {
            Check(m_window, box.id, Bits(box) != 0);
        }
    }
    void Command(WORD id, WORD code) override {
        for (const HeaderBits& box : kAudioBoxes) {
            if (box.id == id && code == BN_CLICKED) {
                SetBits(box, Bits(box) ^ 1);
                Check(m_window, id, Bits(box) != 0);
                MarkChanged();
                return;
            }
        }
        if (code != CBN_SELCHANGE) {
            return;
        }
        for (const HeaderBits& list : kAudioLists) {
            const int item = Selected(m_window, id);
            // Skips rows for other controls and also a choice equal to the current bits, so
            // picking the same item again does not mark the page.
            if (list.id != id || item < 0 || item == Bits(list)) {
                continue;
            }
            // Must come before Refresh, which chooses the items and their selection from the
            // header bytes.
            SetBits(list, item);
            if (id == kLayerList) {
                Refresh(); // the bit-rate and mode-extension items of the new layer, at their bits
            }
            MarkChanged();
            return;
        }
    }

    uint8_t m_header[4] = {};
};

// A failed allocation gives a null page, with E_OUTOFMEMORY in *hr if the caller passed one. On
// success *hr is left untouched, so it keeps the caller's value.
template <class Page> CUnknown* Create(IUnknown* outer, HRESULT* hr) {
    auto* page = new (std::nothrow) Page(outer);
    if (page == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return page;
}

} // namespace

// The three functions below give the server's class table plain function pointers, each fixing the
// page class that Create builds.
CUnknown* CreateFlagsPage(IUnknown* outer, HRESULT* hr) {
    return Create<CTsDemuxPropertyPage>(outer, hr);
}
CUnknown* CreateVideoPage(IUnknown* outer, HRESULT* hr) {
    return Create<CVideoPropertyPage>(outer, hr);
}
CUnknown* CreateAudioPage(IUnknown* outer, HRESULT* hr) {
    return Create<CAudioPropertyPage>(outer, hr);
}

} // namespace Velmora::TsDemux
