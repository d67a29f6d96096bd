// AsProjectGenerator: the project generation stage, its progress relay and the user's abort.
#pragma once

#include "AsStructCreatorInterface.h"
#include "StageTimeEstimate.h"

#include <atomic>
#include <cstdint>

class LAsProject;

namespace Velmora {

class ConvertNotifier;

// Relays the engine's progress during one generation to the notifier as stage 6, and answers the
// engine's progress calls with the abort flag. The progress fields are touched by the engine's
// progress thread only while a run goes on; the flag by anyone.
class AsProjectGenerateObserver {
public:
    explicit AsProjectGenerateObserver(ConvertNotifier& notifier);

    // One engine progress call with the fraction `progress` (0.0 to 1.0). The engine runs several
    // cycles; each return below 100 after 100 counts one more finished cycle.
    void OnProgress(double progress);
    bool IsAbortRequested() const { return m_abort.load() != 0; }

    std::atomic<uint8_t> m_abort{0};
    StageTimeEstimate m_estimate;
    ConvertNotifier& m_notifier;
    LAsProject* m_project = nullptr;
    unsigned m_registrationCount = 1;
    unsigned m_lastPercent = 0;
    unsigned m_finishedCycles = 0;
};

// The engine's progress function: updates the observer given as user data and answers its abort
// flag (true asks the engine to cancel).
bool AsCallBackFunc(double progress, const void* userData, unsigned long ignored);

// One per conversion manager; GenerateAsProject may run many times, one run at a time, on the
// conversion thread. Abort may come from any thread.
class AsProjectGenerator {
public:
    AsProjectGenerator(ILDvdStructManager& structure, ILAssetItemManager& items, ILEffectKeeper& effects,
                       ConvertNotifier& notifier, AsStructCreatorFactory creatorFactory);
    ~AsProjectGenerator();
    AsProjectGenerator(const AsProjectGenerator&) = delete;
    AsProjectGenerator& operator=(const AsProjectGenerator&) = delete;

    // Runs the five steps of a structure creator into `project`; an abort stops the run between
    // steps without an exception. Failures of the steps are exceptions.
    void GenerateAsProject(bool forBurning, const StageTimeEstimate& estimate, AssetItemConversionList* visualList,
                           const AudioTimelineResults* audioTimelines, AssetItemConversionList* audioList,
                           LAsProject& project);
    void Abort() { m_observer.m_abort = 1; }
    // The structure's total movie duration / 30 s + 15, in whole seconds (logged).
    unsigned long EstimateGenerationTime();
    // How many engine progress cycles a generation of the structure runs: its media and transition
    // units, the units of all cuts, and one more.
    unsigned CountRegistrations();
    const AsProjectGenerateObserver& GetObserver() const { return m_observer; }

private:
    void unregister();

    ILDvdStructManager& m_structure;
    ILAssetItemManager& m_items;
    ILEffectKeeper& m_effects;
    AsProjectGenerateObserver m_observer;
    AsStructCreatorFactory m_creatorFactory;
};

} // namespace Velmora
