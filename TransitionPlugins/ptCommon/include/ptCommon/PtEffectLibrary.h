// What a pt effect library declares: its effect table and its two exports, Create and GetName.
//
// A library defines its table and the exports with one line at namespace scope:
//
//     PT_EFFECT_LIBRARY(g_effects)
//
// and is built with velmora_pt_library (PtLibrary.cmake), which leaves those two symbols visible.
#pragma once

#include "ptCommon/TransitionBase.h"

#include <cstddef>

namespace Velmora {

// One row per effect index: the effect's id in the names file and its factory.
struct PtEffectRow {
    int namesFileId;
    TransitionBase* (*factory)();
};

// Create's work: a new effect for `index`, or null for an index outside the table or a failed
// allocation.
TransitionBase* CreatePtEffect(const PtEffectRow* rows, size_t count, int index);

// GetName's work for a library at `libraryPath` (8-bit, as the loader has it): the names file is the
// path with everything from its last '.' replaced by ".txt". Returns the name's length; 0 when there is
// none. A null buffer: 0, nothing touched. An index outside the table, no file or no line of the id:
// empty buffer. A matching line with no white space: buffer unchanged. At most length - 1 bytes and a
// terminator are written (a longer name is cut). The file is read anew at every call.
int ReadPtEffectName(const char* libraryPath, const PtEffectRow* rows, size_t count, int index, char* buffer,
                     int length);
// The same for the library this code is linked into (found with dladdr).
int GetPtEffectName(const PtEffectRow* rows, size_t count, int index, char* buffer, int length);

// The two exports' types as a host looks them up.
using PtCreateFunction = TransitionBase* (*)(int index);
using PtGetNameFunction = int (*)(int index, char* buffer, int length);

} // namespace Velmora

#define PT_EFFECT_LIBRARY(rows)                                                                            \
    extern "C" __attribute__((visibility("default"))) ::Velmora::TransitionBase* Create(int index) {       \
        return ::Velmora::CreatePtEffect(rows, sizeof(rows) / sizeof((rows)[0]), index);                  \
    }                                                                                                      \
    extern "C" __attribute__((visibility("default"))) int GetName(int index, char* buffer, int length) {  \
        return ::Velmora::GetPtEffectName(rows, sizeof(rows) / sizeof((rows)[0]), index, buffer, length); \
    }
