// The writing targets: the writers of the workflow's list, among them the "Disc image file" of the
// burning SDK, and the checks of the place an image is to be written to, made before any long work by
// every page that starts a write (the burn page, the top page's one-touch start, the HDV project page).
#pragma once

#include "Mfc/AfxWin.h"

#include <cstdint>
#include <string>

namespace Velmora {

class ILDiscFlowKeeper;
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

// Whether the writer the workflow would write to (its selected one) is the "Disc image file".
bool ImageTargetSelected(ILDiscFlowKeeper* facade);

// The default image path of the workflow's disc titled `title`: named after the title, else after the
// saved project's file, else the program.
std::u16string DefaultImagePathOf(ILDiscFlowKeeper* facade, std::u16string title);

// The room an image of the workflow's disc needs beside an earlier one: its measured contents and the
// file systems' own structures when `contentsMeasured` and they are, else as much as the disc holds
// (a one-touch run has not taken its movies in yet).
uint64_t ImageBytesNeeded(ILDiscFlowKeeper* facade, bool contentsMeasured);

// A message box over `owner` (over the program's main window without one); its answer.
int Box(CWnd* owner, const CString& text, UINT style);

// Before any long work of a write onto the image file at `path`: a place it cannot go to is said
// (45143 to 45146); an earlier image there is replaced only after the question (45141), whose Cancel
// says the write was cancelled (45142). true: the unit's next write makes `path`.
bool ConfirmImageTarget(CWnd* owner, const std::u16string& path, uint64_t neededBytes);

// String 45142 for `path`: the write onto the image was cancelled, the earlier image kept.
CString CancelledMessage(const std::u16string& path);

} // namespace BurnTargets
} // namespace Velmora
