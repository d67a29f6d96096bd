// The package observers every main state needs, owned by the root stage: the DVD writer, the project
// manager, the theme manager and the previewer with its player. They post into the root's event handler.
#pragma once

#include "PackageObservers.h"

namespace Velmora {

class BurningMode;
class ControllerManager;
class EventHandler;
class ILDvdPreviewPlayer;

// Contract: Register adds every observer to its package (creating the package on first use) and
// Unregister removes them again in the reverse order; the destructor unregisters what is still
// registered. Event thread or the thread that builds the root; not locked.
class RootObservers {
public:
    RootObservers(ControllerManager& controllers, EventHandler& sink, BurningMode& mode);
    RootObservers(const RootObservers&) = delete;
    RootObservers& operator=(const RootObservers&) = delete;
    ~RootObservers();

    // The writer, the project manager, the theme manager, the previewer and its player, in that order.
    // A package that cannot be had lets its exception pass after the observers already added are
    // removed again.
    void Register();
    void Unregister();

private:
    // How far the registration got; Unregister goes back from here.
    enum Step { None, Writer, Project, Theme, Preview, Player };

    void Remove(Step step);

    ControllerManager& m_controllers;
    DiscScribeObserver m_discScribe;
    PlanKeeperObserver m_planKeeper;
    StyleKeeperObserver m_styleKeeper;
    DiscRehearsalObserver m_discRehearsal;
    // The video-capsule importer's observer joins these, registered after the player and removed
    // before it, once the importer's result record exists.
    ILDvdPreviewPlayer* m_player = nullptr;
    Step m_registered = None;
};

} // namespace Velmora
