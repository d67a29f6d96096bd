// The places a start onto the "Disc image file" writes its default image to (~/Videos/<title>.iso),
// for the tests of every page that starts a write: a home folder of the test's own, the disk room
// reported below it, and the places that must refuse the start before any long work.
#pragma once

#include "BurningSdk/DiscImageFile.h"
#include "Mfc/AfxWin.h"
#include "OsDoubles/TestDiskSpace.h"
#include "Shell/Shell.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Velmora::ImagePlaces {

// The room of every disk: `imageBytes` below the test's home folder, plenty elsewhere (the work folder).
class RoomBelowHome final : public Os::DiskSpaceProbe {
public:
    int Query(const std::u16string& path, Os::DiskSpace& space) override {
        space.freeBytes = !home.empty() && path.rfind(home, 0) == 0 ? imageBytes.load() : uint64_t{100} << 30;
        space.totalBytes = uint64_t{200} << 30;
        return 0;
    }
    std::u16string home;
    std::atomic<uint64_t> imageBytes{uint64_t{100} << 30};
};

// HOME a fresh scratch folder (its Videos not made yet) and the probe above, while it lives; HOME, the
// probe, the image unit's offer and its path as they were afterwards.
class ScratchHome {
public:
    ScratchHome() {
        const char* home = std::getenv("HOME");
        m_oldHome = home ? home : "";
        Os::SetTestDiskSpaceProbe(&room);
        BurningSdk::OfferDiscImageFile(true);
        Use(TestSupport::MakeScratchFolder("image-home"));
    }
    ~ScratchHome() {
        if (!m_locked.empty()) {
            chmod(m_locked.c_str(), 0755);
        }
        Os::SetTestDiskSpaceProbe(nullptr);
        BurningSdk::OfferDiscImageFile(false);
        BurningSdk::SetDiscImageFilePath("");
        if (m_oldHome.empty()) {
            unsetenv("HOME");
        } else {
            setenv("HOME", m_oldHome.c_str(), 1);
        }
    }
    void Use(const std::string& home) {
        path = home;
        setenv("HOME", home.c_str(), 1);
        room.home = Os::Utf8ToUtf16(home);
        room.imageBytes = uint64_t{100} << 30;
    }
    // ~/Videos made and unwritable: a folder without write permission, or (for root, whom no
    // permission stops) a link to a folder of the kernel's. The reason the system gives.
    std::u16string LockVideos() {
        const std::string videos = path + "/Videos";
        if (geteuid() == 0) {
            std::filesystem::create_directory_symlink("/proc", videos);
            return Os::Utf8ToUtf16(std::strerror(ENOENT));
        }
        std::filesystem::create_directories(videos);
        chmod(videos.c_str(), 0555);
        m_locked = videos;
        return Os::Utf8ToUtf16(std::strerror(EACCES));
    }

    RoomBelowHome room;
    std::string path;

private:
    std::string m_oldHome;
    std::string m_locked;
};

// A message string filled with up to three texts.
inline std::u16string Filled(UINT id, const std::u16string& first, const std::u16string& second = {},
                             const std::u16string& third = {}) {
    CString format, text;
    format.LoadString(id);
    text.Format(format.GetString(), first.c_str(), second.c_str(), third.c_str());
    return text.Str();
}

inline std::u16string Size(uint64_t bytes) {
    char16_t text[64] = {};
    StrFormatByteSizeW(static_cast<int64_t>(bytes), text, 64);
    return text;
}

// A place the start must refuse: `arrange` makes it in a fresh home folder and answers the one message
// the start refuses with.
struct BadPlace {
    const char* name;
    std::function<std::u16string()> arrange;
};
// A home folder that is gone (its Videos cannot be made), ~/Videos not writable, too little room below
// it for an image of `neededBytes`.
inline std::vector<BadPlace> BadPlaces(ScratchHome& home, uint64_t neededBytes) {
    const std::string root = TestSupport::MakeScratchFolder("image-places");
    return {
        {"a home folder that is gone",
         [&home, root] {
             home.Use(root + "/gone");
             return Filled(45144, Os::Utf8ToUtf16(root + "/gone/Videos"));
         }},
        {"a Videos folder that cannot be written to",
         [&home] {
             home.Use(TestSupport::MakeScratchFolder("image-locked"));
             const std::u16string reason = home.LockVideos();
             return Filled(45145, Os::Utf8ToUtf16(home.path + "/Videos"), reason);
         }},
        {"a full disk",
         [&home, neededBytes] {
             home.Use(TestSupport::MakeScratchFolder("image-full"));
             home.room.imageBytes = neededBytes - 1;
             return Filled(45143, Os::Utf8ToUtf16(home.path + "/Videos"), Size(neededBytes),
                           Size(neededBytes - 1));
         }},
    };
}

} // namespace Velmora::ImagePlaces
