// The export macro of the BurnerKeeper deliverable.
#pragma once

#define BURNERKEEPER_API __attribute__((visibility("default")))
