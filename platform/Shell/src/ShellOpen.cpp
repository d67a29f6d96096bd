// Opening files and help through the opener: $VELMORA_HELP_OPENER, else xdg-open.
#include "Shell/Shell.h"

#include "os/ChildProgram.h"
#include "os/Text.h"

#include <string>
#include <vector>

namespace Velmora {
namespace {

// Hands a file or a help topic to an external opener process and reports the outcome in Win32
// terms. Both entry points go through StartOpener, whose answer covers only the launch, not what
// the opener does afterwards. ShellExecuteW puts its outcome in the returned handle value, while
// HtmlHelpW returns a null window on every path, so its callers must read the last error.
constexpr intptr_t kShellExecuteDone = 42;

// Starts the opener on `arguments`, detached: true when it started.
bool StartOpener(std::vector<std::u16string> arguments, const char16_t* folder) {
    // Os::StartOpener reports success as zero, and a null folder is passed on as an empty string.
    return Os::StartOpener(std::move(arguments), folder ? std::u16string(folder) : std::u16string()) == 0;
}

// A null verb counts as open, but an empty one fails the length test. ASCII case is ignored, so
// "OPEN" matches.
bool IsOpenVerb(const char16_t* verb) {
    if (!verb) {
        return true;
    }
    const std::u16string text(verb);
    static constexpr char16_t kOpen[] = u"open";
    if (text.size() != 4) {
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        const char16_t unit = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<char16_t>(text[i] + 32) : text[i];
        if (unit != kOpen[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

HINSTANCE ShellExecuteW(HWND, const char16_t* verb, const char16_t* file, const char16_t*, const char16_t* folder,
                        int) {
    if (!IsOpenVerb(verb)) {
        return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(SE_ERR_NOASSOC));
    }
    if (!file || !*file || !StartOpener({file}, folder && *folder ? folder : nullptr)) {
        return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(SE_ERR_FNF));
    }
    return reinterpret_cast<HINSTANCE>(kShellExecuteDone);
}

HWND HtmlHelpW(HWND, const char16_t* file, UINT command, DWORD_PTR data) {
    switch (command) {
    case HH_INITIALIZE:
        // Here the data argument is an address to write through; for HH_HELP_CONTEXT the same
        // argument is a plain number.
        if (data) {
            *reinterpret_cast<DWORD_PTR*>(data) = 0;
        }
        SetLastError(0);
        return HWND();
    case HH_DISPLAY_TOPIC:
    case HH_HELP_CONTEXT: {
        if (!file || !*file) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return HWND();
        }
        std::vector<std::u16string> arguments{file};
        if (command == HH_HELP_CONTEXT) {
            // The context number travels as decimal text in a second argument, so 1000 becomes
            // "1000".
            arguments.push_back(Os::Utf8ToUtf16(std::to_string(static_cast<unsigned long long>(data))));
        }
        SetLastError(StartOpener(std::move(arguments), nullptr) ? 0 : ERROR_FILE_NOT_FOUND);
        return HWND();
    }
    default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return HWND();
    }
}

} // namespace Velmora
