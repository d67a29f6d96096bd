/*
 * Collects the JPEG files from the folders listed under a drive's DCIM folder. The drive text is
 * first resolved to a real path, then each folder's files are filtered by their extension and
 * added in the order they are listed.
 */
#include "Utility/LDriveLetterToDcimFileList.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LFolderList.h"
#include "CoreKit/LString.h"
#include "os/DriveMap.h"

namespace Velmora {

namespace {

// Whether the text from the last "." of `path` equals ".jpg" or ".jpeg", ignoring case.
bool IsJpegName(const LString& path) {
    // The search covers the whole path, so a dot in a folder name can be the last one.
    // "x.jpg/readme" then yields ".jpg/readme", which matches neither extension.
    const std::u16string& text = path.Text();
    const size_t dot = text.rfind(u'.');
    if (dot == std::u16string::npos) {
        return false;
    }
    const LString extension(text.substr(dot));
    return extension.CompareWithNoCase(LString(u".jpg")) == 0 || extension.CompareWithNoCase(LString(u".jpeg")) == 0;
}

} // namespace

LFileList LDriveLetterToDcimFileList::GetDcimFileList(const LString& drive) {
    LFileList taken;
    std::u16string dcim;
    // A drive without a resolvable DCIM path gives an empty list, which the caller cannot tell
    // from a card without pictures.
    if (!Os::ResolveDrivePath(drive.Text() + u"\\DCIM", dcim)) {
        return taken;
    }
    LFolderList folders;
    LFolder(LString(dcim)).GetFolderList(folders);
    // Only files of the listed folders are looked at; a picture lying directly in DCIM is not
    // taken.
    for (unsigned i = 0; i < folders.GetCount(); ++i) {
        LFileList files;
        folders.GetFolder(i).GetFileList(files);
        for (unsigned j = 0; j < files.GetCount(); ++j) {
            if (IsJpegName(files.GetFile(j).GetPathName())) {
                taken.AddFile(files.GetFile(j));
            }
        }
    }
    return taken;
}

} // namespace Velmora
