// The export macro of the path helpers.
#pragma once

#define RGROUND_API __attribute__((visibility("default")))
