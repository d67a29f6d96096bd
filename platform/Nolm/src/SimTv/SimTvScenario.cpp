// The simulated tuner's scenario file.
#include "SimTvScenario.h"

#include "ScriptFile.h"

#include "os/Text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace Velmora::SimTv {
namespace {

// Blanks go through one helper so that keys, values and list parts are all trimmed the same way.
std::string Trim(const std::string& text) {
    return NolmStandIn::TrimBlanks(text);
}

// Cuts at each separator and trims the parts, keeping empty ones: "1,,2" gives "1", "" and "2".
// Empty text gives no part at all, and a separator that ends the text adds none, so "1,2," gives
// two parts.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        parts.push_back(Trim(part));
    }
    return parts;
}

// The whole text has to be a number, because strtoll's end pointer must reach the terminator:
// "12a" gives none. Base 0 takes the radix from the prefix, so "0x10" is 16 and "010" is 8. A
// value beyond 64 bits is clamped by strtoll rather than refused.
std::optional<int64_t> Number(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 0);
    return end != nullptr && *end == '\0' ? std::optional<int64_t>(value) : std::nullopt;
}

// Groups of `size` numbers split by blanks, the groups by `separator`.
bool NumberGroups(const std::string& text, char separator, size_t size, std::vector<std::vector<int32_t>>& groups) {
    // Groups are appended as they are read, so what was already in `groups` stays, and so do the
    // groups read before a bad entry. Empty text has no entry and succeeds with nothing added;
    // callers that need exactly one group therefore check the count themselves.
    for (const std::string& entry : Split(text, separator)) {
        std::vector<int32_t> group;
        for (const std::string& part : Split(entry, ' ')) {
            // Several blanks in a row make empty parts, which are skipped: "1  2" still reads as
            // the group {1, 2}.
            const auto number = part.empty() ? std::nullopt : Number(part);
            if (!part.empty() && !number) {
                return false;
            }
            if (number) {
                group.push_back(static_cast<int32_t>(*number));
            }
        }
        // An empty entry makes a group of no numbers, so "1,,2" is refused for any size above
        // zero.
        if (group.size() != size) {
            return false;
        }
        groups.push_back(group);
    }
    return true;
}

// The tuner hardware's own keys.
bool ApplyHardware(Tuner& tuner, const std::string& key, const std::string& value) {
    // Holds the numbers of keys that are checked before they are stored; the record-list keys
    // further down let NumberGroups append straight to the tuner's own list.
    std::vector<std::vector<int32_t>> groups;
    if (key == "capabilities" || key == "extra") {
        if (!NumberGroups(value, ',', 1, groups) || groups.size() != 1) {
            return false;
        }
        (key == "extra" ? tuner.extra : tuner.capabilities) = groups[0][0];
        return true;
    }
    // The field is written before the value is judged. That does no harm, because a false result
    // makes ParseScenario drop the whole scenario, this tuner included.
    if (key == "qwire") {
        tuner.qwire = value == "yes";
        return value == "yes" || value == "no";
    }
    if (key == "standards") {
        if (!NumberGroups(value, ',', 1, groups)) {
            return false;
        }
        // Every group has exactly one number here, as NumberGroups was asked for size 1. A second
        // line of the same key adds to the list instead of replacing it.
        for (const auto& group : groups) {
            tuner.standards.push_back(group[0]);
        }
        return true;
    }
    if (key == "channels" || key == "frequencies") {
        // The one group must have two numbers for channels and three for frequencies, so the
        // stored vector is either empty (key not given) or complete. A later line replaces an
        // earlier one.
        if (!NumberGroups(value, ',', key == "channels" ? 2 : 3, groups) || groups.size() != 1) {
            return false;
        }
        (key == "channels" ? tuner.channels : tuner.frequencies) = groups[0];
        return true;
    }
    if (key == "audioin" || key == "audioout") {
        // The separator is ';' and the numbers inside a record are split by blanks: "1 2 3; 4 5 6"
        // gives two records of three. Repeated lines add records.
        return NumberGroups(value, ';', key == "audioin" ? 3 : 2, key == "audioin" ? tuner.audioIn : tuner.audioOut);
    }
    if (key == "procamp" || key == "signal") {
        return NumberGroups(value, ',', key == "signal" ? 3 : 5, key == "signal" ? tuner.signals : tuner.procAmp);
    }
    if (key == "sampling" || key == "streamtypes") {
        if (!NumberGroups(value, ',', 1, groups)) {
            return false;
        }
        for (const auto& group : groups) {
            (key == "sampling" ? tuner.sampling : tuner.streamTypes).push_back(group[0]);
        }
        return true;
    }
    if (key == "framerate") {
        if (!NumberGroups(value, ',', 1, groups) || groups.size() != 1) {
            return false;
        }
        tuner.frameRate = groups[0][0];
        return true;
    }
    if (key == "rating") {
        const auto code = Number(value);
        // The code is taken as 32 unsigned bits, then stored in a signed field through uint32_t so
        // that the bits stay the same: 0x80000001 is accepted and becomes a negative int32_t,
        // while -1 is refused.
        if (!code || *code < 0 || *code > 0xFFFFFFFF) {
            return false;
        }
        tuner.rating = static_cast<int32_t>(static_cast<uint32_t>(*code));
        return true;
    }
    if (key == "scanner") {
        // Any accepted value stores 1 or 2, so the field's initial 0 still means that the key was
        // not given.
        tuner.scanner = value == "2" ? 2 : 1;
        return value == "1" || value == "2";
    }
    return false;
}

// The section the current line belongs to. Tuner and Event are entered only together with a new
// last element in the matching list, which is what lets Apply use back() on it.
enum class Section { Top, Tuner, Event };

// Stores one "key = value" line and returns false for an unknown key or a bad value. The keys
// tested before the section are accepted anywhere in the file and act on the scenario as a whole;
// a new per-tuner key must not reuse one of their names, or it would never reach the tuner.
bool Apply(Scenario& scenario, Section section, const std::string& key, const std::string& value) {
    if (key == "fail") {
        // The names are collected in a set, so several lines add up and a repeated name counts
        // once.
        for (const std::string& call : Split(value, '|')) {
            scenario.failing.insert(call);
        }
        return true;
    }
    if (key == "log") {
        scenario.log = value;
        return true;
    }
    if (key == "clock") {
        // SECONDS after S: what the clock-adjust renderer reports once it has run S seconds.
        double seconds = 0.0;
        double after = 0.0;
        char word[8] = {};
        char rest = 0;
        // The last conversion picks up anything that follows the number, so exactly 3 means the
        // line ended there: "12.5 after 3" passes and "12.5 after 3 s" converts 4 and fails. The
        // width in %7s leaves room for the terminator in word[8]. Writing the test as !(after >=
        // 0.0) also turns away NaN, which must not reach the integer conversion below.
        if (std::sscanf(value.c_str(), "%lf %7s %lf %c", &seconds, word, &after, &rest) != 3 ||
            std::string(word) != "after" || !(after >= 0.0) || after > 86400.0) {
            return false;
        }
        // Adding 0.5 before the truncating cast rounds to the nearest millisecond: 1.2346 s is
        // 1234.6 ms and is stored as 1235.
        scenario.clock = ClockReport{seconds, static_cast<uint64_t>(after * 1000.0 + 0.5)};
        return true;
    }
    if (key == "error") {
        // HRESULT at S: the tuner source's status once it has run S seconds.
        char code[24] = {};
        char word[8] = {};
        double after = 0.0;
        char rest = 0;
        // The status is read as text and passed to Number, so both hexadecimal and decimal forms
        // work. When sscanf does not find exactly three items, the status is empty and the next
        // test refuses the line.
        const auto status = std::sscanf(value.c_str(), "%23s %7s %lf %c", code, word, &after, &rest) == 3
                                ? Number(code)
                                : std::nullopt;
        if (!status || std::string(word) != "at" || !(after >= 0.0) || after > 86400.0) {
            return false;
        }
        // Going through uint32_t keeps the low 32 bits: 0x80004005 is positive as a 64-bit number
        // and becomes the negative int32_t -2147467259 with the same bits.
        scenario.error = SourceError{static_cast<int32_t>(static_cast<uint32_t>(*status)),
                                     static_cast<uint64_t>(after * 1000.0 + 0.5)};
        return true;
    }
    if (key == "pace") {
        if (value != "on" && value != "off") {
            return false;
        }
        scenario.paced = value == "on";
        return true;
    }
    if (key == "stopdelay") {
        const auto seconds = Number(value);
        if (!seconds || *seconds < 0) {
            return false;
        }
        scenario.stopDelayMs = static_cast<uint64_t>(*seconds) * 1000u;
        return true;
    }
    // The keys of this section go to the tuner opened by the latest [tuner] line.
    if (section == Section::Tuner) {
        Tuner& tuner = scenario.tuners.back();
        if (key == "name") {
            tuner.name = Os::Utf8ToUtf16(value);
        } else if (key == "key") {
            tuner.key = Os::Utf8ToUtf16(value);
        } else if (key == "usb") {
            if (value != "yes" && value != "no") {
                return false;
            }
            tuner.usb = value == "yes";
        } else if (key == "bitrates") {
            for (const std::string& rate : Split(value, ',')) {
                const auto number = Number(rate);
                // The upper limit keeps the cast to uint32_t from losing bits; zero and negative
                // rates are refused.
                if (!number || *number <= 0 || *number > UINT32_MAX) {
                    return false;
                }
                tuner.bitRates.push_back(static_cast<uint32_t>(*number));
            }
        } else if (key == "bands") {
            for (const std::string& entry : Split(value, ',')) {
                const std::vector<std::string> parts = Split(entry, ' ');
                // Each entry needs exactly three parts, and an empty part counts, so the numbers
                // have to be parted by a single blank here.
                const auto region = parts.size() == 3 ? Number(parts[0]) : std::nullopt;
                const auto standard = parts.size() == 3 ? Number(parts[1]) : std::nullopt;
                const auto band = parts.size() == 3 ? Number(parts[2]) : std::nullopt;
                if (!region || !standard || !band) {
                    return false;
                }
                tuner.bands.push_back({static_cast<int32_t>(*region), static_cast<int32_t>(*standard),
                                       static_cast<int32_t>(*band)});
            }
        } else if (key == "supported") {
            for (const std::string& item : Split(value, ',')) {
                const auto number = Number(item);
                if (!number) {
                    return false;
                }
                tuner.supported.push_back(static_cast<int32_t>(*number));
            }
        } else if (key == "stream") {
            tuner.stream = value;
        } else if (key == "native") {
            const std::vector<std::string> size = Split(value, 'x');
            const auto width = size.size() == 2 ? Number(size[0]) : std::nullopt;
            const auto height = size.size() == 2 ? Number(size[1]) : std::nullopt;
            if (!width || !height) {
                return false;
            }
            tuner.width = static_cast<int32_t>(*width);
            tuner.height = static_cast<int32_t>(*height);
        } else {
            // Keys not matched above are tried as hardware keys; that call's false is what refuses
            // an unknown key in a tuner section.
            return ApplyHardware(tuner, key, value);
        }
        return true;
    }
    if (section == Section::Event) {
        Event& event = scenario.events.back();
        if (key == "at") {
            char* end = nullptr;
            const double seconds = std::strtod(value.c_str(), &end);
            // strtod must use up the whole value, and the empty check is needed because it would
            // otherwise leave `end` at the terminator and pass as 0.
            if (value.empty() || *end != '\0' || seconds < 0) {
                return false;
            }
            event.atMs = static_cast<uint64_t>(seconds * 1000.0 + 0.5);
            return true;
        }
        // The value is checked and nothing is stored.
        if (key == "source") {
            return value == "device";
        }
        const auto number = Number(value);
        if (!number || (key != "code" && key != "flag")) {
            return false;
        }
        (key == "code" ? event.code : event.flag) = static_cast<int32_t>(*number);
        return true;
    }
    return false;
}

} // namespace

// Reads the text line by line, remembering the section, and gives up at the first line that Apply
// refuses, so a caller gets either the whole scenario or none. Empty text is valid and gives a
// scenario with no tuner.
std::optional<Scenario> ParseScenario(const std::string& text) {
    Scenario scenario;
    Section section = Section::Top;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = Trim(line);
        // '#' starts a comment only as the first character after trimming; later in a line it
        // belongs to the value.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line == "[tuner]") {
            section = Section::Tuner;
            scenario.tuners.emplace_back();
            continue;
        }
        if (line == "[event]") {
            section = Section::Event;
            scenario.events.emplace_back();
            continue;
        }
        // The cut is at the first '=', so a value such as a file name may contain '=' itself.
        const size_t equals = line.find('=');
        if (equals == std::string::npos ||
            !Apply(scenario, section, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)))) {
            return std::nullopt;
        }
    }
    return scenario;
}

void AppendLogLine(const std::string& path, const std::string& line) {
    if (path.empty()) {
        return;
    }
    // One lock shared by every path and every caller in the process, so lines from different
    // threads are not mixed.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    // The stream is a temporary: the file is opened, written and closed within this statement, so
    // the line has been handed to the system when the call returns. Binary mode keeps '\n' as a
    // single byte on Windows. A file that cannot be opened drops the line without an error.
    std::ofstream(path, std::ios::app | std::ios::binary) << line << '\n';
}

// Nothing is cached: each call reads and parses the file again, so an edit to it takes effect at
// the next call, and two calls may see different scenarios.
Scenario CurrentScenario() {
    const std::optional<std::string> text = NolmStandIn::ReadFileOfVariable("VELMORA_SIMTV");
    return text ? ParseScenario(*text).value_or(Scenario()) : Scenario();
}

} // namespace Velmora::SimTv
