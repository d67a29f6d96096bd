// A module's resources, read on demand.
#include "Module.h"

#include "FormReport.h"
#include "PictureFiles.h"
#include "StringTable.h"

#include "Resources/ResourceModule.h"

#include "os/FileBytes.h"

namespace Velmora::ResourcesDetail {

namespace {

// A picture or custom file larger than this is not a resource of ours.
constexpr size_t kMaxResourceFileBytes = size_t{256} << 20;

} // namespace

// Takes over `resource` in either case: when the key is taken, the map keeps its first entry and
// the second resource is destroyed here.
bool Module::Add(const ResourceKey& type, const ResourceKey& name, std::unique_ptr<Resource> resource) {
    return m_resources.emplace(Key{type, name}, std::move(resource)).second;
}

Resource* Module::Find(const ResourceKey& type, const ResourceKey& name, bool& typeKnown) const {
    const auto found = m_resources.find(Key{type, name});
    if (found != m_resources.end()) {
        typeKnown = true;
        return found->second.get();
    }
    // ResourceKey{} (number 0, empty name) sorts before every other key, so the search lands on
    // the type's first entry if it has one. With names 100 and 101 under type 5, a search for name
    // 7 lands on 100 and the type counts as known. FindResourceW picks its error code by this.
    const auto sameType = m_resources.lower_bound(Key{type, ResourceKey{}});
    typeKnown = sameType != m_resources.end() && sameType->first.first == type;
    return nullptr;
}

// Compares addresses only and never reads through `resource`, so ResourceBytes can test a caller's
// handle before using it.
bool Module::Owns(const Resource* resource) const {
    for (const auto& entry : m_resources) {
        if (entry.second.get() == resource) {
            return true;
        }
    }
    return false;
}

// The pointer handed out leads into the resource's own vector or the lent table. It is not a copy,
// so it must not outlive them.
bool Module::Bytes(Resource& resource, const uint8_t*& data, size_t& size) {
    if (resource.source == Resource::Source::Lent) {
        data = resource.lent;
        size = resource.lentSize;
        return data != nullptr && size != 0;
    }
    if (resource.source != Resource::Source::Held) {
        // Held across the whole read, so a second thread asking for the same file waits and then
        // finds it done. Reads of other files of the module wait as well.
        std::lock_guard<std::mutex> guard(m_readLock);
        if (!resource.read) {
            // Set before the attempt, so a file that fails is reported once. Its bytes stay empty,
            // and later calls return false without touching the disk.
            resource.read = true;
            std::vector<uint8_t> file;
            std::string error;
            if (!Os::ReadWholeFile(resource.file, kMaxResourceFileBytes, file)) {
                ReportMalformed(resource.file, 0, "the file cannot be read");
            } else if (resource.source == Resource::Source::BitmapFile &&
                       !PackBitmapFile(file, resource.bytes, error)) {
                ReportMalformed(resource.file, 0, error);
            } else if (resource.source == Resource::Source::File) {
                resource.bytes = std::move(file);
            }
        }
    }
    data = resource.bytes.data();
    size = resource.bytes.size();
    return size != 0;
}

void Module::SetStrings(std::map<WORD, std::u16string> strings, std::u16string_view source) {
    for (auto& block : StringBlocks(strings)) {
        auto resource = std::make_unique<Resource>();
        resource->bytes = std::move(block.second);
        ResourceKey type;
        KeyFromArgument(RT_STRING, type);
        // The block's number is its resource name. A block refused here is missing only as an
        // RT_STRING resource: its strings still reach m_strings and String() finds them.
        if (!Add(type, ResourceKey{block.first, {}}, std::move(resource))) {
            ReportMalformed(source, 0, "a resource of that type and name is there already; the second is left out");
        }
    }
    // Must come after the loop's StringBlocks call, which reads the map that is emptied here.
    m_strings = std::move(strings);
}

// The pointer leads into m_strings. LoadStringW may pass it on to its caller, so the strings must
// not be replaced while the module is in use.
const std::u16string* Module::String(WORD id) const {
    const auto found = m_strings.find(id);
    return found == m_strings.end() ? nullptr : &found->second;
}

} // namespace Velmora::ResourcesDetail
