// The hive file's text form: a REGEDIT4 export in UTF-8, read leniently and written exactly.
#include "os/RegistryHiveFile.h"

#include "RegistryTree.h"
#include "os/Text.h"

#include <cstdint>
#include <optional>

namespace Velmora::Os {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// 1 to `maxDigits` hexadecimal digits, nothing else.
std::optional<uint32_t> ParseHexNumber(std::string_view text, size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) {
        return std::nullopt;
    }
    uint32_t number = 0;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        number = (number << 4) | static_cast<uint32_t>(digit);
    }
    return number;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// A quoted text at the start of `text` (which starts with '"'); \\ and \" are escapes, any other
// backslash stands for itself. Advances `text` past the closing quote.
std::optional<std::string> ParseQuoted(std::string_view& text) {
    std::string out;
    size_t i = 1;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return out;
        }
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
            out.push_back(text[i + 1]);
            i += 2;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    text = TrimRight(TrimLeft(text));
    while (!text.empty()) {
        size_t comma = text.find(',');
        std::string_view token = TrimRight(TrimLeft(text.substr(0, comma)));
        std::optional<uint32_t> byte = ParseHexNumber(token, 2);
        if (!byte) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(*byte));
        if (comma == std::string_view::npos) {
            break;
        }
        text = TrimLeft(text.substr(comma + 1));
    }
    return bytes;
}

struct ParsedData {
    uint32_t kind = REG_NONE;
    std::vector<uint8_t> data;
};

// The part after '=': "text", dword:, hex: or hex(N):.
std::optional<ParsedData> ParseData(std::string_view text) {
    if (!text.empty() && text.front() == '"') {
        std::optional<std::string> quoted = ParseQuoted(text);
        if (!quoted || !TrimRight(text).empty()) {
            return std::nullopt;
        }
        return ParsedData{REG_SZ, StringValueBytes(Utf8ToUtf16(*quoted))};
    }
    if (StartsWithNoCase(text, "dword:")) {
        std::optional<uint32_t> number = ParseHexNumber(TrimRight(TrimLeft(text.substr(6))), 8);
        if (!number) {
            return std::nullopt;
        }
        std::vector<uint8_t> bytes(4);
        for (size_t i = 0; i < 4; ++i) {
            bytes[i] = static_cast<uint8_t>(*number >> (8 * i));
        }
        return ParsedData{REG_DWORD, std::move(bytes)};
    }
    uint32_t kind = REG_BINARY;
    if (StartsWithNoCase(text, "hex:")) {
        text.remove_prefix(4);
    } else if (StartsWithNoCase(text, "hex(")) {
        size_t close = text.find("):");
        std::optional<uint32_t> number =
            close == std::string_view::npos ? std::nullopt : ParseHexNumber(text.substr(4, close - 4), 8);
        if (!number) {
            return std::nullopt;
        }
        kind = *number;
        text.remove_prefix(close + 2);
    } else {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = ParseHexBytes(text);
    if (!bytes) {
        return std::nullopt;
    }
    return ParsedData{kind, std::move(*bytes)};
}

void ParseValueLine(std::string_view line, RegistryHiveKey& key) {
    std::u16string name;
    if (line.front() == '@') {
        line.remove_prefix(1);
    } else {
        std::optional<std::string> quoted = ParseQuoted(line);
        if (!quoted) {
            return;
        }
        name = Utf8ToUtf16(*quoted);
    }
    line = TrimLeft(line);
    if (line.empty() || line.front() != '=') {
        return;
    }
    std::optional<ParsedData> data = ParseData(TrimLeft(line.substr(1)));
    if (data) {
        PutValue(key, name, data->kind, std::move(data->data));
    }
}

// The key named by a "[path]" line, or nullptr when the line names none.
RegistryHiveKey* ParseKeyLine(std::string_view line, RegistryHiveKey& root) {
    if (line.size() < 2 || line.back() != ']') {
        return nullptr;
    }
    std::u16string path = Utf8ToUtf16(line.substr(1, line.size() - 2));
    std::vector<std::u16string_view> parts = SplitKeyPath(path);
    if (parts.empty()) {
        return nullptr;
    }
    RegistryHiveKey* key = &root;
    for (std::u16string_view part : parts) {
        key = &FindOrAddSubKey(*key, part);
    }
    return key;
}

bool IsValueLine(std::string_view line) {
    return !line.empty() && (line.front() == '"' || line.front() == '@');
}

std::string_view TakeLine(std::string_view& text) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return TrimRight(TrimLeft(line));
}

// The next logical line: a value line whose end is '\' continues on the next line, unless that line
// starts a key or value of its own (a damaged file must not swallow the next key).
std::string NextLogicalLine(std::string_view& text) {
    std::string logical(TakeLine(text));
    while (IsValueLine(logical) && logical.back() == '\\' && !text.empty()) {
        std::string_view rest = text;
        std::string_view next = TakeLine(rest);
        if (IsValueLine(next) || (!next.empty() && next.front() == '[')) {
            break;
        }
        logical.pop_back();
        logical.append(next);
        text = rest;
    }
    return logical;
}

std::string Escaped(std::u16string_view text) {
    std::string out;
    for (char c : Utf16ToUtf8(text)) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

bool IsLoneSurrogateAt(std::u16string_view text, size_t i) {
    char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        return i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return i == 0 || text[i - 1] < 0xD800 || text[i - 1] > 0xDBFF;
    }
    return false;
}

// Text that a line of the file holds exactly: no line breaks, no NUL, no unpaired surrogate.
bool IsLineText(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (unit == 0 || unit == u'\n' || unit == u'\r' || IsLoneSurrogateAt(text, i)) {
            return false;
        }
    }
    return true;
}

// The text of a REG_SZ value when it can be written as a quoted string and read back to the same bytes.
std::optional<std::u16string> QuotableText(const std::vector<uint8_t>& data) {
    if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 1] != 0 || data[data.size() - 2] != 0) {
        return std::nullopt;
    }
    std::u16string text;
    for (size_t i = 0; i + 2 < data.size(); i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    if (!IsLineText(text)) {
        return std::nullopt;
    }
    return text;
}

const char kHexDigits[] = "0123456789abcdef";

std::string HexBytes(const std::vector<uint8_t>& data) {
    std::string out;
    for (size_t i = 0; i < data.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
        }
        out.push_back(kHexDigits[data[i] >> 4]);
        out.push_back(kHexDigits[data[i] & 0xF]);
    }
    return out;
}

std::string KindPrefix(uint32_t kind) {
    if (kind == REG_BINARY) {
        return "hex:";
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), kHexDigits[kind & 0xF]);
        kind >>= 4;
    } while (kind != 0);
    return "hex(" + digits + "):";
}

std::string ValueLine(const RegistryValue& value) {
    std::string line = value.name.empty() ? "@" : "\"" + Escaped(value.name) + "\"";
    line.push_back('=');
    if (value.kind == REG_SZ) {
        if (std::optional<std::u16string> text = QuotableText(value.data)) {
            return line + "\"" + Escaped(*text) + "\"\n";
        }
    }
    if (value.kind == REG_DWORD && value.data.size() == 4) {
        line += "dword:";
        for (size_t i = 4; i-- > 0;) {
            line.push_back(kHexDigits[value.data[i] >> 4]);
            line.push_back(kHexDigits[value.data[i] & 0xF]);
        }
        return line + "\n";
    }
    return line + KindPrefix(value.kind) + HexBytes(value.data) + "\n";
}

void WriteKey(const RegistryHiveKey& key, const std::string& path, std::string& out) {
    out += "\n[" + path + "]\n";
    for (const RegistryValue& value : key.values) {
        out += ValueLine(value);
    }
    for (const RegistryHiveKey& sub : key.subKeys) {
        WriteKey(sub, path + "\\" + Utf16ToUtf8(sub.name), out);
    }
}

bool HasControlOrLoneSurrogate(std::u16string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] < 0x20 || name[i] == 0x7F || IsLoneSurrogateAt(name, i)) {
            return true;
        }
    }
    return false;
}

} // namespace

RegistryHiveKey ParseRegistryHive(std::string_view text) {
    RegistryHiveKey root;
    if (text.substr(0, kBom.size()) == kBom) {
        text.remove_prefix(kBom.size());
    }
    RegistryHiveKey* current = nullptr;
    while (!text.empty()) {
        std::string line = NextLogicalLine(text);
        if (line.empty() || line.front() == ';' || line == kHeader) {
            continue;
        }
        if (line.front() == '[') {
            current = ParseKeyLine(line, root);
            continue;
        }
        if (current && (line.front() == '"' || line.front() == '@')) {
            ParseValueLine(line, *current);
        }
    }
    return root;
}

std::string WriteRegistryHive(const RegistryHiveKey& root) {
    std::string out(kHeader);
    out.push_back('\n');
    for (const RegistryHiveKey& sub : root.subKeys) {
        WriteKey(sub, Utf16ToUtf8(sub.name), out);
    }
    return out;
}

bool IsValidRegistryKeyName(std::u16string_view name) {
    return !name.empty() && name.find(u'\\') == std::u16string_view::npos && !HasControlOrLoneSurrogate(name);
}

bool IsValidRegistryValueName(std::u16string_view name) {
    return !HasControlOrLoneSurrogate(name);
}

} // namespace Velmora::Os
