// EffectKeeper: the scan of the plug-in folder, the catalogue and effect creation by plug-in GUID.
#include "EffectKeeper.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/Log.h"
#include "PluginFolder.h"
#include "TransitionContainer.h"
#include "TransitionData.h"
#include "TransitionInterface/ITransition.h"
#include "TransitionInterface/TransitionKind.h"

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <utility>

namespace Velmora {

namespace {

// Scans the plug-in folder once, on the first request, and keeps one row per accepted library;
// later requests read those rows. CreateTransition finds a row by plug-in GUID, while
// GetTransitionContainer turns the rows of one category into catalogue entries that carry the
// row's entry point with them. Both go through EnsureScanned first, and m_lock guards the scan as
// well as the shared scene-change object. Effects and catalogue entries run code inside the loaded
// libraries, so they must be gone before the keeper is destroyed.
constexpr const char16_t* TRANSITION_KEY = u"Kovo Corporation\\Reelcraft 2\\2.4\\Transition";
constexpr const char16_t* PLUGIN_FOLDER_PATH = u"PluginFolderPath";

// The record as the host hands it over: size 408, everything else zero.
TransitionInfo HostRecord() {
    TransitionInfo info;
    std::memset(&info, 0, sizeof info);
    info.size = TransitionInfo::RECORD_SIZE;
    return info;
}

// A plug-in may fill its text fields to the end; they are read no further than the field.
void TerminateTexts(TransitionInfo& info) {
    info.name[TransitionInfo::NAME_BYTES - 1] = '\0';
    info.displayName[TransitionInfo::DISPLAY_NAME_UNITS - 1] = u'\0';
}

} // namespace

EffectKeeper::EffectKeeper(ILDvdStructManager& manager, std::u16string programPath)
    : m_manager(manager), m_programPath(std::move(programPath)) {}

EffectKeeper::~EffectKeeper() {
    // The shared object's code lives in a plug-in library, so it is released while that library is
    // still loaded; with the rows cleared first, Release would call into unloaded code.
    if (m_sceneChange != nullptr) {
        m_sceneChange->Release();
        m_sceneChange = nullptr;
    }
    m_rows.clear(); // unloads every library
}

void EffectKeeper::EnsureScanned() {
    // The acquire load pairs with the release store below: a thread that sees true also sees the
    // finished m_rows and may read them without the lock.
    if (m_loaded.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // Another thread may have finished the scan while this one waited for the lock.
    if (m_loaded.load(std::memory_order_relaxed)) {
        return;
    }
    Scan();
    // Set even when the scan found nothing, so a missing folder is not looked for again in this
    // keeper's life.
    m_loaded.store(true, std::memory_order_release);
}

std::u16string EffectKeeper::ConfiguredFolder() const {
    try {
        LRegistry registry(TRANSITION_KEY);
        LString value;
        if (registry.Load(PLUGIN_FOLDER_PATH, value)) {
            return value.Text();
        }
    } catch (const std::exception& error) {
        LFILE_LOG(u"EffectKeeper::Scan: the plug-in folder setting cannot be read: %S\n", error.what());
    }
    return {};
}

void EffectKeeper::Scan() {
    const std::u16string configured = ConfiguredFolder();
    if (!configured.empty() && !PluginFolder::IsSafeFolder(configured)) {
        LFILE_LOG(u"EffectKeeper::Scan: \"%s\" is not a folder that others cannot write\n", configured);
    }
    m_folder = PluginFolder::Choose(configured, m_programPath);
    // Choose returns the default folder unchecked, so the result is tested here whichever way it
    // was chosen.
    if (m_folder.empty() || !PluginFolder::IsSafeFolder(m_folder)) {
        LFILE_LOG(u"EffectKeeper::Scan: no plug-ins: the folder \"%s\" is missing or others may write it\n",
                  m_folder);
        return;
    }
    for (const std::u16string& name : PluginFolder::ListCandidates(m_folder)) {
        LoadCandidate(m_folder + name);
    }
}

void EffectKeeper::LoadCandidate(const std::u16string& path) {
    // Comes before Load, because dlopen already runs the library's initialisers.
    if (const char16_t* reason = PluginFolder::RefusalReason(path)) {
        LFILE_LOG(u"EffectKeeper::Scan: refused %s: %s\n", path, reason);
        return;
    }
    TransitionPluginRecord row{};
    std::string error;
    if (!row.library.Load(path, error)) {
        LFILE_LOG(u"EffectKeeper::Scan: refused %s: %S\n", path, error);
        return;
    }
    row.getTransitionInfo =
        reinterpret_cast<GetTransitionInfoFunction>(row.library.Find(GET_TRANSITION_INFO_EXPORT));
    row.createInstance = reinterpret_cast<CreateInstanceFunction>(row.library.Find(CREATE_INSTANCE_EXPORT));
    if (row.getTransitionInfo == nullptr || row.createInstance == nullptr) {
        LFILE_LOG(u"EffectKeeper::Scan: refused %s: it lacks an entry point\n", path);
        return; // the library is freed with the row
    }
    row.info = HostRecord();
    row.getTransitionInfo(&row.info);
    TerminateTexts(row.info);
    LFILE_LOG(u"EffectKeeper::Scan: loaded %s (category %d, \"%S\")\n", path, row.info.category,
              row.info.name);
    m_rows.push_back(std::move(row));
}

ITransition* EffectKeeper::CreateTransition(const GUID* pluginId, const GUID* kind) {
    EnsureScanned();
    if (pluginId == nullptr) {
        return nullptr;
    }
    // When two libraries report the same GUID, the one loaded first answers.
    for (const TransitionPluginRecord& row : m_rows) {
        if (TransitionKind::SameGuid(row.info.pluginId, *pluginId)) {
            return CreateEffect(row.createInstance, kind, &m_manager);
        }
    }
    return nullptr;
}

ITransition* EffectKeeper::SharedSceneChange(const TransitionPluginRecord& row) {
    // m_lock is not recursive and CreateTransition calls EnsureScanned, which returns before
    // locking only because the scan is already done. Call this after EnsureScanned, or the thread
    // blocks on itself.
    std::lock_guard<std::mutex> guard(m_lock);
    // The first scene-change row asked for supplies the object for the later ones too; after a
    // failed creation the pointer stays null and the next call tries again.
    if (m_sceneChange == nullptr) {
        m_sceneChange = CreateTransition(&row.info.pluginId, &TransitionKind::SceneChange);
    }
    return m_sceneChange;
}

ILTransitionContainer* EffectKeeper::GetTransitionContainer(int category) {
    EnsureScanned();
    // A category without plug-ins gives an empty container, not null; the caller owns the result.
    auto container = std::make_unique<TransitionContainer>(category);
    for (const TransitionPluginRecord& row : m_rows) {
        if (row.info.category != category) {
            continue;
        }
        LString name(row.info.displayName);
        if (category == static_cast<int>(TransitionCategory::SceneChange)) {
            ITransition* shared = SharedSceneChange(row);
            container->Add(std::make_unique<TransitionDataSceneChange>(
                &m_manager, shared, std::move(name), row.info.pluginId, row.createInstance));
        } else {
            container->Add(std::make_unique<TransitionData>(&m_manager, std::move(name), row.info.pluginId,
                                                            row.createInstance));
        }
    }
    return container.release();
}

} // namespace Velmora
