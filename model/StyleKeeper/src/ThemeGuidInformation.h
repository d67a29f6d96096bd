// ThemeGuidInformation and its loader: the effect plug-in and the fifteen page kinds that draw a
// theme's menus, from the layout file's `ThemeGuid` element.
#pragma once

#include "ThemeXmlReading.h"

#include "Utility/LGuid.h"

#include <array>

namespace Velmora {

class LXmlFileReader;

// Sixteen GUIDs in the order of the element's attributes; all null until a complete element was read.
// A plain value.
class ThemeGuidInformation {
public:
    enum Slot : unsigned {
        PLUGIN = 0,           // plugin_guid: the menu effect plug-in
        TOP_ATTACK = 1,       // top_attack_guid: the opening page before the top menu
        TOP = 2,              // top_guid
        TOP_TO_CHAPTER = 3,   // top_to_chapter_guid
        TOP_TO_FREE = 4,      // top_to_free_guid
        CHAPTER = 5,          // scene_chapter_guid
        PLAY_CHAPTER = 6,     // play_chapter_guid
        NEXT_CHAPTER = 7,     // next_chapter_guid
        PREVIOUS_CHAPTER = 8, // prev_chapter_guid
        CHAPTER_TO_TOP = 9,   // chapter_to_top_guid
        CHAPTER_TO_FREE = 10, // chapter_to_free_guid
        FREE = 11,            // free_guid
        NEXT_FREE = 12,       // next_free_guid
        PREVIOUS_FREE = 13,   // prev_free_guid
        FREE_TO_TOP = 14,     // free_to_top_guid
        FREE_TO_CHAPTER = 15, // free_to_chapter_guid
        SLOT_COUNT = 16,
    };

    // The attribute that fills `slot`.
    static const char16_t* AttributeName(unsigned slot);

    // `slot` must be below SLOT_COUNT.
    const LGuid& GetGuid(unsigned slot) const;
    void SetGuid(unsigned slot, const LGuid& guid);
    // True when every GUID is null.
    bool IsNull() const;

private:
    std::array<LGuid, SLOT_COUNT> m_guids;
};

// Reads the first `ThemeGuid` below the current element. Load gives true only when all sixteen
// attributes are present GUIDs; `information` is changed only then. A missing reader is
// IOException ("ThemeGuidInformationLoader::getReader"), answered as false.
class ThemeGuidInformationLoader : private ThemeXmlLoader {
public:
    explicit ThemeGuidInformationLoader(LXmlFileReader* reader);
    bool Load(ThemeGuidInformation& information);
};

} // namespace Velmora
