// The export macro of the DVD-VR writer.
#pragma once

#define RECDISCSCRIBE_API __attribute__((visibility("default")))
