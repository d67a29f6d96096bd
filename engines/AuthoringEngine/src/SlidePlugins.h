// SlidePlugins: the slide-show effect plug-ins of lib/velmora/AuthoringPlugins (AsEffectPlugin.h),
// loaded by the real back end at AS_Init; their parameter sets are the transitions of group 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::AsEngine {

class SlidePlugins {
public:
    // The folder VELMORA_AUTHORING_PLUGINS names, else lib/velmora/AuthoringPlugins beside the
    // program's bin folder.
    static std::u16string DefaultFolder();

    // Loads every plug-in of `folder` (in name order) that may be loaded as code, has the twelve
    // exports, answers version {1, 0, 3} and initialises in English; a folder others may write is not
    // read at all. `log` is told each refusal.
    SlidePlugins(const std::u16string& folder, const std::function<void(const std::u16string&)>& log);
    SlidePlugins(const SlidePlugins&) = delete;
    SlidePlugins& operator=(const SlidePlugins&) = delete;
    ~SlidePlugins();

    // The parameter sets' names, plug-in after plug-in, in their order.
    const std::vector<std::u16string>& Names() const { return m_names; }
    // Draws the frame of set `index` at `progress` (0 to 1, never 1 itself for a transition) between
    // two pictures of `width` x `height` (24 bits: blue, green, red; rows of width x 3 bytes) into
    // `out`. False when the set cannot draw it; `out` is then as it was.
    bool Draw(size_t index, const uint8_t* from, const uint8_t* to, uint8_t* out, int width, int height,
              double progress) const;

private:
    struct Plugin;
    struct Set {
        size_t plugin = 0;
        uint32_t low = 0;
        uint32_t high = 0;
    };

    void Load(const std::string& path, const std::function<void(const std::u16string&)>& log);

    std::vector<std::unique_ptr<Plugin>> m_plugins;
    std::vector<Set> m_sets;
    std::vector<std::u16string> m_names;
};

} // namespace Velmora::AsEngine
