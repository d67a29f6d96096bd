// GetACP: the number of the process's ANSI code page.
#include "UiRuntime/Text.h"

#include "os/DebugOutput.h"
#include "os/Text.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Velmora {

unsigned GetACP() {
    std::string name = Os::AnsiCodePage();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    // iconv's other names of the Windows code pages.
    static const struct {
        const char* name;
        unsigned number;
    } aliases[] = {{"SHIFT_JIS", 932}, {"SJIS", 932}, {"GBK", 936}, {"GB2312", 936}, {"EUC-KR", 949},
                   {"UHC", 949},       {"BIG5", 950}, {"UTF-8", 65001}, {"TIS-620", 874}};
    for (const auto& alias : aliases) {
        if (name == alias.name) {
            return alias.number;
        }
    }
    // "CP932", "WINDOWS-1252", "MS936", "IBM850": the number is the name's trailing digits.
    for (const char* prefix : {"WINDOWS-", "CP", "MS", "IBM"}) {
        std::string_view view(name);
        if (view.substr(0, std::char_traits<char>::length(prefix)) == prefix) {
            std::string_view digits = view.substr(std::char_traits<char>::length(prefix));
            if (!digits.empty() && digits.size() <= 5 &&
                std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return static_cast<unsigned>(std::stoul(std::string(digits)));
            }
        }
    }
    // A name without a Windows number: the default code page's number, and an error for whoever
    // set the name, once a process.
    static const bool told = [&name] {
        Os::WriteDebugOutput(u"GetACP: error: the code page \"" + Os::Utf8ToUtf16(name) +
                             u"\" (VELMORA_ACP) has no number; 1252 is answered");
        return true;
    }();
    (void)told;
    return 1252;
}

} // namespace Velmora
