// The fixture of the controls' tests: a headless session with the classes registered, templates
// written in memory, and a dialog procedure that logs what its controls tell it.
#pragma once

#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ControlsTest {

// A DLGTEMPLATEEX written field by field.
class Template {
public:
    // DLGTEMPLATEEX, or with `extended` false the classic DLGTEMPLATE.
    Template(Velmora::DWORD style, int x, int y, int cx, int cy, const std::u16string& caption = u"Test",
             bool extended = true)
        : m_extended(extended), m_countAt(extended ? 16 : 8) {
        // The extended header puts 2 + 2 + 4 + 4 + 4 = 16 bytes before the control count, the
        // classic one 4 + 4 = 8. m_countAt relies on this, so a field added here must move it too.
        if (extended) {
            Word(1);
            Word(0xFFFF);
            Dword(0);
            Dword(0);
            // DS_SETFONT is forced because the font fields are written below in either format;
            // without the bit a reader would take them for the start of the first control.
            Dword(style | Velmora::DS_SETFONT);
        } else {
            Dword(style | Velmora::DS_SETFONT);
            Dword(0);
        }
        Word(0); // the count, patched as controls come
        Short(x);
        Short(y);
        Short(cx);
        Short(cy);
        // Two zero words stand for no menu and the default dialog class.
        Word(0);
        Word(0);
        Text(caption);
        Word(8);
        if (extended) {
            Word(400);
            m_bytes.push_back(0);
            m_bytes.push_back(1);
        }
        Text(u"Tahoma");
    }
    // A control of a standard class (its atom 0x80..0x85) or of a class named.
    Template& Control(const std::u16string& className, Velmora::DWORD id, Velmora::DWORD style, int x, int y,
                      int cx, int cy, const std::u16string& text = u"") {
        // Each control entry starts on a DWORD boundary counted from the start of the template.
        // The padding goes in before an entry, so nothing trails the last one.
        while (m_bytes.size() % 4) {
            m_bytes.push_back(0);
        }
        // The two formats order these fields differently: extended has help id, extended style,
        // style; classic has style, extended style. The id below is a DWORD in the first and a
        // WORD in the second, so a classic id above 65535 loses its high half.
        if (m_extended) {
            Dword(0);
            Dword(0);
            Dword(style | Velmora::WS_CHILD | Velmora::WS_VISIBLE);
        } else {
            Dword(style | Velmora::WS_CHILD | Velmora::WS_VISIBLE);
            Dword(0);
        }
        Short(x);
        Short(y);
        Short(cx);
        Short(cy);
        if (m_extended) {
            Dword(id);
        } else {
            Word(static_cast<uint16_t>(id));
        }
        // The order matters: the index is added to 0x80, so "Static" at index 2 becomes atom 0x82.
        // The comparison is case sensitive, and "button" would be written out as a class name.
        const std::u16string atoms[] = {u"Button", u"Edit", u"Static", u"ListBox", u"ScrollBar", u"ComboBox"};
        bool atom = false;
        for (Velmora::WORD i = 0; i < 6; ++i) {
            if (className == atoms[i]) {
                Word(0xFFFF);
                Word(static_cast<Velmora::WORD>(0x80 + i));
                atom = true;
            }
        }
        if (!atom) {
            Text(className);
        }
        Text(text);
        // No creation data follows the control.
        Word(0);
        // Reads the little-endian count back and writes it one higher. The carry reaches the
        // second byte: 255 controls become 256, stored as 00 01.
        const uint16_t count = static_cast<uint16_t>(m_bytes[m_countAt] | (m_bytes[m_countAt + 1] << 8)) + 1;
        m_bytes[m_countAt] = static_cast<uint8_t>(count & 0xFF);
        m_bytes[m_countAt + 1] = static_cast<uint8_t>(count >> 8);
        return *this;
    }
    // Copies the bytes into DWORD storage, rounded up, so 70 bytes take 18 DWORDs with two zero
    // bytes at the end. The pointer holds until the next Get() or the end of this object, and a
    // control added later is seen only through a new Get().
    const Velmora::DLGTEMPLATE* Get() {
        m_aligned.assign((m_bytes.size() + 3) / 4, 0);
        std::memcpy(m_aligned.data(), m_bytes.data(), m_bytes.size());
        return reinterpret_cast<const Velmora::DLGTEMPLATE*>(m_aligned.data());
    }

private:
    void Word(uint16_t value) {
        m_bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    // Negative coordinates keep their two's complement form: -1 is written as 0xFFFF.
    void Short(int value) { Word(static_cast<uint16_t>(static_cast<int16_t>(value))); }
    void Dword(uint32_t value) {
        Word(static_cast<uint16_t>(value & 0xFFFF));
        Word(static_cast<uint16_t>(value >> 16));
    }
    void Text(const std::u16string& text) {
        for (char16_t unit : text) {
            Word(unit);
        }
        Word(0);
    }
    bool m_extended;
    size_t m_countAt;
    std::vector<uint8_t> m_bytes;
    std::vector<uint32_t> m_aligned;
};

// A WM_COMMAND, WM_VSCROLL or other notification a logging dialog got.
struct Note {
    Velmora::UINT message;
    Velmora::WORD id;
    Velmora::WORD code;
};

// One log is shared by every dialog in the process, which is why SetUp empties it before each
// test.
inline std::vector<Note>& Notes() {
    static std::vector<Note> notes;
    return notes;
}

// Logs WM_COMMAND and WM_VSCROLL; ends a modal dialog on IDOK, IDCANCEL and the id 10.
inline Velmora::INT_PTR LoggingProcedure(Velmora::HWND dialog, Velmora::UINT message, Velmora::WPARAM wParam,
                                         Velmora::LPARAM) {
    using namespace Velmora;
    // For the scroll messages the low word of wParam is the scroll request, not a control id, so
    // Note::id names a control only for WM_COMMAND.
    if (message == WM_COMMAND || message == WM_VSCROLL || message == WM_HSCROLL) {
        Notes().push_back(Note{message, LOWORD(wParam), HIWORD(wParam)});
        // The notification code is not looked at: whatever a control with one of these ids sends
        // ends the dialog, and the id becomes its result.
        if (message == WM_COMMAND &&
            (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == 10)) {
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    }
    // TRUE for WM_INITDIALOG leaves the first focus to the dialog manager.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The notification codes of WM_COMMAND from control `id`.
inline std::vector<Velmora::WORD> CodesFrom(Velmora::WORD id) {
    std::vector<Velmora::WORD> codes;
    for (const Note& note : Notes()) {
        if (note.message == Velmora::WM_COMMAND && note.id == id) {
            codes.push_back(note.code);
        }
    }
    return codes;
}

class ControlsFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        // The classes must be registered before a template names them.
        ASSERT_TRUE(Velmora::InitCommonControls());
        Notes().clear();
    }
    // A shown modeless dialog of the logging procedure.
    Velmora::HWND Modeless(Template& dialogTemplate) {
        Velmora::HWND dialog = Velmora::CreateDialogIndirectParamW(nullptr, dialogTemplate.Get(),
                                                                   Velmora::HWND(), LoggingProcedure, 0);
        if (dialog) {
            Velmora::ShowWindow(dialog, Velmora::SW_SHOWNORMAL);
            Velmora::UiTestSession::Pump();
        }
        // Null when creation failed, so callers assert on it. The caller also destroys the window.
        return dialog;
    }

    Velmora::UiTestSession m_session;
};

} // namespace ControlsTest
