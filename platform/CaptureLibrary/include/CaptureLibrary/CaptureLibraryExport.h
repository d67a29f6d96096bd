// The export macro of the capture library.
#pragma once

#define CAPTURELIBRARY_API __attribute__((visibility("default")))
