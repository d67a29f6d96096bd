// The export macro of the MediaEngine library.
#pragma once

#define MEDIAENGINE_API __attribute__((visibility("default")))
