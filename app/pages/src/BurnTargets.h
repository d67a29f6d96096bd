// The burn page's targets: the writers of the workflow's list, among them the "Disc image file" of the
// burning SDK, and the checks of the place an image is to be written to, made before any long work.
#pragma once

#include "Mfc/AfxWin.h"

#include <cstdint>
#include <string>

namespace Velmora {

class LDriveInformation;

namespace BurnTargets {

// Whether the writer is the burning SDK's "Disc image file" unit (by its identification).
bool IsDiscImageTarget(const LDriveInformation& drive);

// What the target list names the writer: string 45140 for the image file, else the drive's vendor
// and product (string 45150 when it tells neither).
CString TargetName(const LDriveInformation& drive);

// Where an image goes unless the user chooses: ~/Videos/<title>.iso, the title made a safe file name
// ("Reelcraft" for none).
std::u16string DefaultImagePath(const std::u16string& discTitle);

// Makes the folder of `path` when it is the default image folder (~/Videos) and missing, as the
// user's Videos folder is on a fresh home folder.
void MakeDefaultFolder(const std::u16string& path);

// Whether a title is empty or blanks only.
bool IsBlank(const std::u16string& title);
// A file's name without its folder and its extension ("/a/Walkthrough.rlq": "Walkthrough").
std::u16string FileStem(const std::u16string& path);

// The folder part of a path ("/" for a file at the root).
std::u16string FolderOf(const std::u16string& path);

// What stands in the way of writing an image of `neededBytes` to `path`.
struct ImageCheck {
    enum Kind { Ready, NoFolder, NotWritable, FolderInTheWay, NoRoom };
    Kind kind = Ready;
    std::u16string folder;     // the folder the image goes into
    std::u16string reason;     // NotWritable: the system's words
    uint64_t neededBytes = 0;  // NoRoom
    uint64_t freeBytes = 0;    // NoRoom
    bool exists = false;       // Ready: an earlier image is at the path
};
// Nothing is left behind by the check (the probe file it writes goes at once). The folder is made
// when it is the default image folder (~/Videos) and missing, as the user's Videos folder is.
ImageCheck CheckImagePlace(const std::u16string& path, uint64_t neededBytes);

// The message for a check that is not Ready (strings 45143 to 45146).
CString ImageCheckMessage(const ImageCheck& check);

} // namespace BurnTargets
} // namespace Velmora
