// The library's trace of its calls, and the calls its settings tell to fail.
#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

namespace NetDevHub {

// One line per call into the library and per callback out of it, "Name arg|arg|...", appended to the
// file that VELMORA_NETDEVHUB_LOG named when the log was made (no file: no trace). Any thread.
class CallLog {
public:
    CallLog();

    // Traces the call and answers true when the value "Fail" of the settings names it (names with ';'
    // between): the call then answers VC_REFUSED without doing anything.
    bool Call(std::string_view name, std::initializer_list<std::u16string_view> arguments);
    // Traces what the library does of its own accord (a callback, a discovery step).
    void Note(std::string_view name, std::initializer_list<std::u16string_view> arguments);

private:
    void Write(std::string_view name, std::initializer_list<std::u16string_view> arguments);

    std::string path_;
    std::mutex mutex_;
};

// A number as text, for the trace.
std::u16string NumberText(long long value);

} // namespace NetDevHub
