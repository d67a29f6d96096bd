// GL texture names of the engine's textures.
#pragma once

#include <GL/gl.h>

namespace Velmora {

// Deletes the GL texture `name` when it is one.
void DeleteTextureName(GLuint name);

} // namespace Velmora
