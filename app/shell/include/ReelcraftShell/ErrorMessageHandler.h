// The message a core error code shows: a string of the resource module, with the number it needs
// filled in, in the application's message box. Some codes show nothing; two change a capture setting.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Mfc/AfxWin.h"

namespace Velmora {

class CUxStageCustom;

// What a code shows; `stringId` 0 is nothing.
struct ErrorMessageChoice {
    UINT stringId = 0;
    UINT icon = MB_ICONWARNING;
    // The number the message's one placeholder takes (none for a plain message).
    enum class Number { None, Code, TitleLimit, ChapterLimit, FreeSpaceGib, Fixed495 } number = Number::None;
};

class RLQSHELL_API ErrorMessageHandler {
public:
    // Bound to the stage whose core and current page the messages read, or to none.
    explicit ErrorMessageHandler(CUxStageCustom* stage = nullptr) : m_stage(stage) {}
    virtual ~ErrorMessageHandler() = default;

    // Shows the code's message; the box's answer, or IDCANCEL when nothing was shown. `unused` is
    // not read.
    int ShowError(int code, int unused = 0);
    // The message the code shows, as ShowError would format it (empty: nothing), with its box style.
    CString MessageFor(int code, UINT* style = nullptr);

    // The choice of the table for a code, before the page and the core are asked.
    static ErrorMessageChoice Choose(int code);

private:
    int NumberFor(ErrorMessageChoice::Number number, int code);
    CString CurrentSceneName();

    CUxStageCustom* m_stage;
};

} // namespace Velmora
