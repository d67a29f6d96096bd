// The export macro of the text-drawing library.
#pragma once

#define RSKETCH_API __attribute__((visibility("default")))
