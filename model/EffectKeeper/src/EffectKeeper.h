// EffectKeeper: the loaded plug-in libraries with their records, the catalogue and effect creation.
#pragma once

#include "EffectKeeper/ILEffectKeeper.h"
#include "PluginLibrary.h"
#include "TransitionInterface/TransitionInfo.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

// One loaded plug-in library: the library, the record it filled and its two entry points.
struct TransitionPluginRecord {
    PluginLibrary library;
    TransitionInfo info;
    GetTransitionInfoFunction getTransitionInfo;
    CreateInstanceFunction createInstance;
};

// Exported for the tests, which give it a program path of their own.
class EffectKeeper final : public ILEffectKeeper {
public:
    // `programPath` decides the installation's plug-in folder (PluginFolder::DefaultFolder).
    EffectKeeper(ILDvdStructManager& manager, std::u16string programPath);
    ~EffectKeeper() override;

    void Release() override { delete this; }
    ITransition* CreateTransition(const GUID* pluginId, const GUID* kind) override;
    ILTransitionContainer* GetTransitionContainer(int category) override;

    // The folder the scan used (empty before the scan), for the log and the tests.
    const std::u16string& GetScannedFolder() const { return m_folder; }

private:
    void EnsureScanned();
    void Scan();
    void LoadCandidate(const std::u16string& path);
    std::u16string ConfiguredFolder() const;
    // The shared scene-change object, made from `row` on the first need; null when it cannot be made.
    ITransition* SharedSceneChange(const TransitionPluginRecord& row);

    ILDvdStructManager& m_manager;
    const std::u16string m_programPath;
    std::u16string m_folder;
    std::vector<TransitionPluginRecord> m_rows; // fixed once m_loaded is set
    std::atomic<bool> m_loaded{false};
    ITransition* m_sceneChange = nullptr; // owned; guarded by m_lock
    std::mutex m_lock;
};

} // namespace Velmora
