// The library's trace of its calls.
#include "CallLog.h"

#include "Settings.h"

#include "os/Text.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace NetDevHub {

CallLog::CallLog() {
    if (const char* path = std::getenv("VELMORA_NETDEVHUB_LOG")) {
        path_ = path;
    }
}

bool CallLog::Call(std::string_view name, std::initializer_list<std::u16string_view> arguments) {
    Write(name, arguments);
    const std::u16string wideName = Velmora::Os::Utf8ToUtf16(name);
    for (const std::u16string& failing : SplitList(ReadSetting(u"Fail"))) {
        if (failing == wideName) {
            return true;
        }
    }
    return false;
}

void CallLog::Note(std::string_view name, std::initializer_list<std::u16string_view> arguments) {
    Write(name, arguments);
}

void CallLog::Write(std::string_view name, std::initializer_list<std::u16string_view> arguments) {
    if (path_.empty()) {
        return;
    }
    std::string line(name);
    const char* separator = " ";
    for (std::u16string_view argument : arguments) {
        line += separator;
        // Texts from servers may carry line breaks; the trace keeps one line per call.
        for (char unit : Velmora::Os::Utf16ToUtf8(argument)) {
            line += static_cast<unsigned char>(unit) < 0x20 ? '?' : unit;
        }
        separator = "|";
    }
    line += '\n';
    std::lock_guard lock(mutex_);
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    const ssize_t written = write(fd, line.data(), line.size());
    (void)written; // a trace line that cannot be written is lost, as the trace allows
    close(fd);
}

std::u16string NumberText(long long value) {
    return Velmora::Os::Utf8ToUtf16(std::to_string(value));
}

} // namespace NetDevHub
