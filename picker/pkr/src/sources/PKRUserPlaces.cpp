#include "sources/PKRUserPlaces.h"

#include "os/DriveMap.h"
#include "os/Text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Velmora {
namespace {

bool PlaceIsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string PlaceWithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string PlaceLastComponent(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string PlaceReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) {
        text << in.rdbuf();
    }
    return text.str();
}

// The value of a shell-quoted assignment's right side: "..." with backslash escapes; empty when the
// text is not of that form.
bool PlaceUnquote(const std::string& value, std::string& out) {
    out.clear();
    if (value.size() < 2 || value.front() != '"') {
        return false;
    }
    for (size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            out += value[++i];
        } else if (c == '"') {
            return true;
        } else {
            out += c;
        }
    }
    return false; // no closing quote
}

std::string PlaceTrim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A mount table's field with its octal escapes ("\040" for a space) read.
std::string PlaceUnescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + static_cast<long>(i) + 1, field.begin() + static_cast<long>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

} // namespace

std::string PKRHomeFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        return {};
    }
    return PlaceWithoutTrailingSlashes(home);
}

std::string PKRUserDirFromText(const std::string& text, const std::string& key, const std::string& home) {
    const std::string name = "XDG_" + key + "_DIR";
    std::string found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = PlaceTrim(line);
        if (line.empty() || line[0] == '#' || line.compare(0, name.size(), name) != 0 ||
            line.size() <= name.size() || line[name.size()] != '=') {
            continue;
        }
        std::string value;
        if (!PlaceUnquote(PlaceTrim(line.substr(name.size() + 1)), value)) {
            continue;
        }
        std::string path;
        if (value == "$HOME" || value.compare(0, 6, "$HOME/") == 0) {
            if (home.empty()) {
                continue;
            }
            path = home + value.substr(5);
        } else if (!value.empty() && value[0] == '/') {
            path = value;
        } else {
            continue;
        }
        found = PlaceWithoutTrailingSlashes(path);
    }
    if (found.find("/..") != std::string::npos || found.find("/./") != std::string::npos) {
        return {};
    }
    return found == PlaceWithoutTrailingSlashes(home) ? std::string() : found;
}

std::vector<std::string> PKRMediaMountsFromTable(const std::string& table) {
    std::vector<std::string> mounts;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device;
        std::string mountPoint;
        if (!(fields >> device >> mountPoint)) {
            continue;
        }
        mountPoint = PlaceWithoutTrailingSlashes(PlaceUnescape(mountPoint));
        const bool below =
            mountPoint.compare(0, 7, "/media/") == 0 || mountPoint.compare(0, 11, "/run/media/") == 0;
        if (below && mountPoint.find("/..") == std::string::npos &&
            std::find(mounts.begin(), mounts.end(), mountPoint) == mounts.end()) {
            mounts.push_back(mountPoint);
        }
    }
    return mounts;
}

std::vector<PKRUserPlace> PKRListUserPlaces(const std::string& home, const std::string& configHome,
                                            const std::string& mountTable) {
    std::vector<PKRUserPlace> places;
    auto listed = [&](const std::string& path) {
        return std::any_of(places.begin(), places.end(),
                           [&](const PKRUserPlace& p) { return p.path == path; });
    };
    auto add = [&](PKRUserPlace::Kind kind, const std::u16string& name, const std::string& path) {
        if (PlaceIsFolder(path) && !listed(path)) {
            places.push_back(PKRUserPlace{kind, name, path});
        }
    };
    const std::string homeFolder = PlaceWithoutTrailingSlashes(home);
    if (!homeFolder.empty() && homeFolder != "/") {
        add(PKRUserPlace::Kind::Home, u"Home", homeFolder);
        const std::string userDirs =
            configHome.empty() ? std::string() : PlaceReadText(configHome + "/user-dirs.dirs");
        const std::pair<const char*, const char*> folders[] = {{"VIDEOS", "Videos"},
                                                               {"PICTURES", "Pictures"},
                                                               {"DESKTOP", "Desktop"},
                                                               {"DOWNLOAD", "Downloads"}};
        for (const auto& [key, fallback] : folders) {
            std::string path = PKRUserDirFromText(userDirs, key, homeFolder);
            if (path.empty() && userDirs.find(std::string("XDG_") + key + "_DIR=") == std::string::npos) {
                path = homeFolder + "/" + fallback;
            }
            if (!path.empty() && path != "/") {
                add(PKRUserPlace::Kind::UserFolder, Os::Utf8ToUtf16(PlaceLastComponent(path)), path);
            }
        }
    }
    for (const std::string& mount : PKRMediaMountsFromTable(mountTable)) {
        add(PKRUserPlace::Kind::Volume, Os::Utf8ToUtf16(PlaceLastComponent(mount)), mount);
    }
    add(PKRUserPlace::Kind::FileSystem, u"/", "/");
    return places;
}

bool PKRResolveTypedPath(std::u16string_view typed, const std::string& home, std::string& posix) {
    posix.clear();
    std::string text = PlaceTrim(Os::Utf16ToUtf8(std::u16string(typed)));
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    if (text.compare(0, 7, "file://") == 0) {
        std::string decoded;
        for (size_t i = 7; i < text.size(); ++i) {
            const auto hex = [](char c) {
                return c >= '0' && c <= '9'   ? c - '0'
                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
            };
            if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
                decoded += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
                i += 2;
            } else {
                decoded += text[i];
            }
        }
        if (decoded.compare(0, 10, "localhost/") == 0) {
            decoded.erase(0, 9);
        }
        text = decoded;
    }
    if (text == "~" || text.compare(0, 2, "~/") == 0) {
        if (home.empty()) {
            return false;
        }
        text = home + text.substr(1);
    }
    if (text.empty() || text[0] != '/' || text.find('\0') != std::string::npos) {
        return false;
    }
    posix = PlaceWithoutTrailingSlashes(std::filesystem::path(text).lexically_normal().string());
    return true;
}

std::u16string PKRShownPath(std::u16string_view path) {
    std::u16string shown;
    if (!(path.size() >= 2 && path[1] == u':' && Os::ResolveDrivePath(path, shown))) {
        shown.assign(path);
        std::replace(shown.begin(), shown.end(), u'\\', u'/');
    }
    while (shown.size() > 1 && shown.back() == u'/') {
        shown.pop_back();
    }
    return shown;
}

std::vector<PKRUserPlace> PKRListUserPlaces() {
    const std::string home = PKRHomeFolder();
    std::string config;
    if (const char* value = std::getenv("XDG_CONFIG_HOME"); value != nullptr && value[0] == '/') {
        config = PlaceWithoutTrailingSlashes(value);
    } else if (!home.empty()) {
        config = home + "/.config";
    }
    return PKRListUserPlaces(home, config, PlaceReadText("/proc/self/mounts"));
}

} // namespace Velmora
