// ThemeArtwork: draws the chronicle theme's pictures, and writes the chronicle theme pack with sample
// and thumbnail pictures rendered by the theme's own plug-in.
//
// Usage: ThemeArtwork artwork [Celebrate|Simple|Kids] FOLDER
//        ThemeArtwork pack [Celebrate|Simple|Kids] FOLDER PLUGIN [INSTALLED_FOLDER]
// "artwork" draws the chronicle plug-in's PNG pictures into FOLDER, or with "Celebrate" the celebrate
// theme's pictures and sequences (its resource module's folder), with "Simple" the simple theme's
// pictures, with "Kids" the kids theme's. "pack" writes the theme pack below FOLDER
// (a theme sub-folder with its description and NTSC and PAL folders) and the machine hive section that
// names it (INSTALLED_FOLDER, where the pack is installed, else FOLDER), rendering the still frames with
// the plug-in library PLUGIN; with "Celebrate", "Simple" or "Kids" it writes that theme's folder alone.
#include "Artwork.h"
#include "ThemePack.h"

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv) {
    try {
        if (argc == 4 && std::strcmp(argv[1], "artwork") == 0 && std::strcmp(argv[2], "Celebrate") == 0) {
            Velmora::ThemeArtwork::WriteCelebrateArtwork(argv[3]);
            return 0;
        }
        if (argc == 4 && std::strcmp(argv[1], "artwork") == 0 && std::strcmp(argv[2], "Kids") == 0) {
            Velmora::ThemeArtwork::WriteKidsArtwork(argv[3]);
            return 0;
        }
        if (argc == 4 && std::strcmp(argv[1], "artwork") == 0 && std::strcmp(argv[2], "Simple") == 0) {
            Velmora::ThemeArtwork::WriteSimpleArtwork(argv[3]);
            return 0;
        }
        if (argc == 3 && std::strcmp(argv[1], "artwork") == 0) {
            Velmora::ThemeArtwork::WriteArtwork(argv[2]);
            return 0;
        }
        if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "pack") == 0 &&
            (std::strcmp(argv[2], "Celebrate") == 0 || std::strcmp(argv[2], "Simple") == 0 ||
             std::strcmp(argv[2], "Kids") == 0)) {
            using Velmora::ThemeArtwork::PackTheme;
            const PackTheme theme = std::strcmp(argv[2], "Simple") == 0 ? PackTheme::simple
                                    : std::strcmp(argv[2], "Kids") == 0 ? PackTheme::kids
                                                                         : PackTheme::celebrate;
            Velmora::ThemeArtwork::WriteThemePack(argv[3], argv[4], argc == 6 ? argv[5] : "", theme);
            return 0;
        }
        if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "pack") == 0) {
            Velmora::ThemeArtwork::WriteThemePack(argv[2], argv[3], argc == 5 ? argv[4] : "");
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ThemeArtwork: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: ThemeArtwork artwork [Celebrate|Simple|Kids] FOLDER\n       ThemeArtwork pack [Celebrate|Simple|Kids] FOLDER PLUGIN [INSTALLED_FOLDER]\n");
    return 2;
}
