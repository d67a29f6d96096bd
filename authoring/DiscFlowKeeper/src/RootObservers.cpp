/*
 * Attaches four observer objects to five packages and detaches them again, with a step counter as
 * the only record of progress. Register raises the counter after each successful attachment;
 * Unregister walks it back down through Remove. The same path serves a failed registration, an
 * explicit call and the destructor.
 */
#include "RootObservers.h"

#include "ControllerManager.h"

#include "CoreKit/Log.h"
#include "DiscRehearsal/ILDvdPreviewManager.h"
#include "DiscScribe/ILDiscScribeManager.h"
#include "PlanKeeper/ILPlanKeeper.h"
#include "StyleKeeper/ILStyleKeeper.h"

namespace Velmora {

RootObservers::RootObservers(ControllerManager& controllers, EventHandler& sink, BurningMode& mode)
    : m_controllers(controllers), m_discScribe(sink), m_planKeeper(sink, mode), m_styleKeeper(sink),
      m_discRehearsal(sink) {}

RootObservers::~RootObservers() { Unregister(); }

// Expects to start unregistered: it does not look at the counter first and would call AddObserver
// on every package again.
void RootObservers::Register() {
    try {
        m_controllers.GetDiscScribeManager().AddObserver(&m_discScribe);
        // Set only after the observer was added. If the theme manager then throws, the counter
        // stands at Project, and just the project manager and the writer are undone.
        m_registered = Writer;
        m_controllers.GetPlanKeeper().AddObserver(&m_planKeeper);
        m_registered = Project;
        m_controllers.GetStyleKeeper().AddObserver(&m_styleKeeper);
        m_registered = Theme;
        ILDvdPreviewManager& preview = m_controllers.GetDvdPreviewManager();
        preview.AddObserver(&m_discRehearsal);
        m_registered = Preview;
        // The previewer may have no player. The step still counts as reached, and Remove repeats
        // the null test.
        m_player = preview.GetPreviewPlayer();
        if (m_player != nullptr) {
            m_player->AddObserver(&m_discRehearsal);
        }
        m_registered = Player;
    } catch (...) {
        Unregister();
        throw;
    }
}

void RootObservers::Unregister() {
    // Every package here was made by the registration: the getters only hand it out again. A package
    // that fails to remove costs only its own observer.
    for (int step = m_registered; step > None; --step) {
        try {
            Remove(static_cast<Step>(step));
        } catch (...) {
            LFILE_LOG(u"RootObservers::Unregister - observer %d not removed\n", step);
        }
    }
    // Makes a further call do nothing, as when the destructor follows an explicit Unregister.
    m_registered = None;
    m_player = nullptr;
}

void RootObservers::Remove(Step step) {
    switch (step) {
    case Player:
        if (m_player != nullptr) {
            // Uses the pointer kept from the registration, so the observer leaves the very player
            // it was added to.
            m_player->RemoveObserver(&m_discRehearsal);
        }
        break;
    case Preview:
        m_controllers.GetDvdPreviewManager().RemoveObserver(&m_discRehearsal);
        break;
    case Theme:
        m_controllers.GetStyleKeeper().RemoveObserver(&m_styleKeeper);
        break;
    case Project:
        m_controllers.GetPlanKeeper().RemoveObserver(&m_planKeeper);
        break;
    case Writer:
        m_controllers.GetDiscScribeManager().RemoveObserver(&m_discScribe);
        break;
    case None:
        break;
    }
}

} // namespace Velmora
