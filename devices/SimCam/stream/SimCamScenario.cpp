// The scenario reader of the simulated camcorder.
#include "SimCamScenario.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace Velmora {

namespace {

// Reads the text that describes a simulated camcorder into a SimCamScenario. LoadSimCamScenario
// finds the file through an environment variable and hands its text to ParseSimCamScenario, which
// keeps track of the current section and passes each key to ApplyKey. A section header adds the
// stretch or event that the keys after it fill in, so the order of the sections is the order on
// the tape. The first bad line ends the reading with an error that names it. The SimCamFrames
// functions turn a stretch's length into frames for the code that plays the tape.
std::string Trim(const std::string& text) {
    // Carriage returns count as blanks because the file is read in binary mode, where lines ending
    // in CR LF keep their CR.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool ParseNumber(const std::string& text, long low, long high, int& value) {
    // Without this check an empty text would read as 0 and pass wherever 0 is in range.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // The whole text must be the number: "12x" stops at the x and "abc" at its first letter, and
    // both are refused. `value` is left alone on failure.
    if (*end != '\0' || number < low || number > high) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

bool ParseDate(const std::string& text, std::tm& date) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The extra %c catches text after the seconds: it would make the count 7 instead of 6.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second,
                    &tail) != 6) {
        return false;
    }
    if (year < 1995 || year > 2094 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0) {
        return false;
    }
    date = std::tm{};
    // std::tm counts years from 1900 and months from 0, so March 2004 is stored as 104 and 2.
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_min = minute;
    date.tm_sec = second;
    // timegm may rewrite the fields it is given, so it works on a copy from which only the weekday
    // and the day of the year are taken.
    std::tm normal = date;
    timegm(&normal);
    date.tm_wday = normal.tm_wday;
    date.tm_yday = normal.tm_yday;
    return true;
}

// Writes straight into the stretch, even when it then returns false. That does no harm here, as a
// refused key makes the parser give up the whole scenario.
bool ParseTimecode(const std::string& text, SimCamStretch& stretch) {
    char tail = 0;
    if (std::sscanf(text.c_str(), "%2d:%2d:%2d:%2d%c", &stretch.hours, &stretch.minutes, &stretch.seconds0,
                    &stretch.frames, &tail) != 4) {
        return false;
    }
    return stretch.hours >= 0 && stretch.hours < 24 && stretch.minutes >= 0 && stretch.minutes < 60 &&
           stretch.seconds0 >= 0 && stretch.seconds0 < 60 && stretch.frames >= 0 && stretch.frames < 30;
}

// None holds until the first header, so a key above any section is refused.
enum class Section { None, Unit, Recording, Blank, Event };

// One key of a section; false when the key or its value is not right there.
bool ApplyKey(Section section, const std::string& key, const std::string& value, SimCamScenario& scenario) {
    // Names and values are compared exactly, including case. A key given twice overwrites the
    // earlier value.
    switch (section) {
    case Section::Unit:
        if (key == "persona") {
            if (value == "DV") {
                scenario.persona = SimCamPersona::Dv;
            } else if (value == "HDV") {
                scenario.persona = SimCamPersona::Hdv;
            } else if (value == "MICROMV") {
                scenario.persona = SimCamPersona::MicroMv;
            } else {
                return false;
            }
            return true;
        }
        if (key == "system") {
            if (value != "NTSC" && value != "PAL") {
                return false;
            }
            scenario.pal = value == "PAL";
            return true;
        }
        if (key == "mode") {
            return ParseNumber(value, 1, 6, scenario.mode);
        }
        if (key == "device") {
            if (value != "vcr" && value != "camera") {
                return false;
            }
            // Sets the same field as the "mode" key, so the later of the two lines decides.
            scenario.mode = value == "vcr" ? 3 : 4;
            return true;
        }
        if (key == "label") {
            scenario.label = value;
            return true;
        }
        if (key == "tapeid") {
            // At most 16 hexadecimal digits fit in 64 bits, so the conversion below cannot throw.
            // The digit check also keeps out signs and a "0x" prefix, which stoull would accept.
            if (value.empty() || value.size() > 16 ||
                value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                return false;
            }
            scenario.tapeId = std::stoull(value, nullptr, 16);
            return true;
        }
        if (key == "received") {
            scenario.receivedPath = value;
            return !value.empty();
        }
        if (key == "cassette") {
            if (value == "yes") {
                scenario.cassette = SimCamCassette::Loaded;
            } else if (value == "no") {
                scenario.cassette = SimCamCassette::None;
            } else if (value == "cleaning") {
                scenario.cassette = SimCamCassette::Cleaning;
            } else {
                return false;
            }
            return true;
        }
        if (key == "scan") {
            if (value != "answers" && value != "silent") {
                return false;
            }
            scenario.silentScan = value == "silent";
            return true;
        }
        if (key == "statedelay") {
            // Six digits bound the delay to 999999 ms and keep stoi from overflowing.
            if (value.empty() || value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos) {
                return false;
            }
            scenario.stateDelayMs = std::stoi(value);
            return true;
        }
        if (key == "fail") {
            // A receive call the unit refuses, as a library that cannot set it.
            if (value != "Create" && value != "SetFolder" && value != "SetFileName" &&
                value != "SetSplitCondition") {
                return false;
            }
            scenario.failingCall = value;
            return true;
        }
        if (key == "log") {
            scenario.logPath = value;
            return !value.empty();
        }
        if (key == "via") {
            if (value != "avc" && value != "simcam") {
                return false;
            }
            scenario.viaAvc = value == "avc";
            return true;
        }
        if (key == "eui64") {
            // Exactly 16 digits make 8 bytes, and the first pair goes to index 0: a value
            // beginning with "0a1b" gives 0x0A, then 0x1B.
            if (value.size() != 16 ||
                value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                return false;
            }
            for (size_t i = 0; i < 8; ++i) {
                scenario.eui64[i] = static_cast<uint8_t>(std::stoul(value.substr(i * 2, 2), nullptr, 16));
            }
            return true;
        }
        if (key == "model") {
            scenario.model = value;
            return true;
        }
        return false;
    case Section::Recording:
    case Section::Blank: {
        // back() is valid because the parser enters these sections only right after adding a
        // stretch.
        SimCamStretch& stretch = scenario.tape.back();
        if (key == "seconds") {
            return ParseNumber(value, 1, 4 * 3600, stretch.seconds);
        }
        if (key == "frames") {
            int frames = 0;
            if (!ParseNumber(value, 1, 4 * 3600 * 30, frames)) {
                return false;
            }
            // Takes precedence over "seconds" when both are given, whichever comes first; see
            // SimCamFrames.
            stretch.lengthFrames = frames;
            return true;
        }
        // A blank has a length and nothing else, so the keys below are refused for it.
        if (section == Section::Blank) {
            return false;
        }
        if (key == "date") {
            stretch.hasDate = ParseDate(value, stretch.date);
            return stretch.hasDate;
        }
        if (key == "timecode") {
            return ParseTimecode(value, stretch);
        }
        if (key == "title") {
            stretch.title = value;
            return !value.empty();
        }
        return false;
    }
    case Section::Event: {
        // As with the tape, the header has already added the event that is filled in here.
        SimCamEvent& event = scenario.events.back();
        int number = 0;
        if (key == "at") {
            return ParseNumber(value, 0, 24 * 3600 * 1000L, event.atMs);
        }
        if (key == "source") {
            if (value != "device" && value != "plugin" && value != "driver") {
                return false;
            }
            // Both flags are written each time, so "device" clears what an earlier "source" line
            // set.
            event.plugin = value == "plugin";
            event.driver = value == "driver";
            return true;
        }
        if (key == "code" || key == "value") {
            // The upper bound is the largest int, since ParseNumber hands its result back as one.
            if (!ParseNumber(value, 0, 0x7FFFFFFF, number)) {
                return false;
            }
            (key == "code" ? event.code : event.value) = static_cast<uint32_t>(number);
            return true;
        }
        return false;
    }
    case Section::None:
        return false;
    }
    return false;
}

} // namespace

std::optional<SimCamScenario> ParseSimCamScenario(const std::string& text, std::string& error) {
    SimCamScenario scenario;
    Section section = Section::None;
    bool hasUnit = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<int> stretchLines; // where each stretch of the tape begins
    // Reads `number` by reference when called, so the checks after the loop can name another line
    // by changing it first.
    const auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        line = Trim(line);
        // Comments take whole lines; a # or ; further on is part of the value.
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        if (line.front() == '[') {
            if (line == "[unit]") {
                section = Section::Unit;
                hasUnit = true;
            } else if (line == "[recording]" || line == "[blank]") {
                section = line == "[blank]" ? Section::Blank : Section::Recording;
                scenario.tape.emplace_back();
                stretchLines.push_back(number);
                scenario.tape.back().blank = section == Section::Blank;
            } else if (line == "[event]") {
                section = Section::Event;
                scenario.events.emplace_back();
            } else {
                return fail("unknown section " + line);
            }
            continue;
        }
        // Splits at the first equals sign, so a value may contain more of them: "label = a=b"
        // gives "a=b".
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            return fail("expected key = value");
        }
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        if (!ApplyKey(section, key, value, scenario)) {
            return fail("bad " + key + " = " + value);
        }
    }
    if (!hasUnit) {
        ++number;
        return fail("no [unit] section");
    }
    // Checked only after all lines are read, because the length may stand anywhere in its section.
    // The error names the line of the section's header.
    for (size_t i = 0; i < scenario.tape.size(); ++i) {
        if (scenario.tape[i].seconds <= 0 && scenario.tape[i].lengthFrames <= 0) {
            number = stretchLines[i];
            return fail("a stretch of the tape without seconds or frames");
        }
    }
    return scenario;
}

std::optional<SimCamScenario> LoadSimCamScenario(std::string& error) {
    const char* path = std::getenv("VELMORA_SIMCAM");
    // An unset or empty variable is no error: the result is empty and `error` is not touched,
    // which sets this case apart from a file that cannot be read or parsed.
    if (path == nullptr || *path == '\0') {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot read ") + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto scenario = ParseSimCamScenario(text.str(), error);
    if (!scenario) {
        error = std::string(path) + ": " + error;
    }
    return scenario;
}

const char* SimCamKindName(SimCamPersona persona) {
    switch (persona) {
    case SimCamPersona::Dv:
        return "DV";
    case SimCamPersona::Hdv:
        return "HDV";
    case SimCamPersona::MicroMv:
        return "MICROMV";
    }
    // Reached only with a value outside the enumeration.
    return "DV";
}

int64_t SimCamFrames(const SimCamScenario& scenario, int seconds) {
    // 525/60 runs at 30000 / 1001 frames a second, and the 500 rounds to the nearest frame: 10 s
    // gives 300500 / 1001 = 300, and 60 s gives 1798 rather than 1800.
    return scenario.pal ? int64_t{seconds} * 25 : (int64_t{seconds} * 30000 + 500) / 1001;
}

int64_t SimCamFrames(const SimCamScenario& scenario, const SimCamStretch& stretch) {
    // A length in frames is used as it is: a stretch with seconds = 10 and frames = 5 is 5 frames
    // long.
    return stretch.lengthFrames > 0 ? stretch.lengthFrames : SimCamFrames(scenario, stretch.seconds);
}

} // namespace Velmora
