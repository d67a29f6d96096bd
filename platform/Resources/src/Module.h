// A loaded resource module: its resources by type and name, and its strings.
#pragma once

#include "ResourceKey.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Velmora::ResourcesDetail {

// One resource. Its bytes are held (parsed forms), lent (an embedded table's) or read from its file
// on first use.
struct Resource {
    enum class Source { Held, Lent, File, BitmapFile };
    Source source = Source::Held;
    std::vector<uint8_t> bytes;    // Held, and File or BitmapFile once read
    const uint8_t* lent = nullptr; // Lent
    size_t lentSize = 0;
    std::u16string file; // File, BitmapFile
    bool read = false;   // File, BitmapFile: tried already
};

class Module {
public:
    using Key = std::pair<ResourceKey, ResourceKey>; // type, name

    // Adds a resource; false (the first kept) when the module has one of that type and name.
    bool Add(const ResourceKey& type, const ResourceKey& name, std::unique_ptr<Resource> resource);
    // The resource, or null; `typeKnown` tells whether the module has any of that type.
    Resource* Find(const ResourceKey& type, const ResourceKey& name, bool& typeKnown) const;
    bool Owns(const Resource* resource) const;
    // The resource's bytes, reading its file the first time; false when they cannot be had.
    bool Bytes(Resource& resource, const uint8_t*& data, size_t& size);

    // Makes `strings` the module's strings and adds their RT_STRING blocks; a block the module has
    // already is reported as coming from `source` and left out.
    void SetStrings(std::map<WORD, std::u16string> strings, std::u16string_view source);
    const std::u16string* String(WORD id) const;

private:
    std::map<Key, std::unique_ptr<Resource>> m_resources;
    std::map<WORD, std::u16string> m_strings;
    std::mutex m_readLock; // file reads, made at most once per resource
};

} // namespace Velmora::ResourcesDetail
