// The scene cache: each scene resource ("XSI" 150 to 157 of the library) is written once to a private
// temporary file, built by the engine from it and kept; the file is removed at once. The two textures
// that receive the transition's pictures are made with the first scene and shared by all of them.
// Used on the render thread only, where every GL call of the engine is made.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Velmora {

class ARBufferedImageTexture;
class ARScene;

struct SceneEntry {
    ARScene* scene = nullptr;
    ARBufferedImageTexture* texture0 = nullptr; // "TEXTURE_0", in the place of "VIDEO_0"
    ARBufferedImageTexture* texture1 = nullptr; // "TEXTURE_1", in the place of "VIDEO_1"
};

class SceneManager {
public:
    SceneManager() = default;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    // Forgets the entries; the engine owns the scenes.
    virtual ~SceneManager() = default;

    // The entry of scene resource `id`, loaded on first use; null when the scene cannot be had (the
    // next call tries again).
    const SceneEntry* GetScene(int id);
    // The path of a new temporary file (mode 0600, in the user's private temporary folder) holding
    // resource `id`'s bytes; empty, and no file left, when there is no such resource, it is not a
    // whole scene or it cannot be written.
    static std::u16string ExtractResource(int id);
    // True when `bytes` end with the "}" of their last template and every template is closed: a
    // resource cut short is not built into a scene that lacks its end.
    static bool IsWholeScene(const std::vector<uint8_t>& bytes);
    // Releases the shared textures' GL textures, while the context they were made in is current and
    // before it goes (they are kept from frame to frame).
    void ReleaseGlTextures();
    // Forgets every entry and the textures (the engine was stopped).
    void Clear();
    size_t GetCount() const { return entries_.size(); }

private:
    std::map<int, SceneEntry> entries_;
    ARBufferedImageTexture* texture0_ = nullptr;
    ARBufferedImageTexture* texture1_ = nullptr;
};

} // namespace Velmora
