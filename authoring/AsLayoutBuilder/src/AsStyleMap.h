// AsStyleMap: the engine styles of a disc theme's style files, found by file and name prefix.
#pragma once

#include "CoreKit/LDateTime.h"
#include "CoreKit/LString.h"
#include "Utility/LGuid.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class LAsProject;
class LAsStyle;
class LAsStyleSet;

namespace Velmora {

// Installing a style file adds its styles to style set 0 of the project under consecutive indexes;
// the map remembers each file's range in the binary "cache" file of the theme's style cache folder,
// where the engine keeps the installed styles, so later runs find them without installing again. A
// cache that no longer matches its style files (one gone or touched) discards the whole folder, so
// that everything is installed afresh. Engine errors never throw: lookups give none. One per
// generation run, used by the generation thread only; destruction saves the cache.
class AsStyleMap {
public:
    // The style cache folder of `theme` (LUnique).
    AsStyleMap(LAsProject& project, const LGuid& theme);
    // The style cache folder that `folder` names (made when missing); asked again after a discard.
    AsStyleMap(LAsProject& project, std::function<LString()> folder);
    ~AsStyleMap();
    AsStyleMap(const AsStyleMap&) = delete;
    AsStyleMap& operator=(const AsStyleMap&) = delete;

    // Style set 0 after loading the style sets of the cache folder; fetched once (an engine error
    // gives null, and the next call tries again). Owned by the map.
    LAsStyleSet* GetStyleSet();
    // The first style of the file's range whose name matches `prefix` (any style for an empty
    // prefix); null when the file is not in the map or nothing matches. The caller owns the style.
    LAsStyle* FindStyle(const LString& path, const LString& prefix);
    // As FindStyle, installing the file first when the map has no entry for it.
    LAsStyle* FindOrInstallStyle(const LString& path, const LString& prefix);

    // The two names are equal once each has lost a trailing "_" followed by digits only.
    static bool NameMatches(const LString& name, const LString& prefix);
    const LString& GetCacheFilePath() const { return m_cacheFilePath; }

private:
    struct Entry {
        uint32_t first;
        uint32_t last;
        LDateTime updated;
    };

    void setCachePath();
    void loadCache();
    void saveCache();

    LAsProject& m_project;
    std::function<LString()> m_folder;
    LString m_folderPath;
    LString m_cacheFilePath;
    bool m_loaded = false;
    std::unique_ptr<LAsStyleSet> m_styleSet;
    // By the file's path, in code-unit order.
    std::map<std::u16string, Entry> m_entries;
};

} // namespace Velmora
