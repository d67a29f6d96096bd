// The two exports' work in a pt effect library: making an effect by index, and its name from the
// names file beside the library.
#include "ptCommon/PtEffectLibrary.h"

#include "NamesFile.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace Velmora {

namespace {

void Anchor() {}

// The library path with everything from the file name's last '.' replaced by ".txt".
std::string NamesFileOf(const char* libraryPath) {
    std::string path = libraryPath;
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        path.replace(dot, std::string::npos, ".txt");
    }
    return path;
}

void Empty(char* buffer, int length) {
    if (length > 0) {
        buffer[0] = '\0';
    }
}

} // namespace

namespace NamesFile {

bool FindLine(std::FILE* file, int id, char (&line)[LINE_BYTES], const char*& name) {
    while (std::fgets(line, LINE_BYTES, file) != nullptr) {
        if (char* feed = std::strrchr(line, '\n')) {
            *feed = '\0';
            if (feed != line && feed[-1] == '\r') {
                feed[-1] = '\0';
            }
        }
        if (std::atoi(line) != id) {
            continue;
        }
        const char* blank = line;
        while (*blank != '\0' && !std::isspace(static_cast<unsigned char>(*blank))) {
            ++blank;
        }
        name = *blank != '\0' ? blank + 1 : nullptr;
        return true;
    }
    return false;
}

} // namespace NamesFile

TransitionBase* CreatePtEffect(const PtEffectRow* rows, size_t count, int index) {
    if (rows == nullptr || index < 0 || static_cast<size_t>(index) >= count || rows[index].factory == nullptr) {
        return nullptr;
    }
    try {
        return rows[index].factory();
    } catch (...) {
        return nullptr;
    }
}

int ReadPtEffectName(const char* libraryPath, const PtEffectRow* rows, size_t count, int index, char* buffer,
                     int length) {
    if (buffer == nullptr) {
        return 0;
    }
    if (rows == nullptr || index < 0 || static_cast<size_t>(index) >= count || libraryPath == nullptr) {
        Empty(buffer, length);
        return 0;
    }
    std::FILE* file = std::fopen(NamesFileOf(libraryPath).c_str(), "r");
    if (file == nullptr) {
        Empty(buffer, length);
        return 0;
    }
    char line[NamesFile::LINE_BYTES];
    const char* name = nullptr;
    int result = -1;
    if (NamesFile::FindLine(file, rows[index].namesFileId, line, name)) {
        result = 0; // a line without white space leaves the buffer as it was
        if (name != nullptr && length > 0) {
            const size_t copied = std::min(std::strlen(name), static_cast<size_t>(length - 1));
            std::memcpy(buffer, name, copied);
            std::memset(buffer + copied, 0, static_cast<size_t>(length) - copied);
            result = static_cast<int>(copied);
        }
    }
    std::fclose(file);
    if (result < 0) {
        Empty(buffer, length);
        return 0;
    }
    return result;
}

int GetPtEffectName(const PtEffectRow* rows, size_t count, int index, char* buffer, int length) {
    if (buffer == nullptr) {
        return 0;
    }
    Dl_info info{};
    const char* path = nullptr;
    if (dladdr(reinterpret_cast<void*>(&Anchor), &info) != 0) {
        path = info.dli_fname;
    }
    return ReadPtEffectName(path, rows, count, index, buffer, length);
}

} // namespace Velmora
