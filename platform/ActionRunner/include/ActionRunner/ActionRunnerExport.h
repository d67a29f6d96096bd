// The export macro of the ActionRunner library.
#pragma once

#define ACTIONRUNNER_API __attribute__((visibility("default")))
