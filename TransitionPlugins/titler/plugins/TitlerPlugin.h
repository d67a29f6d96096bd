// What every titler plug-in library declares: its record (titler category, name, GUID, display name
// from the text file beside it) and one class-table row serving NTSC and PAL.
#pragma once

#include "Titler/TransitionTitler.h"
#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/TransitionKind.h"

namespace Velmora {

// The effect class Effect over the titler base, with its length and the text kind of its casts.
template <class Effect, int Length, TransitionTitler::TextKind Kind>
class TitlerEffect : public TransitionTitler {
public:
    TitlerEffect() : TransitionTitler(Kind) {}
    ITransition* Create() override { return CreateNew<Effect>(); }
    const GUID* GetKind() override { return &TransitionKind::Titler; }
    int GetLength() override { return Length; }
};

template <class Effect> struct TitlerTable {
    static constexpr TransitionClassEntry rows[] = {{TransitionKind::Titler, &CreateNew<Effect>, 1, 1}};
};

// The library's one object at namespace scope: its record (titler category, the 8-bit name, the GUID,
// the display name read from the file beside the library) and its registration.
template <class Effect> class TitlerLibrary {
public:
    TitlerLibrary(const char* name, GUID id)
        : m_definition{TransitionCategory::Titler, name, id, nullptr, TitlerTable<Effect>::rows, 1},
          m_registration(m_definition, TransitionPluginRegistration::DisplayNameBesideLibrary{}) {}

private:
    const TransitionPluginDefinition m_definition;
    const TransitionPluginRegistration m_registration;
};

} // namespace Velmora
