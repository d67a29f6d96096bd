// The scene cache.
#include "SceneManager.h"

#include "EngineApi.h"

#include "ptScene3DEngine/ARBufferedImageTexture.h"
#include "ptScene3DEngine/AREngineShared.h"

#include "os/ResourceNames.h"
#include "TBaseU/TAutoLock.h"
#include "TBaseU/TResource.h"
#include "TBaseU/TSystemInfo.h"
#include "os/Path.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <vector>

namespace Velmora {

namespace {

// Gives dladdr an address that lies inside this library.
void Anchor() {}

// The library's load address: its resource module.
const void* ThisModule() {
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&Anchor), &info) != 0 ? info.dli_fbase : nullptr;
}

// The file must exist already, as there is no O_CREAT; a symbolic link in its place makes the open
// fail.
bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int file = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    size_t written = 0;
    // write may take fewer bytes than it was given, so each turn goes on from where the last one
    // stopped.
    while (written < bytes.size()) {
        const ssize_t n = write(file, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            close(file);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // An error of a delayed write may be reported only here, so a failed close fails the whole
    // call.
    return close(file) == 0;
}

} // namespace

// Braces are counted wherever they stand, quoted text included. "a { b { } }" runs 1, 2, 1, 0 and
// passes; "a { b { }" ends at 1 and is refused.
bool SceneManager::IsWholeScene(const std::vector<uint8_t>& bytes) {
    long depth = 0;
    for (const uint8_t c : bytes) {
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        // Refused at once, since a later "{" could hide it: "} { { }" also ends at 0 and with a
        // "}".
        if (depth < 0) {
            return false;
        }
    }
    size_t end = bytes.size();
    // Empty or blank input leaves end at 0, which the return tests before it reads bytes[end - 1].
    while (end > 0 && std::isspace(bytes[end - 1]) != 0) {
        --end;
    }
    return depth == 0 && end > 0 && bytes[end - 1] == '}';
}

std::u16string SceneManager::ExtractResource(int id) {
    std::vector<uint8_t> bytes;
    TResource::PushResource(ThisModule());
    const bool found = TResource::Load(u"XSI", MAKEINTRESOURCEW(id), bytes);
    TResource::PopResource();
    if (!found || !IsWholeScene(bytes)) {
        return {};
    }
    char16_t name[260] = {};
    if (!TTempFile::GetTempFileNameW(u"xsi", name, std::size(name))) {
        return {};
    }
    const std::u16string path = name;
    if (!WriteAll(Os::ToNativePath(path), bytes)) {
        // The file was there before the write, and the caller, given an empty path, could not
        // remove it.
        TTempFile::DeleteTempFile(path.c_str());
        return {};
    }
    return path;
}

// The pointer stays good while other scenes are added, as a map does not move its elements; Clear
// ends it.
const SceneEntry* SceneManager::GetScene(int id) {
    if (const auto found = entries_.find(id); found != entries_.end()) {
        return &found->second;
    }
    const std::u16string path = ExtractResource(id);
    if (path.empty()) {
        return nullptr;
    }
    const EngineApi& api = GetEngineApi();
    ARScene* scene = api.LoadScene(Os::ToNativePath(path).c_str());
    // Deleted before the scene is tested, so that a failed load leaves no file either.
    TTempFile::DeleteTempFile(path.c_str());
    if (!scene) {
        return nullptr;
    }
    if (!texture0_) {
        texture0_ = api.CreateBufferedImageTexture("TEXTURE_0", nullptr);
    }
    if (!texture1_) {
        texture1_ = api.CreateBufferedImageTexture("TEXTURE_1", nullptr);
    }
    api.BindTextureByName(scene, texture0_, "VIDEO_0");
    api.BindTextureByName(scene, texture1_, "VIDEO_1");
    return &(entries_[id] = SceneEntry{scene, texture0_, texture1_});
}

// Takes the engine lock itself because it calls the textures directly and not through the engine's
// table. The pointers are kept, as the cached scenes are still bound to these textures.
void SceneManager::ReleaseGlTextures() {
    TAutoLock hold(&GetEngineLock());
    for (ARBufferedImageTexture* texture : {texture0_, texture1_}) {
        if (texture) {
            texture->ReleaseGlTexture();
        }
    }
}

// Deletes nothing: the textures, like the scenes, belong to the engine.
void SceneManager::Clear() {
    entries_.clear();
    texture0_ = texture1_ = nullptr;
}

} // namespace Velmora
