// DcimPictures: listing a camera card's pictures and the test that a picture can be loaded.
#include "DcimPictures.h"

#include "FormatShifter/LImageGeneratorWrapper.h"
#include "TBaseU/TImage.h"
#include "os/DriveMap.h"
#include "os/FolderListing.h"
#include "os/Path.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <memory>

namespace Velmora {
namespace {

// Resolves a drive name to its folder. A path that does not resolve as a drive is taken as the
// card's root folder unchanged.
std::u16string CardRoot(const LString& path) {
    std::u16string root;
    if (Os::ResolveDrivePath(path.Text(), root)) {
        return root;
    }
    return path.Text();
}

// Adds a slash only when the folder lacks one: "/" and "DCIM" give "/DCIM", "/card" and "DCIM"
// give "/card/DCIM".
std::u16string Join(const std::u16string& folder, const std::u16string& name) {
    if (!folder.empty() && folder.back() == u'/') {
        return folder + name;
    }
    return folder + u"/" + name;
}

// The real path of `path` (every link resolved), or empty.
std::string RealPathOf(const std::u16string& path) {
    // Given a null buffer, realpath allocates the result, so it must be freed here. It returns
    // null on failure, for instance for a missing file or a dangling link, and the empty string
    // then makes OnCard answer false.
    char* resolved = ::realpath(Os::ToNativePath(path).c_str(), nullptr);
    std::string real = resolved != nullptr ? resolved : "";
    std::free(resolved);
    return real;
}

// Whether `path` lies on the card whose real path is `card`: a link is followed only to what lies on
// it, never off it.
bool OnCard(const std::u16string& path, const std::string& card) {
    const std::string real = RealPathOf(path);
    // A bare prefix match is not enough: with card "/media/card", "/media/card/DCIM" passes but
    // "/media/card2/DCIM" fails, since the character after the prefix is '2'. The root "/" already
    // ends in the separator, so it skips that check.
    return !card.empty() && !real.empty() &&
           (real == card || (real.size() > card.size() && real.compare(0, card.size(), card) == 0 &&
                             (card == "/" || real[card.size()] == '/')));
}

void AddFolderPictures(const std::u16string& folder, const std::string& card, std::vector<LString>& pictures) {
    std::vector<Os::FolderEntry> files;
    Os::ListFolder(folder, u"*", files);
    for (const Os::FolderEntry& file : files) {
        // The link check comes before IsUsablePicture, so a file that resolves off the card is
        // never opened.
        if (file.kind == Os::FolderEntry::Kind::File && OnCard(Join(folder, file.name), card)) {
            LString picture(Join(folder, file.name));
            if (IsUsablePicture(picture)) {
                pictures.push_back(picture);
            }
        }
    }
}

} // namespace

bool IsUsablePicture(const LString& path) {
    std::unique_ptr<TImage> image(LImageGeneratorWrapper::CreateInstance(path.GetString()));
    if (!image || image->Open(path.GetString(), 1, -1, 0) < 0) {
        return false;
    }
    int width = 0;
    int height = 0;
    const bool sized = image->GetDimension(&width, &height) >= 0 && width >= 1 && height > 0;
    image->Close();
    return sized;
}

// Looks exactly two levels down, in the folders directly inside DCIM; pictures lying in DCIM
// itself or nested deeper are not listed. A root that cannot be resolved leaves `card` empty,
// which yields an empty list.
std::vector<LString> UsableDcimPictures(const LString& path) {
    std::vector<LString> pictures;
    const std::u16string root = CardRoot(path);
    const std::string card = RealPathOf(root);
    std::vector<Os::FolderEntry> dcim;
    Os::ListFolder(root, u"DCIM", dcim);
    for (const Os::FolderEntry& entry : dcim) {
        if (entry.kind == Os::FolderEntry::Kind::File) {
            continue;
        }
        const std::u16string dcimFolder = Join(root, entry.name);
        if (!OnCard(dcimFolder, card)) {
            continue;
        }
        std::vector<Os::FolderEntry> folders;
        Os::ListFolder(dcimFolder, u"*", folders);
        for (const Os::FolderEntry& folder : folders) {
            if (folder.kind != Os::FolderEntry::Kind::File && OnCard(Join(dcimFolder, folder.name), card)) {
                AddFolderPictures(Join(dcimFolder, folder.name), card, pictures);
            }
        }
    }
    // Orders by whole path, so pictures stay grouped by folder.
    std::sort(pictures.begin(), pictures.end(), [](const LString& left, const LString& right) {
        return left.CompareShellStringNoCase(right) < 0;
    });
    return pictures;
}

} // namespace Velmora
