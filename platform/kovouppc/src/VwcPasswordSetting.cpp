// The password setting: header lines of restricted items, cleared before they are freed.
#include "kovouppc/VwcPasswordSetting.h"

#include "WipeText.h"
#include "kovouppc/VwcLocalPlayback.h"

#include <cstring>

namespace {

// Object id and password share one line with a space between them, so only the password may
// contain spaces. Null and empty texts are refused.
bool IsHeaderText(const char* text, bool allowSpace) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    for (const char* at = text; *at != '\0'; ++at) {
        const auto unit = static_cast<unsigned char>(*at);
        if (unit < 0x20 || unit == 0x7F || (!allowSpace && unit == ' ')) {
            return false;
        }
    }
    return true;
}

} // namespace

void VwcWipeText(std::string& text) {
    // Volatile, so that the writes are not dropped as useless just before the string is emptied.
    volatile char* bytes = text.data();
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[i] = '\0';
    }
    text.clear();
}

VwcPasswordSetting& VwcPasswordSetting::operator=(const VwcPasswordSetting& other) {
    // Without this check, assigning a setting to itself would wipe its own lines.
    if (this != &other) {
        // The old lines are wiped first, because assigning the vector would reuse or free their
        // memory without clearing it.
        Clear();
        lines_ = other.lines_;
    }
    return *this;
}

VwcPasswordSetting::~VwcPasswordSetting() {
    Clear();
}

void VwcPasswordSetting::Clear() {
    for (std::string& line : lines_) {
        VwcWipeText(line);
    }
    lines_.clear();
}

int32_t VwcPasswordSetting::AddPassword(int32_t type, const char* objectId, const char* password) {
    if (type != 0 || !IsHeaderText(objectId, false) || !IsHeaderText(password, true)) {
        return VWC_E_ARGUMENT;
    }
    std::string line = "X-Velmora-Password: ";
    line += objectId;
    line += ' ';
    line += password;
    // Stores a copy, so the local line is wiped as well. "item-7" and "s3cret" give
    // "X-Velmora-Password: item-7 s3cret".
    lines_.push_back(line);
    VwcWipeText(line);
    return VWC_OK;
}
