// The recording parameters of a tuner's parameter sets: each set of the tuner's source filter, in the
// tuner's own numbering, translated into a bag of the platform's 21 recording parameters (its
// descriptor), always in the same order. The record graph calls these under its own lock.
#pragma once

#include "Nolm/NolmFilterControls.h"
#include "Nolm/NolmInterfaces.h"

namespace Velmora::NolmDevices {

// The platform ids of a descriptor, in the order they are written.
extern const LONG kRecParamOrder[21];
// The parameter sets of this stream kind are the tuner's recording modes.
constexpr LONG kRecParamSetKind = 1;
// Only sets of this stream type are offered for recording.
constexpr LONG kOfferedStreamType = 2;

// One platform id answered from one tuner parameter set; E_FAIL for an id without a translation or a
// tuner value outside its table, the tuner's failure as it is.
HRESULT TranslateRecParam(INolmMedia* set, LONG id, VARIANT* value);
// Set `index`'s descriptor, queried for `iid`: every id that translates, in order. E_FAIL without a
// control.
HRESULT BuildRecParamDescriptor(INolmHalSourceControl* control, LONG index, REFIID iid, void** descriptor);
// A media list of the descriptors of the sets of stream type 2, in index order, queried for `iid`.
HRESULT AvailableRecParams(INolmHalSourceControl* control, REFIID iid, void** list);
// The number of parameter sets. E_FAIL without a control.
HRESULT RecParamSetCount(INolmHalSourceControl* control, LONG* count);

} // namespace Velmora::NolmDevices
