// The media-object manager: opens files with FFmpeg and hands out the probe's media objects.
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "FormatInput.h"
#include "MediaProbe.h"

#include "os/FileIdentity.h"
#include "os/Path.h"

#include <list>
#include <mutex>
#include <new>
#include <optional>
#include <string>

namespace Velmora {

namespace {

// What the probe read of the files asked for last (nothing: no media the engine knows), by path
// and file identity: the stages of a generation ask for the same converted movie and the same
// theme files several times, and each probe opens the file and reads its streams' information again
// (10 to 15 ms for a program stream).
struct KeptProbe {
    std::u16string path;
    Os::FileIdentity identity;
    std::optional<ProbedMedia> probed;
};

constexpr size_t kKeptProbes = 64; // the oldest goes first

std::mutex g_keptProbesMutex;
std::list<KeptProbe> g_keptProbes; // the most recent first

// Whether the file was probed in this state; `probed` is what was read then.
bool FindKeptProbe(const std::u16string& path, const Os::FileIdentity& identity,
                   std::optional<ProbedMedia>& probed) {
    const std::lock_guard<std::mutex> hold(g_keptProbesMutex);
    for (auto kept = g_keptProbes.begin(); kept != g_keptProbes.end(); ++kept) {
        if (kept->identity == identity && kept->path == path) {
            g_keptProbes.splice(g_keptProbes.begin(), g_keptProbes, kept);
            probed = kept->probed;
            return true;
        }
    }
    return false;
}

void KeepProbe(const std::u16string& path, const Os::FileIdentity& identity,
               const std::optional<ProbedMedia>& probed) {
    const std::lock_guard<std::mutex> hold(g_keptProbesMutex);
    g_keptProbes.push_front(KeptProbe{path, identity, probed});
    if (g_keptProbes.size() > kKeptProbes) {
        g_keptProbes.pop_back();
    }
}

} // namespace

TSkeldaMediaObjectManager& TSkeldaMediaObjectManager::Instance() {
    static TSkeldaMediaObjectManager manager;
    return manager;
}

IQivMediaObject* TSkeldaMediaObjectManager::CreateMediaObject(const char16_t* path, int32_t* result) {
    int32_t ignored = 0;
    int32_t& code = result ? *result : ignored;
    if (!path) {
        code = QIV_E_INVALIDARG;
        return nullptr;
    }
    try {
        // A file unchanged since it was probed is not probed again.
        const std::u16string name(path);
        const std::optional<Os::FileIdentity> identity = Os::IdentityOfFile(name);
        std::optional<ProbedMedia> probed;
        if (!identity || !FindKeptProbe(name, *identity, probed)) {
            std::unique_ptr<FormatInput> input = FormatInput::OpenFile(Os::ToNativePath(name));
            probed = input ? ProbeMedia(*input) : std::nullopt;
            // Kept when the file was read (a file FFmpeg could not open may open later) and is as it
            // was before: a file written meanwhile is probed again next time.
            if (input && identity && Os::IdentityOfFile(name) == identity) {
                KeepProbe(name, *identity, probed);
            }
        }
        IQivMediaObject* object = probed ? NewMediaObject(*probed) : nullptr;
        code = object ? QIV_S_OK : QIV_E_UNSUPPORTED;
        return object;
    } catch (const std::bad_alloc&) {
        code = QIV_E_OUTOFMEMORY;
        return nullptr;
    }
}

} // namespace Velmora
