// ptScene3D's exports: the eight 3-D scene changes, each playing one scene resource of the library.
// Loading the library installs the dotXSI builder and takes its engine reference; unloading gives it
// back, after every effect is gone.
#include "TransitionXSIBase.h"

#include "ptCommon/PtEffectLibrary.h"

namespace {

struct LibraryLifetime {
    LibraryLifetime() { Velmora::LoadScene3DLibrary(); }
    ~LibraryLifetime() { Velmora::UnloadScene3DLibrary(); }
    LibraryLifetime(const LibraryLifetime&) = delete;
    LibraryLifetime& operator=(const LibraryLifetime&) = delete;
};

const LibraryLifetime g_lifetime;

} // namespace

PT_EFFECT_LIBRARY(Velmora::kScene3DEffects)
