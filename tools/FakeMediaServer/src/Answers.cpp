// The fake media server's answers, in the forms the device library reads.
#include "Answers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <vector>

namespace FakeMediaServer {
namespace {

// Turns one request into an Answer: AnswerRequest splits and decodes the target, then picks a
// reply by method, segment count and first segment. Requests under "objects" go on to
// ObjectAnswer, which serves "root" and the scenario's children by index, while "browse" goes to
// BrowseAnswer, which finds the scenario's objects by parent id. Bodies are small XML texts, and
// scenario strings pass through Escape before they enter them. Streams and notices carry no body,
// just a kind for the caller to act on. Nothing is kept between calls.
std::string Escape(const std::string& text) {
    std::string escaped;
    for (char unit : text) {
        switch (unit) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += unit;
        }
    }
    return escaped;
}

// Replaces %XX by its byte, so "a%20b" becomes "a b". A percent sign without two hex digits after
// it stays as it is, and '+' is not turned into a blank.
std::string Decode(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // The length test comes first so that the two digits are read only when they exist; the
        // casts matter because std::isxdigit is undefined for negative char values.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The path's segments, decoded, and its query's values.
void SplitTarget(const std::string& target, std::vector<std::string>& segments,
                 std::map<std::string, std::string>& query) {
    const size_t mark = target.find('?');
    const std::string path = target.substr(0, mark);
    // Starts at 1 to skip the leading slash. Splitting comes before decoding, so an encoded slash
    // (%2F) stays inside its segment. "/objects/3/inputs" gives "objects", "3", "inputs"; a
    // trailing slash adds an empty segment, which changes the counts that the callers compare.
    for (size_t start = 1; start <= path.size();) {
        const size_t slash = path.find('/', start);
        segments.push_back(
            Decode(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)));
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    if (mark == std::string::npos) {
        return;
    }
    std::string rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string pair = rest.substr(0, amp);
        const size_t equals = pair.find('=');
        // A key without '=' gets an empty value but still counts as present; a repeated key keeps
        // its last value.
        query[Decode(pair.substr(0, equals))] =
            equals == std::string::npos ? "" : Decode(pair.substr(equals + 1));
        rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
    }
}

// Keeps an absent value apart from an empty one: the first becomes a "missing" element, the second
// an empty one. Missing entries hold their place, so positions still match the resource numbers.
std::string Values(const std::string& name, const std::vector<std::optional<std::string>>& values) {
    std::string body = "<property name=\"" + Escape(name) + "\">";
    for (const std::optional<std::string>& value : values) {
        body += value ? "<value>" + Escape(*value) + "</value>" : "<value missing=\"1\"/>";
    }
    return body + "</property>";
}

std::string Protocols(const Scenario& scenario) {
    std::string body;
    for (const std::string& info : scenario.protocols) {
        body += "<protocol info=\"" + Escape(info) + "\"/>";
    }
    return body;
}

// The title is a single value; the other names give one value per resource, in resource order. An
// unknown name gives an empty list, which the caller still answers with 200 and a property without
// values.
std::vector<std::optional<std::string>> ChildValues(const Child& child, size_t index, const std::string& name,
                                                    int port) {
    std::vector<std::optional<std::string>> values;
    if (name == "dc:title") {
        values.push_back(child.title);
        return values;
    }
    for (size_t j = 0; j < child.resources.size(); ++j) {
        const Resource& resource = child.resources[j];
        if (name == "res@bitrate") {
            values.push_back(resource.bytesPerSecond);
        } else if (name == "res@av:codec") {
            values.push_back(resource.codec);
        } else if (name == "res@av:videoFrameRate") {
            values.push_back(resource.frameRate);
        } else if (name == "res@resolution") {
            values.push_back(resource.resolution);
        } else if (name == "res") {
            values.push_back(child.url ? *child.url
                                       : "http://127.0.0.1:" + std::to_string(port) + "/objects/" +
                                             std::to_string(index) + "/stream/" + std::to_string(j));
        }
    }
    return values;
}

Answer ObjectAnswer(const Scenario& scenario, const std::string& method,
                    const std::vector<std::string>& segments, std::map<std::string, std::string>& query,
                    int port) {
    // Relies on the caller having checked that there are at least two segments.
    const std::string& id = segments[1];
    const std::string what = segments.size() > 2 ? segments[2] : "";
    if (id == "root") {
        if (method == "GET" && what == "children" && segments.size() == 3) {
            std::string body = "<children>";
            for (size_t i = 0; i < scenario.children.size(); ++i) {
                body += "<object id=\"" + std::to_string(i) + "\" type=\"" +
                        std::to_string(scenario.children[i].type) + "\"/>";
            }
            return Answer{200, body + "</children>"};
        }
        if (method == "GET" && what == "properties" && segments.size() == 4) {
            std::vector<std::optional<std::string>> values;
            // The title is the one property the root has; other names get 200 with no values
            // rather than 404.
            if (segments[3] == "dc:title") {
                values.push_back(scenario.name);
            }
            return Answer{200, Values(segments[3], values)};
        }
        return Answer{404, ""};
    }
    size_t index = 0;
    try {
        // Throws for text without a leading number and for one too large; both end as 404.
        index = std::stoul(id);
    } catch (...) {
        return Answer{404, ""};
    }
    // std::stoul also takes "03", "+3" and "3x". Writing the number back and comparing lets only
    // the plain form through: "03" gives 3, then "3", which differs.
    if (index >= scenario.children.size() || std::to_string(index) != id) {
        return Answer{404, ""};
    }
    const Child& child = scenario.children[index];
    if (method == "GET" && what == "properties" && segments.size() == 4) {
        return Answer{200, Values(segments[3], ChildValues(child, index, segments[3], port))};
    }
    if (method == "GET" && what == "inputs" && segments.size() == 3) {
        std::string body = "<inputs>";
        for (const std::string& input : child.inputs) {
            body += "<input name=\"" + Escape(input) + "\"/>";
        }
        return Answer{200, body + "</inputs>"};
    }
    // These calls change nothing and just report success. "resource" and "input" need their query
    // key, but its value is not looked at.
    if (method == "POST" && segments.size() == 3 &&
        (what == "reset" || what == "prepare" || (what == "resource" && query.count("index") != 0) ||
         (what == "input" && query.count("handle") != 0))) {
        return Answer{200, "<status value=\"0\"/>"};
    }
    // The same write-back test as for the child's index: "abc" parses as 0, and "0" differs from
    // "abc", so only a plain number below the resource count matches.
    if (method == "GET" && what == "stream" && segments.size() == 4 &&
        segments[3] == std::to_string(std::strtoul(segments[3].c_str(), nullptr, 10)) &&
        std::strtoul(segments[3].c_str(), nullptr, 10) < child.resources.size()) {
        Answer answer;
        answer.kind = Answer::Kind::Stream;
        // Points into the scenario, which must therefore outlive the answer.
        answer.streamOf = &child;
        return answer;
    }
    if (method == "GET" && what == "session" && segments.size() == 3) {
        return Answer{200, "<session id=\"session-" + id + "\"/>"};
    }
    if (method == "GET" && what == "connection" && segments.size() == 3) {
        // One above the index, so child 0 gets connection 1 and no child gets 0.
        return Answer{200, "<connection id=\"" + std::to_string(index + 1) + "\"/>"};
    }
    return Answer{404, ""};
}

std::string WithServer(const std::string& text, int port) {
    std::string out = text;
    const std::string address = "http://127.0.0.1:" + std::to_string(port);
    // Goes on behind the inserted address, so replaced text is not searched again. The 8 below is
    // the length of "%SERVER%".
    for (size_t at = out.find("%SERVER%"); at != std::string::npos;
         at = out.find("%SERVER%", at + address.size())) {
        out.replace(at, 8, address);
    }
    return out;
}

// The object's properties: its DIDL lines (repeated names give several values), "@id", "@parentID"
// and "@restricted", and per resource attribute one value per resource.
std::string ObjectElement(const Object& object, int port) {
    // A vector of pairs rather than a map, so properties come out in the order in which they were
    // first added.
    std::vector<std::pair<std::string, std::vector<std::optional<std::string>>>> properties = {
        {"@id", {object.id}},
        {"@parentID", {object.parent}},
        {"@restricted", {object.restricted ? "1" : "0"}}};
    const auto add = [&](const std::string& name, size_t index, const std::string& value) {
        auto found = std::find_if(properties.begin(), properties.end(),
                                  [&](const auto& property) { return property.first == name; });
        if (found == properties.end()) {
            properties.emplace_back(name, std::vector<std::optional<std::string>>());
            // Looked up again because emplace_back may move the elements and invalidate the old
            // iterator.
            found = properties.end() - 1;
        }
        // Grows the list but never shrinks it; skipped positions stay empty and are written as
        // missing. If only resource 1 of two has an attribute, its values are a missing one and
        // then the real one. If only resource 0 has it, the list stops after one value.
        found->second.resize(std::max(found->second.size(), index + 1));
        found->second[index] = WithServer(value, port);
    };
    for (const auto& line : object.didl) {
        const auto found = std::find_if(properties.begin(), properties.end(),
                                        [&](const auto& property) { return property.first == line.first; });
        // The index is the number of values so far, so a repeated name appends instead of
        // overwriting.
        add(line.first, found == properties.end() ? 0 : found->second.size(), line.second);
    }
    for (size_t j = 0; j < object.resources.size(); ++j) {
        for (const auto& [name, value] : object.resources[j]) {
            add(name, j, value);
        }
    }
    std::string body = "<object id=\"" + Escape(object.id) + "\" type=\"" + std::to_string(object.type) +
                       "\" restricted=\"" + (object.restricted ? "1" : "0") + "\" play=\"" +
                       (object.play ? "1" : "0") + "\" download=\"" + (object.download ? "1" : "0") + "\">";
    for (const auto& [name, values] : properties) {
        body += Values(name, values);
    }
    return body + "</object>";
}

// A browse: the objects whose parent is `id`, from `start`, at most `count` (0: all).
Answer BrowseAnswer(const Scenario& scenario, const std::string& id,
                    std::map<std::string, std::string>& query, int port) {
    std::vector<const Object*> children;
    for (const Object& object : scenario.objects) {
        if (object.parent == id) {
            children.push_back(&object);
        }
    }
    // An empty result has two meanings: a known object, or "0", without children gives 200 and an
    // empty browse, while an id that no object has gives 404.
    if (children.empty() && id != "0" &&
        std::none_of(scenario.objects.begin(), scenario.objects.end(),
                     [&](const Object& object) { return object.id == id; })) {
        return Answer{404, ""};
    }
    // An absent key reads as 0, since operator[] adds an empty string; that is why the query is
    // not const.
    const size_t start = std::strtoul(query["start"].c_str(), nullptr, 10);
    size_t count = std::strtoul(query["count"].c_str(), nullptr, 10);
    count = count == 0 ? children.size() : count;
    // A scripted browseCount overrides the requested count, so a client can be given pages of
    // another size than it asked for.
    if (scenario.browseCount > 0) {
        count = static_cast<size_t>(scenario.browseCount);
    }
    // A fixed browseTotal wins over browseAhead, which wins over the real number. With browseAhead
    // 50 a browse from 20 reports 70, so the total moves on with each page.
    const long long total = scenario.browseTotal >= 0   ? scenario.browseTotal
                            : scenario.browseAhead >= 0 ? static_cast<long long>(start) + scenario.browseAhead
                                                        : static_cast<long long>(children.size());
    std::string body = "<browse total=\"" + std::to_string(total) + "\">";
    // Five children, start 3 and count 10 give items 3 and 4; a start past the end gives an empty
    // list with the total still set.
    for (size_t i = start; i < children.size() && i < start + count; ++i) {
        body += ObjectElement(*children[i], port);
    }
    return Answer{200, body + "</browse>"};
}

} // namespace

Answer AnswerRequest(const Scenario& scenario, const std::string& method, const std::string& target, int port,
                     const std::string& password) {
    std::vector<std::string> segments;
    std::map<std::string, std::string> query;
    SplitTarget(target, segments, query);
    if (method == "GET" && segments.size() == 1 && segments[0] == "description") {
        return Answer{200,
                      "<server id=\"" + Escape(scenario.id) + "\" name=\"" + Escape(scenario.name) +
                          "\" live=\"" + Escape(scenario.live) + "\" state=\"" + Escape(scenario.state) +
                          "\" infos=\"" + Escape(scenario.infos) + "\"" +
                          (scenario.kind.empty() ? "" : " kind=\"" + Escape(scenario.kind) + "\"") +
                          " first=\"" + Escape(scenario.first) + "\" second=\"" + Escape(scenario.second) +
                          "\">" + Protocols(scenario) + "</server>",
                      scenario.delayMs};
    }
    // The id "root" is the one ObjectAnswer knows; a nonzero content status leaves out id and
    // type, while the HTTP status stays 200.
    if (method == "GET" && segments.size() == 1 && segments[0] == "content") {
        const std::string body = scenario.content == 0
                                     ? "<content status=\"0\" id=\"root\" type=\"0\"/>"
                                     : "<content status=\"" + std::to_string(scenario.content) + "\"/>";
        return Answer{200, body, scenario.delayMs};
    }
    if (method == "GET" && segments.size() == 1 && segments[0] == "notices") {
        Answer answer;
        answer.kind = Answer::Kind::Notices;
        // Without "after" the default of -1 stays, which asks for no earlier notices.
        if (query.count("after") != 0) {
            answer.noticesAfter = std::strtol(query["after"].c_str(), nullptr, 10);
        }
        return answer;
    }
    if (method == "GET" && segments.size() == 2 && segments[0] == "browse") {
        return BrowseAnswer(scenario, segments[1], query, port);
    }
    // Must come before the general "objects" case, since the id here is matched against the
    // credentials and need not be a child's index.
    if (method == "POST" && segments.size() == 3 && segments[0] == "objects" && segments[2] == "password") {
        // 0 when the header names this object with one of its passwords, else 47.
        const bool accepted =
            std::any_of(scenario.credentials.begin(), scenario.credentials.end(), [&](const auto& pair) {
                // For object "7" with password "abc" the header must be exactly "7 abc". Several
                // entries may name the same object, and one match is enough.
                return pair.first == segments[1] && password == pair.first + " " + pair.second;
            });
        return Answer{200, std::string("<status value=\"") + (accepted ? "0" : "47") + "\"/>"};
    }
    if (segments.size() >= 2 && segments[0] == "objects") {
        return ObjectAnswer(scenario, method, segments, query, port);
    }
    return Answer{404, ""};
}

} // namespace FakeMediaServer
