// The export macro of BuildHost.
#pragma once

#define BUILDHOST_API __attribute__((visibility("default")))
