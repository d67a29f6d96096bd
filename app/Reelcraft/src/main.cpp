// Reelcraft: the program's entry. FFmpeg's libraries start loading, the program's folder goes in front
// of Path, the arguments are kept for the command line, the pages' pickers become the content picker's
// dialog, the project dialogs the settings pages' own, the burn page's "Disc image file" joins the
// machine's drives, and the application object runs.
#include "ReelcraftFrame/CorvanneApp.h"
#include "ReelcraftFrame/MainFrame.h"
#include "ReelcraftPages/ContentPickers.h"
#include "ReelcraftPages/RlqUxBurnDVDPanel.h"

#include "FfmpegOnDemand/FfmpegOnDemand.h"
#include "Mfc/AfxWin.h"
#include "os/HeapPolicy.h"
#include "os/Text.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
Velmora::CCorvanneApp theApp;
} // namespace

int main(int argc, char** argv) {
    // Pages, pictures and renders on many threads: memory they free goes back to the system.
    Velmora::Os::KeepHeapCompact();
    // The top page plays its theme's music and the start checks the test movie, both through FFmpeg:
    // its libraries load beside the window system's start.
    Velmora::FfmpegOnDemand::LoadSoon();
    if (argc > 0 && argv[0]) {
        const std::string program(argv[0]);
        const size_t slash = program.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string(".") : program.substr(0, slash);
        const char* path = std::getenv("PATH");
        const std::string value = path && *path ? folder + ":" + path : folder;
        setenv("PATH", value.c_str(), 1);
    }
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(Velmora::Os::Utf8ToUtf16(argv[i]));
    }
    Velmora::CCorvanneApp::SetArguments(std::move(arguments));
    Velmora::InstallContentPickers();
    Velmora::InstallProgramProjectDialogs();
    Velmora::InstallDiscImageTarget();
    return Velmora::AfxWinMain(argc, argv);
}
