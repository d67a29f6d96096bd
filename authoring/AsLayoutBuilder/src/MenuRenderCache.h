// MenuRenderCache: rendered menu movies kept between runs, named by everything that feeds their render.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Velmora {

class ILStructLinkInfo;
class ILStructMenu;
class ILStructShakeTransitionUnit;
class ILStructTransitionUnit;

// The code part of every render key: path, size and time of `program`, of every file in the folder of
// `holder` (the library holding this code, when it is not the program) and of every file in the
// effect plug-in folders found from the two ("lib/velmora/TransitionPlugins" beside the program's
// folder; "TransitionPlugins" beside the library, or "velmora/TransitionPlugins" below its folder in
// the build tree), whether loaded or not: a rebuilt or updated library, plug-in or plug-in picture
// makes new keys, and which libraries happen to be loaded when a key is made does not count.
std::string MenuRenderCodeStamp(const std::filesystem::path& program, const std::filesystem::path& holder);
// The stamp of the running program and the library holding this code, taken once per process.
const std::string& MenuRenderCodeStamp();

// The text that names one render of a theme's effect: the program's code (`MenuRenderCodeStamp()`,
// and the files of the plug-in folder the settings name, when they name one), the plug-in and kind,
// the video system, and what the effect reads of the structure: the pages (`menu`, and the page a
// link leads to) with their texts, styles, places, pictures and the media behind their buttons, the
// link's option, or the media of a movie shake. Media count by file (path, size, time) and span. Two
// renders with one key give the same pictures. Reads the structure; call it where nothing changes it.
std::string MenuRenderKey(ILStructTransitionUnit& unit, ILStructMenu* menu, ILStructLinkInfo* link,
                          int option);
std::string MenuRenderKey(ILStructShakeTransitionUnit& unit);

// The settings' cap on the bytes of the kept movies: "MenuCacheSizeMB" of the transitions' settings
// ("Kovo Corporation\Reelcraft 2\2.4\Transition"), in MiB; 1024 MiB when it is not set (0 keeps
// none). Read at every call.
uint64_t MenuRenderCacheByteLimit();

// A folder of rendered movies: "<hash>.mpg" with "<hash>.key" holding the whole key it was made for
// (a movie counts only when its key matches byte for byte). At most `limit` movies of at most
// `byteLimit` bytes together are kept (kByteLimitOfSettings: MenuRenderCacheByteLimit() when a movie is
// kept); the ones used longest ago go first, a movie larger than the cap as well. Several processes may
// share the folder: files appear only complete (written in `scratch`, the folder itself when none is
// given, then renamed). Failures only mean a movie is not kept or not found. Any thread.
class MenuRenderCache {
public:
    static constexpr uint64_t kByteLimitOfSettings = ~uint64_t{0};

    MenuRenderCache(std::filesystem::path folder, size_t limit, uint64_t byteLimit,
                    std::filesystem::path scratch = {});

    // The process's cache: "MenuCache" in the base of the work-and-capture folders, 48 movies within
    // the settings' cap, written in the base's temporary folder (which the next run empties should
    // this one be killed).
    static MenuRenderCache& Shared();

    // Makes `target` (a new file) a copy of the movie kept for `key`; false when there is none.
    bool Take(const std::string& key, const std::filesystem::path& target);
    // Keeps a copy of the finished movie `movie` for `key`.
    void Keep(const std::string& key, const std::filesystem::path& movie);

    const std::filesystem::path& GetFolder() const { return m_folder; }

private:
    std::filesystem::path Stem(const std::string& key) const;
    void Trim();

    std::filesystem::path m_folder;
    size_t m_limit;
    uint64_t m_byteLimit;
    std::filesystem::path m_scratch;
};

} // namespace Velmora
