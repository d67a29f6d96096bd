// Small recorded-TV files for the recordings reader's tests: an ASF header with the file's
// properties, an MPEG-2 video and an MPEG audio stream, the title and typed attributes, then an
// empty data object. The files are a few hundred bytes, written on demand into a test's folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace MediaFixtures {

struct DvrMsAttribute {
    enum class Type : uint16_t { Text = 0, Bytes = 1, Dword = 3, Qword = 4 };
    enum class Place { Extended, Metadata };
    std::u16string name;
    Type type = Type::Text;
    std::u16string text;
    uint64_t number = 0;
    Place place = Place::Extended;
    uint16_t stream = 0; // for Place::Metadata
};

struct DvrMsRecipe {
    std::u16string title; // the content description's title; empty: no content description
    uint64_t playDuration = 0; // 100-ns units, preroll included
    uint64_t prerollMs = 0;
    std::vector<DvrMsAttribute> attributes;
};

// The file's bytes; the file-size field holds their count.
std::vector<uint8_t> DvrMsBytes(const DvrMsRecipe& recipe);
// Writes DvrMsBytes(recipe) to `path` (UTF-8); false when the file cannot be written.
bool WriteDvrMs(const DvrMsRecipe& recipe, const std::string& path);

} // namespace MediaFixtures
