// The recording-schedule probe over libxml2: no network, no entity substitution, no DTD.
#include "MceTimerProbe.h"

#include "CoreKit/Exceptions.h"
#include "os/Path.h"
#include "os/TempFolder.h"
#include "os/Text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <new>

namespace Velmora {
namespace {

// Turns the media centre's schedule file into a list of active recordings and answers whether one
// of them collides with a recording that starts now. The constructor loads the file once through
// Load, which builds an item from each schedule element and skips those that don't parse.
// CheckRecSchedule then passes the current time to CheckAt, which compares it with the stored UTC
// seconds. A file that can't be read leaves loaded_ false, and the answer is then 0.
bool ParseDecimal(std::string_view text, bool allowSign, int64_t& value) {
    bool negative = false;
    if (allowSign && !text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Ten digits are at most 9999999999, so the sum below can't overflow 64 bits. The sign is
    // already removed and doesn't count.
    if (text.empty() || text.size() > 10) {
        return false;
    }
    int64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        result = result * 10 + (c - '0');
    }
    value = negative ? -result : result;
    return true;
}

// Copies the value into the caller's holder, because libxml2's own string must be freed here. The
// returned pointer is valid while the holder lives unchanged; null means that the attribute is
// absent.
const char* Attribute(xmlNode* node, const char* name, std::string& holder) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) {
        return nullptr;
    }
    holder = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return holder.c_str();
}

// The type is tested first because whitespace between elements also appears as sibling nodes.
bool IsElement(xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

} // namespace

bool ParseScheduleTime(std::string_view text, int64_t& seconds) {
    if (text.size() < 19) {
        return false;
    }
    int64_t fields[6];
    // Offset and length of each number in a layout like yyyy-mm-ddThh:mm:ss, 19 characters long.
    // Text after that is not read.
    const size_t positions[6][2] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    for (int i = 0; i < 6; ++i) {
        if (!ParseDecimal(text.substr(positions[i][0], positions[i][1]), false, fields[i])) {
            return false;
        }
    }
    std::tm calendar{};
    // tm counts years from 1900 and months from 0, so month 3 is stored as 2.
    calendar.tm_year = static_cast<int>(fields[0] - 1900);
    calendar.tm_mon = static_cast<int>(fields[1] - 1);
    calendar.tm_mday = static_cast<int>(fields[2]);
    calendar.tm_hour = static_cast<int>(fields[3]);
    calendar.tm_min = static_cast<int>(fields[4]);
    calendar.tm_sec = static_cast<int>(fields[5]);
    calendar.tm_isdst = 0;
    // timegm takes the fields as UTC, whatever the process's time zone, so the result can be
    // compared with std::time.
    seconds = static_cast<int64_t>(timegm(&calendar));
    return true;
}

MceRecScheduleItem::MceRecScheduleItem(const char* title, const char* startTime, const char* endTime,
                                       const char* state) {
    int64_t stateValue = 0;
    // The null checks must come first, since building a string_view from null is undefined. Ten
    // digits can exceed 32 bits, as 3000000000 does, so the range is checked before the cast
    // below.
    if (!title || !startTime || !endTime || !state || !ParseScheduleTime(startTime, start_) ||
        !ParseScheduleTime(endTime, end_) || !ParseDecimal(state, true, stateValue) ||
        stateValue < INT32_MIN || stateValue > INT32_MAX) {
        throw InstantiationException("");
    }
    title_ = LString(Os::Utf8ToUtf16(title).c_str());
    state_ = static_cast<int32_t>(stateValue);
}

std::string ScheduleFilePath() {
    std::u16string folder;
    // An empty path makes the constructor skip Load.
    if (!Os::GetCommonAppDataFolder(folder)) {
        return {};
    }
    return Os::ToNativePath(folder + u"/Microsoft/eHome/Recording/Recordings.xml");
}

MceTimerProbe::MceTimerProbe(const std::string& path) {
    loaded_ = !path.empty() && Load(path);
}

bool MceTimerProbe::Load(const std::string& path) {
    // The smart pointer frees the whole tree on each way out, early returns included.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> document(
        xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!document) {
        return false;
    }
    xmlNode* root = xmlDocGetRootElement(document.get());
    if (!root) {
        return false;
    }
    for (xmlNode* group = root->children; group; group = group->next) {
        if (!IsElement(group, "RecordingScheduleItems")) {
            continue; // "RecordingRequests" and everything else
        }
        for (xmlNode* node = group->children; node; node = node->next) {
            if (!IsElement(node, "RecordingScheduleItem")) {
                continue;
            }
            // One holder per attribute: the constructor receives pointers into all four at once,
            // so a shared one would be overwritten.
            std::string title, start, end, state;
            try {
                MceRecScheduleItem item(Attribute(node, "Title", title), Attribute(node, "StartTime", start),
                                        Attribute(node, "EndTime", end), Attribute(node, "State", state));
                if (item.IsActive()) {
                    items_.push_back(std::move(item));
                }
            } catch (const InstantiationException&) {
                // a malformed entry is skipped
            }
        }
    }
    return true;
}

int32_t MceTimerProbe::CheckRecSchedule(int32_t minutes) {
    return CheckAt(static_cast<int64_t>(std::time(nullptr)), minutes);
}

// Takes the time as a parameter, so an answer can be computed for any moment without the system
// clock.
int32_t MceTimerProbe::CheckAt(int64_t now, int32_t minutes) const {
    if (!loaded_ || minutes == 0) {
        return 0;
    }
    // The last second inside the recording: with now 1000 and 60 minutes it is 4599, so an item
    // starting at 4600 doesn't collide. Widening before the multiplication avoids 32-bit overflow.
    const int64_t windowEnd = now + static_cast<int64_t>(minutes) * 60 - 1;
    // Running items are looked for in a full pass of their own, so 1 wins over 3 whatever the
    // order in the file. Both ends count as running.
    for (const auto& item : items_) {
        if (item.IsActive() && item.Start() <= now && now <= item.End()) {
            return 1;
        }
    }
    for (const auto& item : items_) {
        if (item.IsActive() && now <= item.Start() && item.Start() <= windowEnd) {
            return 3;
        }
    }
    return 0;
}

ILMceTimerProbe* CreareMceTimerProbe() {
    try {
        return new MceTimerProbe(ScheduleFilePath());
    } catch (...) {
        return nullptr;
    }
}

} // namespace Velmora
