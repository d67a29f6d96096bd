// The export macro of the DVD-VR engine bridge.
#pragma once

#define ASRECBRIDGE_API __attribute__((visibility("default")))
