// The slide-show effect plug-ins: loading, their parameter sets, and frames drawn through their
// render entry.
#include "SlidePlugins.h"

#include "AuthoringEngine/AsEffectPlugin.h"

#include "os/CodeFile.h"
#include "os/FolderListing.h"
#include "os/Path.h"
#include "os/Text.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Velmora::AsEngine {

namespace {

// Finds the folder of effect libraries, loads each library that passes a chain of checks and draws
// frames through it. The constructor lists the folder and hands its files to Load, which keeps the
// plug-in in m_plugins and adds its parameter sets to m_sets and m_names in step. An index into
// the names is therefore also the index Draw takes; it leads to a set and from there to the
// plug-in that owns it. Draw creates an instance for its frame, renders and disposes of it,
// holding the plug-in's lock around creation and disposal but not around rendering. The destructor
// cleans up and unloads what Load kept.
constexpr uint32_t kEnglish = 0x656E;
constexpr uint32_t kPictureMedia = 2;
constexpr size_t kMostNameBytes = 128;

std::u16string ProgramFolder() {
    std::array<char, PATH_MAX> buffer{};
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return {};
    }
    std::string path(buffer.data(), static_cast<size_t>(length));
    // Cuts the program's own name: /opt/v/bin/show becomes /opt/v/bin. A path without a slash
    // becomes empty.
    path.erase(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    return Os::FromNativePath(path);
}

// A folder code may be loaded from: a folder others cannot write.
bool IsSafeFolder(const std::string& folder) {
    struct stat status {};
    // stat follows symbolic links, so the mode tested is that of the folder itself. Mode 0755
    // passes and 0777 does not.
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & S_IWOTH) == 0;
}

// Fills `slot` and tells whether the export exists, so that calls can be chained with && and stop
// at the first missing name.
template <typename Function> bool Find(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}

} // namespace

// Owns nothing by itself: destroying a Plugin neither calls cleanup nor closes the library, so
// whoever drops one must do both. The mutex makes it immovable, hence the unique_ptr around each.
struct SlidePlugins::Plugin {
    void* library = nullptr;
    SFX_CleanupFunction cleanup = nullptr;
    SFX_CreateInstanceByIDFunction create = nullptr;
    SFX_DisposeInstanceFunction dispose = nullptr;
    // Comes from the plug-in's filter information, not from a dlsym lookup like the others.
    SFX_RenderFunction render = nullptr;
    // The plug-in's exports other than the render entry are never called at the same time.
    mutable std::mutex calls;
};

std::u16string SlidePlugins::DefaultFolder() {
    // A variable that is set but empty counts as not set.
    if (const char* configured = std::getenv("VELMORA_AUTHORING_PLUGINS");
        configured != nullptr && *configured) {
        return Os::FromNativePath(configured);
    }
    const std::u16string bin = ProgramFolder();
    const size_t slash = bin.find_last_of(u'/');
    // Goes up one more folder: /opt/v/bin gives /opt/v/lib/velmora/AuthoringPlugins. With an empty
    // program folder the result starts at /lib.
    return (slash == std::u16string::npos ? std::u16string() : bin.substr(0, slash)) +
           u"/lib/velmora/AuthoringPlugins";
}

SlidePlugins::SlidePlugins(const std::u16string& folder,
                           const std::function<void(const std::u16string&)>& log) {
    const std::string native = Os::ToNativePath(folder);
    if (!IsSafeFolder(native)) {
        log(u"slide-show effect plug-ins: " + folder +
            u" is not read: it is no folder, or others may write it");
        return;
    }
    std::vector<Os::FolderEntry> entries;
    if (Os::ListFolder(folder, u"*.so", entries) != 0) {
        return;
    }
    for (const Os::FolderEntry& entry : entries) {
        if (entry.kind == Os::FolderEntry::Kind::File) {
            Load(native + "/" + Os::ToNativePath(entry.name), log);
        }
    }
}

SlidePlugins::~SlidePlugins() {
    for (const std::unique_ptr<Plugin>& plugin : m_plugins) {
        // Cleanup is code inside the library, so it must run before dlclose. Every plug-in in the
        // list has initialised, as Load adds it only after that. No Draw may still be running
        // here.
        plugin->cleanup();
        dlclose(plugin->library);
    }
}

void SlidePlugins::Load(const std::string& path, const std::function<void(const std::u16string&)>& log) {
    const std::u16string name = Os::FromNativePath(path);
    // Asked before dlopen, because opening a library already runs its initialisers.
    if (const char16_t* reason = Os::CodeFileRefusal(path)) {
        log(u"slide-show effect plug-ins: " + name + u" is not loaded: " + reason);
        return;
    }
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a later call.
    // RTLD_LOCAL keeps the exports, which have the same names in each plug-in, out of the symbol
    // lookup of libraries loaded later.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        log(u"slide-show effect plug-ins: " + name + u" cannot be loaded");
        return;
    }
    auto plugin = std::make_unique<Plugin>();
    plugin->library = library;
    SFX_GetAPIVersionFunction version = nullptr;
    SFX_GetErrorMessageFunction message = nullptr;
    SFX_InitializeFunction initialize = nullptr;
    SFX_GetPluginInformationFunction information = nullptr;
    SFX_GetFilterInfoByIDFunction filterById = nullptr;
    SFX_GetFilterInfoByIndexFunction filterByIndex = nullptr;
    SFX_GetParamSetByIDFunction setById = nullptr;
    SFX_GetParamSetByIndexFunction setByIndex = nullptr;
    SFX_UpdateInstanceFunction update = nullptr;
    // Looks up all twelve exports, though only cleanup, create and dispose are kept in the
    // plug-in; the rest serve this check or the calls below.
    const bool complete =
        Find(library, "SFX_GetAPIVersion", version) && Find(library, "SFX_GetErrorMessage", message) &&
        Find(library, "SFX_Initialize", initialize) && Find(library, "SFX_Cleanup", plugin->cleanup) &&
        Find(library, "SFX_GetPluginInformation", information) &&
        Find(library, "SFX_GetFilterInfoByID", filterById) &&
        Find(library, "SFX_GetFilterInfoByIndex", filterByIndex) &&
        Find(library, "SFX_GetParamSetByID", setById) &&
        Find(library, "SFX_GetParamSetByIndex", setByIndex) &&
        Find(library, "SFX_CreateInstanceByID", plugin->create) &&
        Find(library, "SFX_DisposeInstance", plugin->dispose) && Find(library, "SFX_UpdateInstance", update);
    SFX_APIVersion api{};
    // The order matters: `version` may be null unless `complete` holds. The call must also hand
    // back the very address it was given.
    if (!complete || version(&api) != &api || api.major != 1 || api.minor != 0 || api.build != 3) {
        log(u"slide-show effect plug-ins: " + name + u" is not a plug-in of version 1.0.3");
        dlclose(library);
        return;
    }
    // No count goes with the list; its last entry is 0.
    const uint32_t languages[] = {kEnglish, 0};
    SFX_InitInfo info{};
    info.languages = languages;
    SFX_PluginInfo about{};
    SFX_FilterInfo filter{};
    const uint32_t initialised = initialize(&info);
    // Each step runs only if the one before succeeded. The render entry of filter 0 is the one
    // used for all of the plug-in's sets.
    if (initialised != 0 || information(&about) != 0 || filterByIndex(0, &filter) != 0 ||
        filter.render == nullptr) {
        log(u"slide-show effect plug-ins: " + name + u" does not initialise: " +
            Os::Utf8ToUtf16(message(static_cast<int32_t>(initialised))));
        // Cleanup is owed only when initialize itself succeeded and a later step failed.
        if (initialised == 0) {
            plugin->cleanup();
        }
        dlclose(library);
        return;
    }
    plugin->render = filter.render;
    for (uint16_t i = 0; i < about.paramSetCount; ++i) {
        SFX_ParamSet set{};
        if (setByIndex(i, &set) != 0 || set.name == nullptr) {
            continue;
        }
        // The plug-in is appended after this loop, so the current size is the index it will get.
        // If the first plug-in has three sets and the second two, index 3 is the second one's
        // first set. A skipped set leaves no gap, since both lists grow together.
        m_sets.push_back(Set{m_plugins.size(), set.id.low, set.id.high});
        m_names.push_back(Os::Utf8ToUtf16(std::string_view(set.name, strnlen(set.name, kMostNameBytes - 1))));
    }
    m_plugins.push_back(std::move(plugin));
}

bool SlidePlugins::Draw(size_t index, const uint8_t* from, const uint8_t* to, uint8_t* out, int width,
                        int height, double progress) const {
    // The sizes must fit the 16-bit fields filled below; 65536 would become 0 there.
    if (index >= m_sets.size() || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
        return false;
    }
    const Set& set = m_sets[index];
    const Plugin& plugin = *m_plugins[set.plugin];
    SFX_MediaType media{};
    media.kind = kPictureMedia;
    media.format.bitsPerPixel = 24;
    media.format.width = static_cast<uint16_t>(width);
    media.format.height = static_cast<uint16_t>(height);
    SFX_Instance instance{};
    {
        // The lock ends with this block, so frames of one plug-in can be rendered at the same
        // time, each with its own instance.
        const std::lock_guard hold(plugin.calls);
        if (plugin.create(set.low, set.high, &instance, &media) != 0) {
            return false;
        }
    }
    SFX_Frame outgoing{};
    SFX_Frame incoming{};
    SFX_Frame destination{};
    // Rows are packed without padding: a width of 720 gives 2160 bytes.
    outgoing.bytesPerRow = incoming.bytesPerRow = destination.bytesPerRow = width * 3;
    // The same frame type serves input and output, so its pointer is not const.
    outgoing.bits = const_cast<uint8_t*>(from);
    incoming.bits = const_cast<uint8_t*>(to);
    destination.bits = out;
    // A return value of 3 counts as drawn; any other makes Draw return false, but only after the
    // instance is disposed of.
    const bool drawn = plugin.render(&instance, &outgoing, &incoming, &destination, progress) == 3;
    const std::lock_guard hold(plugin.calls);
    plugin.dispose(&instance);
    return drawn;
}

} // namespace Velmora::AsEngine
