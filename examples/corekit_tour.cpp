// A tour of the foundation types: strings, formatting, the ANSI form, dates, numbers, and the log.
#include "CoreKit/LDateTime.h"
#include "CoreKit/LDateTimeSpan.h"
#include "CoreKit/LDuration.h"
#include "CoreKit/LInteger.h"
#include "CoreKit/LString.h"
#include "CoreKit/LStringArray.h"
#include "CoreKit/Log.h"
#include "os/Text.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// The UTF-8 copy lives in a local so that its buffer stays valid through printf. The text is
// passed as an argument, so a percent sign in it is printed as it stands.
void Print(const Velmora::LString& text) {
    std::string bytes = Velmora::Os::Utf16ToUtf8(text.Text());
    std::printf("%s\n", bytes.c_str());
}

} // namespace

int main() {
    using Velmora::LString;

    LString title(u"Summer holiday \u2013 Caf\u00e9 du Port");
    LString line;
    // The title has 29 code units and "Caf" starts at index 17, after "Summer holiday", a space,
    // the dash and a space. No "x" occurs, so the hexadecimal field shows what Find returns for a
    // miss.
    line.Format(u"Title \"%s\" has %d code units; \"Caf\" at %u, \"x\" at %08X", title, title.GetLength(),
                title.Find(LString(u"Caf"), 0), title.Find(LString(u"x"), 0));
    Print(line);
    // %S takes narrow text inside the UTF-16 format, where %s takes UTF-16.
    line.Format(u"In the ANSI code page it is %S", title.GetMBCSString());
    Print(line);

    Velmora::LStringArray extensions;
    for (const char16_t* extension : {u".avi", u".mpg", u".m2t"}) {
        extensions.AddString(extension);
    }
    LString list;
    // Each entry is followed by a space, so the list also ends in one.
    for (unsigned i = 0; i < extensions.GetCount(); ++i) {
        list.Append(extensions.GetString(i));
        list.Append(u" ");
    }
    line.Format(u"Movie extensions: %s", list);
    Print(line);

    Velmora::LDateTime captured(LString(u"2006/04/01 13:05:09"));
    Velmora::LDateTime burned = captured + Velmora::LDateTimeSpan(1, 2, 30, 0);
    LString capturedText;
    LString burnedText;
    captured.ToStringForProjectFile(capturedText);
    burned.ToString(burnedText);
    line.Format(u"Captured %s (day %d of the week), burned %s, %d hours later", capturedText,
                captured.GetDayOfWeek(), burnedText, (burned - captured).GetTotalHours());
    Print(line);

    Velmora::LDuration duration;
    duration.Parse(u"1:02:03.004");
    Velmora::LInteger split(7);
    // 1:02:03.004 is 3600000 + 120000 + 3000 + 4 = 3723004 ms. The cast picks the numeric
    // conversion that %lu needs.
    line.Format(u"A movie of %s (%lu ms), part %s of the capture", duration.ToString(),
                static_cast<unsigned long>(duration), split.ToFixedBeamString(3));
    Print(line);
    // The constructor rejects the text by throwing, and the handler replaces the line that is
    // logged below.
    try {
        Velmora::LInteger damaged(LString(u"007"));
    } catch (const std::invalid_argument& error) {
        line.Format(u"The text 007 is not a number here: %S", error.what());
        Print(line);
    }

    Velmora::LFILE_LOG(u"corekit_tour: %s\n", line);
    // 4700000000 does not fit in 32 bits, hence %I64d and the LL suffix.
    Velmora::LFILE_LOG(u"corekit_tour: %d extensions, %I64d bytes free of nothing\n", extensions.GetCount(),
                       4700000000LL);
    LString logPath = Velmora::GetLogFilePath();
    // An empty path means no log, which still counts as success.
    if (logPath.IsEmpty()) {
        Print(LString(u"The log is off for this run: the temporary folder is not usable."));
        return 0;
    }
    line.Format(u"Two lines were logged to %s", logPath);
    Print(line);
    return 0;
}
