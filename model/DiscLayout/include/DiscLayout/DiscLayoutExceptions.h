// The exceptions that the DVD structure model adds to the suite's exception family.
#pragma once

#include "CoreKit/Exceptions.h"

#include <stdexcept>

namespace Velmora {

// A list already holds its maximum number of elements (16 titles, the cut limit of a title).
VELMORA_DECLARE_EXCEPTION(NumberOfElementsIsAlreadyMaximumException, std::out_of_range);
// The base of the format mismatches; never thrown by itself.
VELMORA_DECLARE_EXCEPTION(InvalidOperationException, std::domain_error);
// Two cuts cannot be joined: their codecs differ, or (the two derived classes) their resolution or
// their aspect ratio. Catching VideoFormatMismatchException catches all three.
VELMORA_DECLARE_EXCEPTION(VideoFormatMismatchException, InvalidOperationException);
VELMORA_DECLARE_EXCEPTION(AspectRatioMismatchException, VideoFormatMismatchException);
VELMORA_DECLARE_EXCEPTION(ResolutionMismatchException, VideoFormatMismatchException);
// Dividing a cut would leave a piece of the cut that is too short.
VELMORA_DECLARE_EXCEPTION(TooShortMediaDurationException, std::runtime_error);
// Dividing a cut would leave a media unit that is too short.
VELMORA_DECLARE_EXCEPTION(TooShortMediaUnitDurationException, std::runtime_error);

} // namespace Velmora
