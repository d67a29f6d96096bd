// A tour of one page of an installed menu theme: the plug-in of the build's (or installation's) plug-in
// folder whose record bears NAME makes its page of KIND for a sample menu (the title "A Summer by the
// Sea", four captions, a still landscape behind), renders FRAME at 720 x 480 headless and writes it as
// a PNG file.
//
// Usage: theme_page_tour NAME KIND FRAME OUT.png, KIND one of Attack, Top, Chapter, Free, TopToChapter,
// TopToFree, ChapterToTop, ChapterToFree, FreeToTop, FreeToChapter, NextChapter, PreviousChapter,
// NextFree, PreviousFree, PlayChapter. Prints "length L still S" (the page's length and still frame).
// NTSC. Exit code 0 when the page was written; 1 with one line on standard error otherwise.
#include "ThemePack.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/TransitionInfo.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Path.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace Velmora;
namespace fs = std::filesystem;

constexpr int kWidth = 720;
constexpr int kHeight = 480;

struct KindName {
    const char* name;
    const GUID* kind;
};
constexpr KindName kKinds[] = {
    {"Attack", &TransitionKind::Attack},
    {"Top", &TransitionKind::Top},
    {"Chapter", &TransitionKind::Chapter},
    {"Free", &TransitionKind::Free},
    {"TopToChapter", &TransitionKind::TopToChapter},
    {"TopToFree", &TransitionKind::TopToFree},
    {"ChapterToTop", &TransitionKind::ChapterToTop},
    {"ChapterToFree", &TransitionKind::ChapterToFree},
    {"FreeToTop", &TransitionKind::FreeToTop},
    {"FreeToChapter", &TransitionKind::FreeToChapter},
    {"NextChapter", &TransitionKind::NextChapter},
    {"PreviousChapter", &TransitionKind::PreviousChapter},
    {"NextFree", &TransitionKind::NextFree},
    {"PreviousFree", &TransitionKind::PreviousFree},
    {"PlayChapter", &TransitionKind::PlayChapter},
};

int Stop(const std::string& what) {
    std::fprintf(stderr, "theme_page_tour: %s\n", what.c_str());
    return 1;
}

// The plug-in folder beside the program's bin folder.
fs::path PluginFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return program.parent_path().parent_path() / "lib" / "velmora" / "TransitionPlugins";
}

// The loaded library of the plug-in whose record is named `name`, and its CreateInstance; null when
// none is.
void* OpenPlugin(const std::string& name, CreateInstanceFunction& create) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(PluginFolder(), error)) {
        if (entry.path().extension() != ".so") {
            continue;
        }
        void* library = dlopen(entry.path().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            continue;
        }
        auto info = reinterpret_cast<GetTransitionInfoFunction>(dlsym(library, GET_TRANSITION_INFO_EXPORT));
        create = reinterpret_cast<CreateInstanceFunction>(dlsym(library, CREATE_INSTANCE_EXPORT));
        TransitionInfo record{};
        record.size = TransitionInfo::RECORD_SIZE;
        if (info != nullptr && create != nullptr) {
            info(&record);
            if (name == record.name) {
                return library;
            }
        }
        dlclose(library);
    }
    return nullptr;
}

// A landscape of three bands: sky, hills and a path.
bool WriteBackground(const fs::path& path) {
    TImage picture;
    if (!picture.Create(kWidth, kHeight, TPixelFormatRGB24)) {
        return false;
    }
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = picture.GetLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const bool sky = y < kHeight / 2 - (x % 240) / 8;
            row[3 * x] = static_cast<uint8_t>(sky ? 220 : 60);
            row[3 * x + 1] = static_cast<uint8_t>(sky ? 180 - y / 4 : 150);
            row[3 * x + 2] = static_cast<uint8_t>(sky ? 120 : 70 + y / 8);
        }
    }
    return picture.SetImage(TImagePNG(), Os::FromNativePath(path.string()).c_str(), 1) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: theme_page_tour NAME KIND FRAME OUT.png\n");
        return 2;
    }
    const GUID* kind = nullptr;
    for (const KindName& k : kKinds) {
        if (std::strcmp(k.name, argv[2]) == 0) {
            kind = k.kind;
        }
    }
    const int frame = std::atoi(argv[3]);
    if (kind == nullptr || frame < 1) {
        return Stop(std::string("no page kind ") + argv[2] + " or no frame " + argv[3]);
    }
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    CreateInstanceFunction create = nullptr;
    void* library = OpenPlugin(argv[1], create);
    if (library == nullptr) {
        return Stop(std::string("no plug-in named ") + argv[1] + " in " + PluginFolder().string());
    }
    const fs::path work = fs::temp_directory_path() / ("theme_page_tour-" + std::to_string(getpid()));
    fs::create_directories(work);
    int result = 0;
    {
        ILDvdStructManager* manager = CreateDvdStructManager();
        ITransition* page = create(kind, false);
        auto* menu = dynamic_cast<ITransitionMenu*>(page);
        if (page == nullptr || menu == nullptr) {
            result = Stop(std::string("the plug-in makes no page of ") + argv[2]);
        } else if (!WriteBackground(work / "background.png")) {
            result = Stop("cannot write the sample background");
        } else {
            ILStructMenu* sample = ThemeArtwork::MakeSampleMenu(
                *manager,
                GetAssetItemManager()->RegisterPicture(
                    LFile(LString(Os::FromNativePath((work / "background.png").string())), 0)),
                false, 4);
            page->SetFrameRate(30000, 1001);
            menu->SetMenus(sample, nullptr);
            const TImage* picture = page->RenderFrameMode0(frame, kWidth, kHeight);
            if (picture == nullptr || picture->GetWidth() != kWidth || picture->GetHeight() != kHeight) {
                result = Stop("frame " + std::to_string(frame) + " was not rendered");
            } else if (picture->SetImage(TImagePNG(), Os::FromNativePath(argv[4]).c_str(), 1) != 0) {
                result = Stop(std::string("cannot write ") + argv[4]);
            } else {
                std::printf("length %d still %d\n", page->GetLength(), menu->GetStillFrame());
            }
        }
        if (page != nullptr) {
            page->Release();
        }
        manager->Release();
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    dlclose(library);
    return result;
}
