// The picker's colour scheme: every colour its drawn controls use, by name, from the "ColorDef" 225
// table of the current resource module, and the thickness of its replacement scroll bars.
#pragma once

#include "UiRuntime/Handles.h"
#include "os/Win32Types.h"

#include <map>
#include <string>

namespace Velmora {

class PKRColorScheme {
public:
    // The process's scheme, read from the current resource module at the first call.
    static PKRColorScheme* GetInstance();

    // Reads the table of the current resource module (the library's resource handle).
    PKRColorScheme();
    // Reads the table of `module`.
    explicit PKRColorScheme(HMODULE module);
    virtual ~PKRColorScheme();
    PKRColorScheme(const PKRColorScheme&) = delete;
    PKRColorScheme& operator=(const PKRColorScheme&) = delete;

    // The colour of exactly that name; 0 for a null or unknown name. Adds nothing.
    COLORREF GetColor(const char16_t* name) const;
    // The stored colour of `name`, entered as 0 first when absent.
    COLORREF& Entry(const std::u16string& name);
    int GetScrollBarThickness() const { return m_scrollBarThickness; }
    size_t Size() const { return m_colors.size(); }

    // Reads the table's text into the map (at most 200 non-empty lines).
    void Parse(const std::u16string& text);

private:
    void Load(HMODULE module);

    std::map<std::u16string, COLORREF> m_colors;
    int m_scrollBarThickness = 17;
};

} // namespace Velmora
