// The writing targets and the checks of an image's place.
#include "BurnTargets.h"

#include "ReelcraftPages/DlgProgressForQave.h"

#include "BurningSdk/DiscImageFile.h"
#include "DiscFlowKeeper/ILCapacityInformation.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "DiscFlowKeeper/ILProjectManagement.h"
#include "Shell/Shell.h"
#include "Utility/LDriveInformation.h"
#include "os/DiskSpace.h"
#include "os/Path.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Velmora::BurnTargets {
namespace {

// Names the writing targets and decides whether a disc image may be written to a path.
// ConfirmImageTarget is the gate: it runs CheckImagePlace, shows what ImageCheckMessage makes of a
// failure, asks before an earlier image is replaced, and then hands the path to the burning SDK.
// The other functions supply its inputs: the default path from the title or project, the room
// needed and whether the selected writer is the image file.
constexpr UINT IDS_IMAGE_TARGET = 45140;
constexpr UINT IDS_REPLACE_IMAGE = 45141;
constexpr UINT IDS_WRITE_CANCELLED = 45142;
constexpr UINT IDS_NO_ROOM = 45143;
constexpr UINT IDS_NO_FOLDER = 45144;
constexpr UINT IDS_NOT_WRITABLE = 45145;
constexpr UINT IDS_FOLDER_IN_THE_WAY = 45146;
constexpr UINT IDS_UNNAMED_DRIVE = 45150;
// What an image holds beyond the disc's contents: its file systems' own structures.
constexpr uint64_t kImageStructureBytes = 16ull << 20;

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// An unset and an empty HOME both fall back to the root.
std::u16string Home() {
    const char* home = std::getenv("HOME");
    return Os::FromNativePath(home && *home ? home : "/");
}

std::u16string DefaultFolder() {
    std::u16string home = Home();
    // Trailing slashes go, so that the result equals what FolderOf yields for a file inside:
    // "/home/user//" gives "/home/user/Videos". MakeDefaultFolder compares the two as text.
    while (home.size() > 1 && home.back() == u'/') {
        home.pop_back();
    }
    return (home == u"/" ? std::u16string() : home) + u"/Videos";
}

// Strips blanks at both ends, not tabs or other white space; null counts as empty.
std::u16string Trimmed(const char16_t* text) {
    std::u16string value(text ? text : u"");
    while (!value.empty() && value.back() == u' ') {
        value.pop_back();
    }
    while (!value.empty() && value.front() == u' ') {
        value.erase(value.begin());
    }
    return value;
}

// Writes and removes a file of its own in `folder`: 0, or the errno of the failure.
int ProbeWritable(const std::string& folder) {
    std::string pattern = folder + "/.reelcraft-probe-XXXXXX";
    // mkostemp writes the generated name over the X's, so it needs a writable buffer with its own
    // terminator.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        // Read at once, before another call can overwrite errno.
        return errno;
    }
    close(fd);
    unlink(name.data());
    return 0;
}

std::u16string Size(uint64_t bytes) {
    char16_t text[64] = {};
    StrFormatByteSizeW(static_cast<int64_t>(bytes), text, 64);
    return text;
}

} // namespace

bool IsDiscImageTarget(const LDriveInformation& drive) {
    // Both names must match; a drive that shares just one of them is taken as a real writer.
    return drive.GetVendorName() == Os::FromNativePath(BurningSdk::kDiscImageVendor).c_str() &&
           drive.GetProductName() == Os::FromNativePath(BurningSdk::kDiscImageProduct).c_str();
}

CString TargetName(const LDriveInformation& drive) {
    if (IsDiscImageTarget(drive)) {
        return Loaded(IDS_IMAGE_TARGET);
    }
    // Drives may pad these names with blanks. The joining blank is added when both parts have
    // text, so a lone product name does not start with one.
    std::u16string name = Trimmed(drive.GetVendorName().GetUnicodeString());
    const std::u16string product = Trimmed(drive.GetProductName().GetUnicodeString());
    if (!product.empty()) {
        name += (name.empty() ? u"" : u" ") + product;
    }
    return name.empty() ? Loaded(IDS_UNNAMED_DRIVE) : CString(name.c_str());
}

std::u16string DefaultImagePath(const std::u16string& discTitle) {
    const std::u16string title = Trimmed(discTitle.c_str());
    // The extension is added before the name is made safe, so the whole file name passes through
    // that step.
    const CString name = QaveCopyRun::MakeSafeFileName(CString((title.empty() ? u"Reelcraft" : title).c_str()) +
                                                       CString(u".iso"));
    return DefaultFolder() + u"/" + name.Str();
}

bool IsBlank(const std::u16string& title) {
    return Trimmed(title.c_str()).empty();
}

std::u16string FileStem(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of(u'.');
    // A dot in first place is part of the name: ".rlq" stays whole, while "a.b.iso" gives "a.b".
    return dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::u16string FolderOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    if (slash == std::u16string::npos) {
        // A bare file name lies in the working directory.
        return u".";
    }
    return slash == 0 ? std::u16string(u"/") : path.substr(0, slash);
}

void MakeDefaultFolder(const std::u16string& path) {
    const std::u16string folder = FolderOf(path);
    struct stat info {};
    const std::string native = Os::ToNativePath(folder);
    // A folder the user chose is left alone even when missing; CheckImagePlace then reports it.
    // The result of mkdir is not needed here, as that check looks at the folder again afterwards.
    if (folder == DefaultFolder() && stat(native.c_str(), &info) != 0) {
        mkdir(native.c_str(), 0755);
    }
}

// Runs from the folder to the file to the free space, and the first obstacle found decides `kind`.
// The order matters: the default folder must be made before it is looked for, and the probe needs
// a folder that exists.
ImageCheck CheckImagePlace(const std::u16string& path, uint64_t neededBytes) {
    ImageCheck check;
    check.folder = FolderOf(path);
    const std::string folder = Os::ToNativePath(check.folder);
    struct stat info {};
    MakeDefaultFolder(path);
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        check.kind = ImageCheck::NoFolder;
        return check;
    }
    const std::string file = Os::ToNativePath(path);
    if (stat(file.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            check.kind = ImageCheck::FolderInTheWay;
            return check;
        }
        check.exists = true;
    }
    // Tries a real write instead of reading the permission bits, which would not tell of a
    // read-only file system, for one.
    if (const int error = ProbeWritable(folder); error != 0) {
        check.kind = ImageCheck::NotWritable;
        check.reason = Os::FromNativePath(std::strerror(error));
        return check;
    }
    // The new image is written whole beside an earlier one before it replaces it: it needs its full
    // size free.
    Os::DiskSpace space;
    // Free space that cannot be read does not stop the write, and room of exactly `neededBytes` is
    // enough.
    if (Os::GetDiskSpace(check.folder, space) == 0 && space.freeBytes < neededBytes) {
        check.kind = ImageCheck::NoRoom;
        check.neededBytes = neededBytes;
        check.freeBytes = space.freeBytes;
    }
    return check;
}

CString ImageCheckMessage(const ImageCheck& check) {
    CString text;
    switch (check.kind) {
    case ImageCheck::NoRoom:
        // The temporary strings behind these pointers live until the end of the whole call, so
        // they must stay inside it.
        text.Format(Loaded(IDS_NO_ROOM).GetString(), check.folder.c_str(), Size(check.neededBytes).c_str(),
                    Size(check.freeBytes).c_str());
        break;
    case ImageCheck::NoFolder:
        text.Format(Loaded(IDS_NO_FOLDER).GetString(), check.folder.c_str());
        break;
    case ImageCheck::NotWritable:
        text.Format(Loaded(IDS_NOT_WRITABLE).GetString(), check.folder.c_str(), check.reason.c_str());
        break;
    case ImageCheck::FolderInTheWay:
        text.Format(Loaded(IDS_FOLDER_IN_THE_WAY).GetString(), check.folder.c_str());
        break;
    case ImageCheck::Ready:
        break;
    }
    return text;
}

bool ImageTargetSelected(ILDiscFlowKeeper* facade) {
    ILDiscScribe* scribe = facade ? facade->GetDiscScribe() : nullptr;
    // Without a scribe the index is -1, and the test below returns before it would use the null
    // pointer.
    const int32_t index = scribe ? scribe->GetSelectedDriveIndex() : -1;
    if (index < 0 || static_cast<uint32_t>(index) >= scribe->GetDriveCount()) {
        return false;
    }
    try {
        return IsDiscImageTarget(scribe->GetDriveInformation(static_cast<uint32_t>(index)));
    } catch (const std::exception&) {
        // A drive whose information cannot be read counts as not being the image file.
        return false;
    }
}

std::u16string DefaultImagePathOf(ILDiscFlowKeeper* facade, std::u16string title) {
    ILProjectManagement* project = facade ? facade->GetProjectManagement() : nullptr;
    // The project's name is a stand-by for a blank title; if it is blank too, DefaultImagePath
    // falls back to the program's name.
    if (IsBlank(title) && project != nullptr && project->HasProjectPath()) {
        title = FileStem(project->GetProjectPath().GetUnicodeString());
    }
    return DefaultImagePath(title);
}

uint64_t ImageBytesNeeded(ILDiscFlowKeeper* facade, bool contentsMeasured) {
    ILCapacityInformation* capacity = facade ? facade->GetCapacityInformation() : nullptr;
    // Contents that are not measured, or measure 0, do not count as a small image: the full
    // capacity is asked for instead. Measured contents of 1,000,000,000 bytes ask for
    // 1,016,777,216.
    const uint64_t contents = capacity && contentsMeasured ? capacity->GetContentsSize() : 0;
    if (contents > 0) {
        return contents + kImageStructureBytes;
    }
    return capacity ? capacity->GetDiscCapacity() : BurningSdk::kDiscImageCapacityBytes;
}

int Box(CWnd* owner, const CString& text, UINT style) {
    return owner ? owner->MessageBox(text.GetString(), nullptr, style) : AfxMessageBox(text.GetString(), style);
}

CString CancelledMessage(const std::u16string& path) {
    CString text;
    text.Format(Loaded(IDS_WRITE_CANCELLED).GetString(), path.c_str());
    return text;
}

// Returns true with the path handed to the SDK. On a refusal or a cancel the user has already been
// told why, so a caller can just stop, and the path set earlier in the SDK stays as it was.
bool ConfirmImageTarget(CWnd* owner, const std::u16string& path, uint64_t neededBytes) {
    const ImageCheck check = CheckImagePlace(path, neededBytes);
    if (check.kind != ImageCheck::Ready) {
        Box(owner, ImageCheckMessage(check), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (check.exists) {
        CString question;
        question.Format(Loaded(IDS_REPLACE_IMAGE).GetString(), path.c_str());
        // Cancel is the default button, so a hasty Enter keeps the earlier image; any answer but
        // OK counts as Cancel.
        if (Box(owner, question, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK) {
            Box(owner, CancelledMessage(path), MB_OK | MB_ICONINFORMATION);
            return false;
        }
    }
    BurningSdk::SetDiscImageFilePath(Os::ToNativePath(path));
    return true;
}

} // namespace Velmora::BurnTargets
