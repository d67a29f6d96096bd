// The export macro of the disc previewer.
#pragma once

#define DISCREHEARSAL_API __attribute__((visibility("default")))
