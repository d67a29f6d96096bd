// The export macro of Utility.
#pragma once

#define UTILITY_API __attribute__((visibility("default")))
