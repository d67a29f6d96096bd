// The export macro of the DVD writer.
#pragma once

#define DISCSCRIBE_API __attribute__((visibility("default")))
