// Resource keys from texts and from the callers' arguments.
#include "ResourceKey.h"

#include "os/ResourceNames.h"

namespace Velmora::ResourcesDetail {

namespace {

// A decimal 1 to 65535 without leading zeros.
bool ParseId(std::u16string_view text, WORD& id) {
    // Five digits at most keep `value` below 100000, so it cannot overflow. The test for a leading
    // 0 also refuses "0" itself.
    if (text.empty() || text.size() > 5 || text[0] == u'0') {
        return false;
    }
    uint32_t value = 0;
    for (const char16_t unit : text) {
        if (unit < u'0' || unit > u'9') {
            return false;
        }
        value = value * 10 + static_cast<uint32_t>(unit - u'0');
    }
    if (value > 0xFFFF) {
        return false;
    }
    id = static_cast<WORD>(value);
    return true;
}

bool Key(std::u16string_view text, bool plainNumbers, ResourceKey& key) {
    if (text.empty()) {
        return false;
    }
    key = ResourceKey{};
    if (text[0] == u'#') {
        // No fallback to a name here: "#12x" fails as a whole.
        return ParseId(text.substr(1), key.id);
    }
    // ParseId leaves the id at 0 when it fails, so a text such as "70000" goes on as a clean name
    // key. With `plainNumbers` off, "101" becomes a name too and does not match the number 101.
    if (plainNumbers && ParseId(text, key.id)) {
        return true;
    }
    key.name.assign(text);
    // Keys compare unit by unit, so this folding is what makes "Main" and "MAIN" one name. Letters
    // outside ASCII must match exactly.
    for (char16_t& unit : key.name) {
        if (unit >= u'a' && unit <= u'z') {
            unit = static_cast<char16_t>(unit - u'a' + u'A');
        }
    }
    return true;
}

} // namespace

bool KeyFromText(std::u16string_view text, ResourceKey& key) {
    return Key(text, true, key);
}

bool KeyFromArgument(const char16_t* argument, ResourceKey& key) {
    if (argument == nullptr) {
        return false;
    }
    // Must come before any reading of the text: such an argument is a number in pointer form, not
    // an address.
    if (IS_INTRESOURCE(argument)) {
        key = ResourceKey{RESOURCE_ID(argument), {}};
        return key.id != 0;
    }
    return Key(argument, false, key);
}

} // namespace Velmora::ResourcesDetail
