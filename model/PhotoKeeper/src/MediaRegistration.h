// MediaRegistration: turning picture and music files into catalogue items, copies and drive tests.
#pragma once

#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"

#include <memory>

namespace Velmora {

class ILAssetItemAudio;
class ILAssetItemManager;
class ILAssetItemPicture;

// Whether a file exists at `path` (without making one, as an LFile would).
bool FileExists(const LString& path);

// The picture item of `file`, empty when the catalogue does not make a picture of it.
std::shared_ptr<ILAssetItemPicture> RegisterPicture(ILAssetItemManager& catalogue, const LFile& file);
// The music item of `file`, empty when the catalogue does not make an audio item of it.
std::shared_ptr<ILAssetItemAudio> RegisterMusic(ILAssetItemManager& catalogue, const LFile& file);

// A copy of `source` in a folder of its own below the still folder; with `temporary` the copy and
// its folder go with the last handle and the copy is made writable. The source itself when the
// process has no still folder. Throws as LCopyFolder.
LFile CopyIntoStillFolder(const LString& source, bool temporary);
// A copy of `source` in a new "SB" folder of the work-and-capture folder, marked temporary. Throws
// FileErrorException ("PhotoKeeper::CopyMusic") when the copy cannot be made.
LFile CopyMusic(const LString& source);

// Whether `path` lies on a drive other than a fixed drive (a path on no known drive counts as
// removable).
bool IsOnRemovableDrive(const LString& path);

} // namespace Velmora
