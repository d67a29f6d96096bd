// The export macro of the image and utility library.
#pragma once

#define TBASEU_API __attribute__((visibility("default")))
