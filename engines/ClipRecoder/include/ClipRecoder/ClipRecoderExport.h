// The export macro of the ClipRecoder library.
#pragma once

#define CLIPRECODER_API __attribute__((visibility("default")))
