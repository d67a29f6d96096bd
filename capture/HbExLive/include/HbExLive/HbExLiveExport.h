// The export macro of the live-recorder client library.
#pragma once

#define HBEXLIVE_API __attribute__((visibility("default")))
