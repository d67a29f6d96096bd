// The export macro of the recording-schedule probe library.
#pragma once

#define MCETIMERPROBE_API __attribute__((visibility("default")))
