// The export macro of CoreKit.
#pragma once

#define COREKIT_API __attribute__((visibility("default")))
