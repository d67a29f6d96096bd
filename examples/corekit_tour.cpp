// A tour of the foundation types: strings, formatting, the ANSI form, and the log.
#include "CoreKit/LString.h"
#include "CoreKit/LStringArray.h"
#include "CoreKit/Log.h"
#include "os/Text.h"

#include <cstdio>
#include <string>

namespace {

void Print(const Velmora::LString& text) {
    std::string bytes = Velmora::Os::Utf16ToUtf8(text.Text());
    std::printf("%s\n", bytes.c_str());
}

} // namespace

int main() {
    using Velmora::LString;

    LString title(u"Summer holiday \u2013 Caf\u00e9 du Port");
    LString line;
    line.Format(u"Title \"%s\" has %d code units; \"Caf\" at %u, \"x\" at %08X", title, title.GetLength(),
                title.Find(LString(u"Caf"), 0), title.Find(LString(u"x"), 0));
    Print(line);
    line.Format(u"In the ANSI code page it is %S", title.GetMBCSString());
    Print(line);

    Velmora::LStringArray extensions;
    for (const char16_t* extension : {u".avi", u".mpg", u".m2t"}) {
        extensions.AddString(extension);
    }
    LString list;
    for (unsigned i = 0; i < extensions.GetCount(); ++i) {
        list.Append(extensions.GetString(i));
        list.Append(u" ");
    }
    line.Format(u"Movie extensions: %s", list);
    Print(line);

    Velmora::LFILE_LOG(u"corekit_tour: %s\n", line);
    Velmora::LFILE_LOG(u"corekit_tour: %d extensions, %I64d bytes free of nothing\n", extensions.GetCount(),
                       4700000000LL);
    LString logPath = Velmora::GetLogFilePath();
    if (logPath.IsEmpty()) {
        Print(LString(u"The log is off for this run: the temporary folder is not usable."));
        return 0;
    }
    line.Format(u"Two lines were logged to %s", logPath);
    Print(line);
    return 0;
}
