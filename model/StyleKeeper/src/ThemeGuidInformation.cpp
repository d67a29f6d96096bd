// ThemeGuidInformation and its loader.
#include "ThemeGuidInformation.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LXmlFileReader.h"

#include <cassert>

namespace Velmora {
namespace {

// Indexed by ThemeGuidInformation::Slot, so the order here must follow the enum exactly: slot 5
// (CHAPTER) reads "scene_chapter_guid". A swapped pair would still compile and load, with the two
// GUIDs exchanged. A list that is too short would also compile and leave null names at its end.
constexpr const char16_t* ATTRIBUTES[ThemeGuidInformation::SLOT_COUNT] = {
    u"plugin_guid",          u"top_attack_guid",      u"top_guid",
    u"top_to_chapter_guid",  u"top_to_free_guid",     u"scene_chapter_guid",
    u"play_chapter_guid",    u"next_chapter_guid",    u"prev_chapter_guid",
    u"chapter_to_top_guid",  u"chapter_to_free_guid", u"free_guid",
    u"next_free_guid",       u"prev_free_guid",       u"free_to_top_guid",
    u"free_to_chapter_guid",
};

} // namespace

const char16_t* ThemeGuidInformation::AttributeName(unsigned slot) {
    // The range check exists only in builds with assertions on; elsewhere the caller alone keeps
    // `slot` below 16.
    assert(slot < SLOT_COUNT);
    return ATTRIBUTES[slot];
}

const LGuid& ThemeGuidInformation::GetGuid(unsigned slot) const {
    assert(slot < SLOT_COUNT);
    return m_guids[slot];
}

void ThemeGuidInformation::SetGuid(unsigned slot, const LGuid& guid) {
    assert(slot < SLOT_COUNT);
    m_guids[slot] = guid;
}

bool ThemeGuidInformation::IsNull() const {
    for (const LGuid& guid : m_guids) {
        if (!guid.IsNullGuid()) {
            return false;
        }
    }
    return true;
}

ThemeGuidInformationLoader::ThemeGuidInformationLoader(LXmlFileReader* reader)
    : ThemeXmlLoader(reader, nullptr, "ThemeGuidInformationLoader::getReader") {}

bool ThemeGuidInformationLoader::Load(ThemeGuidInformation& information) {
    try {
        LXmlFileReader& reader = getReader();
        ThemeXml::ElementScope element(reader, u"ThemeGuid");
        if (!element) {
            return false;
        }
        // Filled separately and copied at the end, so a failure at, say, slot 9 leaves the
        // caller's object as it was instead of mixing two themes.
        ThemeGuidInformation read;
        for (unsigned slot = 0; slot < ThemeGuidInformation::SLOT_COUNT; ++slot) {
            LGuid guid;
            // The first missing or malformed attribute ends the read; the element scope still
            // leaves `ThemeGuid` on this return.
            if (!ThemeXml::ReadGuid(reader, ATTRIBUTES[slot], guid)) {
                return false;
            }
            read.SetGuid(slot, guid);
        }
        information = read;
        return true;
    } catch (const IOException&) {
        // Reached for a null reader too, since getReader is called inside the try block.
        return false;
    }
}

} // namespace Velmora
