// The export macro of the off-screen OpenGL layer.
#pragma once

#define OPENGL_API __attribute__((visibility("default")))
