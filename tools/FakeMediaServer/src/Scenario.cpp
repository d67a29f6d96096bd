// Scenario files of the fake media server.
#include "Scenario.h"

#include <charconv>
#include <sstream>

namespace FakeMediaServer {
namespace {

// Turns the text of a scenario file into a Scenario, one line at a time. ParseScenario trims a
// line, then either opens a section or splits the line at its equals sign and hands key and value
// to the setter of the open section. The setters return false for a key they don't know or a value
// they refuse, and that ends the parse with the line's number and text as the error. Sections that
// may repeat append a new element to their list, and the keys after the header fill that newest
// element.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Cuts the text at each comma and trims every piece. Empty pieces are kept so that positions hold:
// "a,,b" gives "a", "" and "b". Empty text gives one empty field, not an empty list. There is no
// escape, so a field can't contain a comma.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        fields.push_back(
            Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// A position past the end and an empty field both come back as nothing, so callers needn't tell
// "left out at the end" from "left out in the middle".
std::optional<std::string> Field(const std::vector<std::string>& fields, size_t index) {
    if (index >= fields.size() || fields[index].empty()) {
        return std::nullopt;
    }
    return fields[index];
}

// Accepts the text only when the whole of it is one number in the range of the target's type.
// from_chars skips no blanks and takes no plus sign, so "+5" fails, as does "12x", where parsing
// stops before the end. In that last case the target already holds 12, so a caller must not use it
// after false.
template <class Number> bool ToInt(const std::string& text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool SetServer(Scenario& scenario, const std::string& key, const std::string& value) {
    if (key == "id") {
        scenario.id = value;
    } else if (key == "name") {
        scenario.name = value;
    } else if (key == "live") {
        scenario.live = value;
    } else if (key == "state") {
        scenario.state = value;
    } else if (key == "infos") {
        scenario.infos = value;
    } else if (key == "content") {
        return ToInt(value, scenario.content) && scenario.content >= 0 && scenario.content <= 2;
    } else if (key == "delay") {
        return ToInt(value, scenario.delayMs) && scenario.delayMs >= 0;
    } else if (key == "browse_total" || key == "browse_ahead") {
        // Both keys share one check. Negative numbers are refused, so the default of -1 stays in
        // force only while the key is absent.
        long long& number = key == "browse_total" ? scenario.browseTotal : scenario.browseAhead;
        return ToInt(value, number) && number >= 0;
    } else if (key == "browse_count") {
        return ToInt(value, scenario.browseCount) && scenario.browseCount >= 0;
    } else if (key == "kind") {
        // The number is parsed only to check it; the scenario keeps the text as written.
        int kind = 0;
        scenario.kind = value;
        return ToInt(value, kind);
    } else if (key == "first" || key == "second") {
        (key == "first" ? scenario.first : scenario.second) = value;
        return value == "0" || value == "1";
    } else if (key == "protocols") {
        scenario.protocols = SplitFields(value);
    } else if (key == "credentials") {
        // Each field is an object id, a blank and a password. The cut is at the first blank, so an
        // id can't contain one but a password can: "7 my pass" gives "7" and "my pass". An empty
        // value yields one empty field, which has no blank and is refused.
        for (const std::string& pair : SplitFields(value)) {
            const size_t blank = pair.find(' ');
            if (blank == std::string::npos || blank == 0 || blank + 1 == pair.size()) {
                return false;
            }
            scenario.credentials.emplace_back(pair.substr(0, blank), Trim(pair.substr(blank + 1)));
        }
    } else {
        return false;
    }
    return true;
}

bool SetChild(Child& child, const std::string& key, const std::string& value) {
    if (key == "type") {
        return ToInt(value, child.type);
    }
    if (key == "title") {
        child.title = value;
    } else if (key == "inputs") {
        child.inputs = SplitFields(value);
    } else if (key == "stream") {
        child.stream = value;
    } else if (key == "loop") {
        child.loop = value == "1";
        return value == "0" || value == "1";
    } else if (key == "rate") {
        // Parsed as an int, so a rate above the int range is refused even where the member's type
        // could hold it.
        int rate = 0;
        if (!ToInt(value, rate) || rate < 0) {
            return false;
        }
        child.rate = rate;
    } else if (key == "play") {
        return ToInt(value, child.play) && child.play >= 100 && child.play <= 599;
    } else if (key == "url") {
        child.url = value;
    } else if (key == "notice") {
        // An empty value still gives one notice, with empty text; leave the key out for none.
        child.notices = SplitFields(value);
    } else if (key == "res") {
        // Fields count by position, so "1000,,25" sets the bytes per second and the frame rate and
        // leaves codec and resolution out. Each further "res" line adds another resource, whereas
        // a repeated "inputs" line replaces the list.
        const std::vector<std::string> fields = SplitFields(value);
        child.resources.push_back(
            Resource{Field(fields, 0), Field(fields, 1), Field(fields, 2), Field(fields, 3)});
    } else {
        return false;
    }
    return true;
}

bool SetItem(Item& item, const std::string& key, const std::string& value) {
    if (key == "path") {
        item.path = value;
    } else if (key == "stream") {
        item.stream = value;
    } else if (key == "rate") {
        int rate = 0;
        if (!ToInt(value, rate) || rate < 0) {
            return false;
        }
        item.rate = rate;
    } else if (key == "loop") {
        item.loop = value == "1";
        return value == "0" || value == "1";
    } else if (key == "cut") {
        // Negative values are refused, so "no cut" is expressed by omitting the key; 0 is accepted
        // and means no body bytes are sent.
        int cut = 0;
        if (!ToInt(value, cut) || cut < 0) {
            return false;
        }
        item.cut = cut;
    } else if (key == "object") {
        item.object = value;
    } else if (key == "password") {
        item.password = value;
    } else {
        return false;
    }
    return true;
}

bool SetRoll(Roll& roll, const std::string& key, const std::string& value) {
    if (key == "path") {
        roll.path = value;
    } else if (key == "entries") {
        roll.entries = SplitFields(value);
    } else if (key == "complete" || key == "hang") {
        (key == "complete" ? roll.complete : roll.hang) = value == "1";
        return value == "0" || value == "1";
    } else if (key == "busy") {
        return ToInt(value, roll.busy) && roll.busy >= 0;
    } else {
        return false;
    }
    return true;
}

// Unlike the other setters, this one takes a key it doesn't know as a DIDL property. Repeating
// such a key adds another value, in file order.
bool SetObject(Object& object, const std::string& key, const std::string& value) {
    if (key == "id") {
        object.id = value;
    } else if (key == "parent") {
        object.parent = value;
    } else if (key == "type") {
        return ToInt(value, object.type);
    } else if (key == "restricted" || key == "play" || key == "download") {
        (key == "restricted" ? object.restricted
         : key == "play"     ? object.play
                             : object.download) = value == "1";
        return value == "0" || value == "1";
    } else if (key == "res") {
        // Starts a new resource whose first pair is its own value; the "res@" lines that follow
        // attach to it until the next "res".
        object.resources.push_back({{key, value}});
    } else if (key.rfind("res@", 0) == 0) {
        if (object.resources.empty()) {
            return false; // an attribute before its resource
        }
        object.resources.back().emplace_back(key, value);
    } else if (!key.empty()) {
        object.didl.emplace_back(key, value);
    } else {
        return false;
    }
    return true;
}

} // namespace

bool ParseScenario(const std::string& text, Scenario& scenario, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    enum class Section { None, Server, Child, Item, Roll, Object } section = Section::None;
    // The count advances on skipped lines too, so the number in an error matches the line in the
    // file.
    for (int number = 1; std::getline(lines, line); ++number) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        bool used = false;
        if (line == "[server]") {
            section = Section::Server;
            used = true;
        } else if (line == "[child]") {
            section = Section::Child;
            scenario.children.emplace_back();
            used = true;
        } else if (line == "[item]") {
            section = Section::Item;
            scenario.items.emplace_back();
            used = true;
        } else if (line == "[object]") {
            section = Section::Object;
            scenario.objects.emplace_back();
            used = true;
        } else if (line == "[roll]") {
            section = Section::Roll;
            scenario.rolls.emplace_back();
            used = true;
        } else if (const size_t equals = line.find('='); equals != std::string::npos) {
            // Only the first equals sign separates, so "title = a = b" has the key "title" and the
            // value "a = b".
            const std::string key = Trim(line.substr(0, equals));
            const std::string value = Trim(line.substr(equals + 1));
            // The section test must come before each back() call: a list is known to be non-empty
            // only once its header has been read. A key before the first header matches no section
            // and is refused.
            used = (section == Section::Server && SetServer(scenario, key, value)) ||
                   (section == Section::Child && SetChild(scenario.children.back(), key, value)) ||
                   (section == Section::Item && SetItem(scenario.items.back(), key, value)) ||
                   (section == Section::Roll && SetRoll(scenario.rolls.back(), key, value)) ||
                   (section == Section::Object && SetObject(scenario.objects.back(), key, value));
        }
        if (!used) {
            error = "line " + std::to_string(number) + ": " + line;
            return false;
        }
    }
    return true;
}

} // namespace FakeMediaServer
