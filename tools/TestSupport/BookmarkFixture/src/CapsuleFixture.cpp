// capsule_fixture MPEG LENGTH_MS FOLDER: a finished capsule of the MPEG recording `MPEG` (352 x 240,
// LENGTH_MS long) in FOLDER, as the TV recorder leaves it: FOLDER/capsule.mpg (a copy), its bookmark
// file capsule.nlbm (status 2, the length, the copy's bytes) and its index file capsule.nlix. Exit 0,
// or 1 with a line on standard error.
#include "BookmarkFixture/BookmarkFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: capsule_fixture MPEG LENGTH_MS FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = argv[3];
    std::error_code error;
    fs::create_directories(folder, error);
    fs::copy_file(argv[1], folder / "capsule.mpg", fs::copy_options::overwrite_existing, error);
    const auto bytes = error ? 0 : fs::file_size(folder / "capsule.mpg", error);
    std::ofstream((folder / "capsule.nlix").string(), std::ios::binary | std::ios::trunc) << std::string(200, '\0');
    if (error || !fs::is_regular_file(folder / "capsule.nlix") ||
        !BookmarkFixture::WriteCapsuleBookmarkFile((folder / "capsule.nlbm").string(), 2, std::stoll(argv[2]),
                                                   static_cast<int64_t>(bytes))) {
        std::fprintf(stderr, "capsule_fixture: the capsule cannot be written in %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
