// TPathTool: folder, name, body and extension of '/'-separated paths.
#include "TBaseU/TPathTool.h"

#include <string_view>

namespace {

std::u16string_view View(const char16_t* path) {
    return path != nullptr ? std::u16string_view(path) : std::u16string_view();
}

// The position just after the last '/', 0 when there is none.
size_t NameStart(std::u16string_view path) {
    const size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? 0 : slash + 1;
}

// The position of the extension's dot inside the name, npos when the name has none.
size_t ExtensionDot(std::u16string_view path) {
    const size_t start = NameStart(path);
    const size_t dot = path.rfind(u'.');
    if (dot == std::u16string_view::npos || dot <= start) {
        return std::u16string_view::npos;
    }
    return dot;
}

} // namespace

TString TPathTool::GetFileExt(const char16_t* path) {
    const auto text = View(path);
    const size_t dot = ExtensionDot(text);
    return dot == std::u16string_view::npos ? TString() : TString(text.substr(dot));
}

TString TPathTool::GetFilePath(const char16_t* path) {
    const auto text = View(path);
    return TString(text.substr(0, NameStart(text)));
}

TString TPathTool::GetFileName(const char16_t* path) {
    const auto text = View(path);
    return TString(text.substr(NameStart(text)));
}

TString TPathTool::GetFileBody(const char16_t* path) {
    const auto text = View(path);
    const size_t start = NameStart(text);
    const size_t dot = ExtensionDot(text);
    return TString(
        text.substr(start, dot == std::u16string_view::npos ? std::u16string_view::npos : dot - start));
}

TString TPathTool::ChangeFileExt(const char16_t* path, const char16_t* extension) {
    const auto text = View(path);
    if (text.empty()) {
        return TString();
    }
    const auto added = View(extension);
    std::u16string changed(text.substr(0, ExtensionDot(text)));
    if (!added.empty() && added.front() != u'.') {
        changed += u'.';
    }
    changed += added;
    return TString(changed);
}

TString TPathTool::AddBackslash(const char16_t* path) {
    const auto text = View(path);
    if (text.empty() || text.back() == u'/') {
        return TString(text);
    }
    return TString(std::u16string(text) + u'/');
}
