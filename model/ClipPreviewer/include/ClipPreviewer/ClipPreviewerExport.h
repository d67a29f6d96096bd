// CLIPPREVIEWER_API: the export macro of the clip previewer's shared library.
#pragma once

#define CLIPPREVIEWER_API __attribute__((visibility("default")))
