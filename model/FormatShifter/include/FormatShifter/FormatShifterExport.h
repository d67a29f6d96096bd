// The export macro of the FormatShifter deliverable.
#pragma once

#define FORMATSHIFTER_API __attribute__((visibility("default")))
