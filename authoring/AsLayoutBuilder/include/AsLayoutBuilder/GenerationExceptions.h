// The exceptions that end a generation run, beside the suite's common family (CoreKit/Exceptions.h).
#pragma once

#include "CoreKit/Exceptions.h"

namespace Velmora {

// A media conversion of the run failed.
VELMORA_DECLARE_EXCEPTION(ConversionFailedException, std::runtime_error);
// The run was cancelled.
VELMORA_DECLARE_EXCEPTION(ConversionAbortedException, std::runtime_error);
// The authoring engine refused a project object.
VELMORA_DECLARE_EXCEPTION(AuthorScriptProjectErrorException, std::runtime_error);
// The engine refused a stream as it is; converting the medium again may make it acceptable.
VELMORA_DECLARE_EXCEPTION(AuthorScriptErrorCouldRetryReEncodingException, std::runtime_error);

} // namespace Velmora
