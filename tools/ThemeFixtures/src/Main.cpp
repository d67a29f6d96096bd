// ThemeFixtures: writes the fixture themes into a folder.
//
// Usage: ThemeFixtures FOLDER
// FOLDER gets one sub-folder per theme, each with its description file and its NTSC and PAL folders.
#include "ThemeFixtures/ThemeFixtureBuilder.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ThemeFixtures FOLDER\n");
        return 2;
    }
    try {
        Velmora::ThemeFixtures::WriteThemes(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ThemeFixtures: %s\n", error.what());
        return 1;
    }
    return 0;
}
