// Property sets: storing typed values, reading them back as values and texts, copying and merging.
#include "sources/PKRPropertySet.h"

#include "sources/PKRText.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace Velmora {
namespace {

// Each thread's text of GetValueAsText for values that are not strings.
thread_local std::u16string t_valueText;

// The characters of a string value, bounded by its size: a block without its NUL ends at its size.
std::u16string_view StoredChars(const void* bytes, int32_t size) {
    const auto* chars = static_cast<const char16_t*>(bytes);
    size_t count = static_cast<size_t>(size) / 2;
    size_t length = 0;
    while (length < count && chars[length] != u'\0') {
        ++length;
    }
    return std::u16string_view(chars, length);
}

bool Terminated(const void* bytes, int32_t size) {
    return size >= 2 && StoredChars(bytes, size).size() < static_cast<size_t>(size) / 2;
}

template <class T> T Read(const void* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

} // namespace

PKRPropertyValue::~PKRPropertyValue() {
    if (size > 4) {
        std::free(data.block);
    }
}

PKRPropertySet::PKRPropertySet() = default;

PKRPropertySet::PKRPropertySet(const PKRPropertySet& other) {
    CopyFrom(other);
}

PKRPropertySet& PKRPropertySet::operator=(const PKRPropertySet& other) {
    if (this != &other) {
        values_.clear();
        CopyFrom(other);
    }
    return *this;
}

PKRPropertySet::~PKRPropertySet() = default;

int PKRPropertySet::Reserved() {
    return 0;
}

bool PKRPropertySet::SetValue(int32_t id, int32_t type, int32_t size, const void* data) {
    if (size < 0 || (size > 0 && !data)) {
        return false;
    }
    auto found = values_.find(id);
    if (found != values_.end() && data == found->second->Bytes()) {
        return true;
    }
    void* block = nullptr;
    if (size > 4) {
        block = std::malloc(static_cast<size_t>(size));
        if (!block) {
            return false;
        }
        std::memcpy(block, data, static_cast<size_t>(size));
    }
    if (found == values_.end()) {
        found = values_.emplace(id, std::make_unique<PKRPropertyValue>()).first;
    }
    PKRPropertyValue& value = *found->second;
    if (value.size > 4) {
        std::free(value.data.block);
    }
    value.data = {};
    value.size = 0;
    if (block) {
        value.data.block = block;
    } else if (size > 0) {
        std::memcpy(value.data.bytes, data, static_cast<size_t>(size));
    }
    value.size = size;
    value.type = type;
    return true;
}

bool PKRPropertySet::GetValue(int32_t id, int32_t& type, int32_t& size, const void*& data) const {
    auto found = values_.find(id);
    if (found == values_.end() || !found->second->Bytes()) {
        return false;
    }
    type = found->second->type;
    size = found->second->size;
    data = found->second->Bytes();
    return true;
}

bool PKRPropertySet::SetBool(int32_t id, bool value) {
    uint8_t byte = value ? 1 : 0;
    return SetValue(id, PKRPropertyBool, 1, &byte);
}

bool PKRPropertySet::SetInt(int32_t id, int32_t value) {
    return SetValue(id, PKRPropertyInt, 4, &value);
}

bool PKRPropertySet::SetString(int32_t id, const char16_t* text) {
    std::u16string_view chars = PKRView(text);
    if (chars.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2 - 1)) {
        return false;
    }
    std::u16string stored(chars);
    return SetValue(id, PKRPropertyString, static_cast<int32_t>(2 * stored.size() + 2), stored.c_str());
}

bool PKRPropertySet::SetFileTime(int32_t id, const Os::FileTime* time) {
    return time && SetValue(id, PKRPropertyFileTime, 8, time);
}

bool PKRPropertySet::SetInt64(int32_t id, int64_t value) {
    return SetValue(id, PKRPropertyInt64, 8, &value);
}

bool PKRPropertySet::SetStringList(int32_t id, const std::vector<std::u16string>* list) {
    std::u16string block;
    if (!list) {
        block.push_back(u'\0');
    } else {
        for (const std::u16string& text : *list) {
            block += text;
            block.push_back(u'\0');
        }
        block.append(2, u'\0');
    }
    if (block.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2)) {
        return false;
    }
    return SetValue(id, PKRPropertyStringList, static_cast<int32_t>(2 * block.size()), block.data());
}

bool PKRPropertySet::GetBool(int32_t id) const {
    int32_t type = 0, size = 0;
    const void* data = nullptr;
    return GetValue(id, type, size, data) && type == PKRPropertyBool && size == 1 &&
           *static_cast<const uint8_t*>(data) != 0;
}

int32_t PKRPropertySet::GetInt(int32_t id) const {
    int32_t type = 0, size = 0;
    const void* data = nullptr;
    return GetValue(id, type, size, data) && type == PKRPropertyInt && size == 4 ? Read<int32_t>(data) : 0;
}

const Os::FileTime* PKRPropertySet::GetFileTime(int32_t id) const {
    int32_t type = 0, size = 0;
    const void* data = nullptr;
    return GetValue(id, type, size, data) && type == PKRPropertyFileTime && size == 8
               ? static_cast<const Os::FileTime*>(data)
               : nullptr;
}

int64_t PKRPropertySet::GetInt64(int32_t id) const {
    int32_t type = 0, size = 0;
    const void* data = nullptr;
    return GetValue(id, type, size, data) && type == PKRPropertyInt64 && size == 8 ? Read<int64_t>(data) : 0;
}

const char16_t* PKRPropertySet::GetValueAsText(int32_t id) const {
    int32_t type = 0, size = 0;
    const void* data = nullptr;
    if (!GetValue(id, type, size, data)) {
        return nullptr;
    }
    if ((type == PKRPropertyString || type == PKRPropertyStringList) && Terminated(data, size)) {
        return static_cast<const char16_t*>(data);
    }
    t_valueText.clear();
    if (type == PKRPropertyString || type == PKRPropertyStringList) {
        t_valueText.assign(StoredChars(data, size));
    } else if (type == PKRPropertyInt && size == 4) {
        t_valueText = PKRFormatLimited(128, u"%d", Read<int32_t>(data));
    } else if (type == PKRPropertyFloat && size == 4) {
        t_valueText = PKRFormatLimited(128, u"%lf", static_cast<double>(Read<float>(data)));
    }
    return t_valueText.c_str();
}

std::u16string PKRPropertySet::GetValueAsDisplayText(int32_t id) const {
    int32_t type = 0, size = 0;
    const void* data = nullptr;
    if (GetValue(id, type, size, data) && type == PKRPropertyInt64 && size == 8) {
        return PKRFormatLimited(128, u"%I64d", Read<int64_t>(data));
    }
    const char16_t* text = GetValueAsText(id);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::u16string PKRPropertySet::GetValueAsListingText(int32_t id) const {
    int32_t type = 0, size = 0;
    const void* data = nullptr;
    if (GetValue(id, type, size, data) && type == PKRPropertyBool) {
        return GetBool(id) ? u"1" : u"0";
    }
    if (const Os::FileTime* time = type == PKRPropertyFileTime ? GetFileTime(id) : nullptr) {
        const uint64_t units = (static_cast<uint64_t>(time->dwHighDateTime) << 32) | time->dwLowDateTime;
        return PKRFormatLimited(128, u"%I64u", units);
    }
    return GetValueAsDisplayText(id);
}

void PKRPropertySet::GetValueAsStrings(std::vector<std::u16string>* out, int32_t id) const {
    if (!out) {
        return;
    }
    out->clear();
    int32_t type = 0, size = 0;
    const void* data = nullptr;
    if (!GetValue(id, type, size, data)) {
        return;
    }
    switch (type) {
    case PKRPropertyBool:
    case PKRPropertyFileTime:
        out->emplace_back();
        break;
    case PKRPropertyInt:
        out->push_back(size == 4 ? PKRFormatLimited(128, u"%d", Read<int32_t>(data)) : std::u16string());
        break;
    case PKRPropertyFloat:
        out->push_back(size == 4 ? PKRFormatLimited(128, u"%lf", static_cast<double>(Read<float>(data)))
                                 : std::u16string());
        break;
    case PKRPropertyInt64:
        out->push_back(size == 8 ? PKRFormatLimited(128, u"%I64d", Read<int64_t>(data)) : std::u16string());
        break;
    case PKRPropertyString:
        out->emplace_back(StoredChars(data, size));
        break;
    case PKRPropertyStringList: {
        // The strings end where the two closing NULs begin.
        const auto* chars = static_cast<const char16_t*>(data);
        size_t end = size >= 4 ? static_cast<size_t>(size / 2 - 2) : 0;
        size_t units = static_cast<size_t>(size) / 2;
        for (size_t at = 0; at < end;) {
            std::u16string_view text = StoredChars(chars + at, static_cast<int32_t>(2 * (units - at)));
            out->emplace_back(text);
            at += text.size() + 1;
        }
        break;
    }
    default:
        break;
    }
}

bool PKRPropertySet::Exists(int32_t id) const {
    return values_.count(id) != 0;
}

std::vector<int32_t> PKRPropertySet::Ids() const {
    std::vector<int32_t> ids;
    ids.reserve(values_.size());
    for (const auto& entry : values_) {
        ids.push_back(entry.first);
    }
    return ids;
}

bool PKRPropertySet::Remove(int32_t id) {
    return values_.erase(id) != 0;
}

void PKRPropertySet::Assign(const PKRPropertySet& other) {
    if (this != &other) {
        CopyFrom(other);
    }
}

void PKRPropertySet::CopyFrom(const PKRPropertySet& other) {
    for (const auto& [id, value] : other.values_) {
        SetValue(id, value->type, value->size, value->Bytes());
    }
}

bool PKRIsItemClassCode(const char16_t* code) {
    std::u16string_view text = PKRView(code);
    return !text.empty() && (text == u"503" || text.back() == u'0');
}

bool PKRIsFolderClassCode(const char16_t* code) {
    std::u16string_view text = PKRView(code);
    return !text.empty() && text != u"503" && text.back() == u'3';
}

bool PKRIsClassCodeEnding4(const char16_t* code) {
    std::u16string_view text = PKRView(code);
    return !text.empty() && text.back() == u'4';
}

} // namespace Velmora
