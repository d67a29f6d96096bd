// The file-system side of a capture: the folder a device is given and the sound file beside a DV
// capture. Kept apart from the window-system code (their headers declare the same record).
#pragma once

#include "CoreKit/LString.h"

namespace Velmora {

class LFolder;
class LVideoSource;

// The folder's path without a trailing separator.
LString FolderPath(const LFolder& folder);
// When a ".wav" file of the same base name lies beside the movie's file, it becomes the movie's sound
// and is deleted with it.
void AddCompanionSound(LVideoSource& source);

} // namespace Velmora
