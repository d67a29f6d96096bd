// MediaFixtures: writes every media fixture into a folder, reusing files whose recipe is unchanged.
//
// Usage: MediaFixtures <folder> [file name ...]
//        MediaFixtures <folder> --dv-ntsc-seconds <seconds>   (writes dv_ntsc_<seconds>s.avi, 30 pictures
//        a second of the clip at 29.97 per second, as the benchmarks write it)
// Each file F has a key file .recipes/F.key beside it holding the recipe key it was made from; a
// file whose key matches is kept. Files are written under a temporary name and renamed, so an
// interrupted run never leaves a half-written fixture that a later run would reuse.
#include "FixtureWriter.h"
#include "Recipes.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The name a file is written under before it is renamed into place: one of this process, since two
// runs that make the same fixture at once (tour checks side by side) must not share a partial file.
// The fixtures are deterministic, so whichever rename comes last leaves the same bytes.
fs::path PartialName(const fs::path& path) {
    return path.string() + ".partial-" + std::to_string(getpid());
}

void WriteText(const fs::path& path, const std::string& text) {
    const fs::path partial = PartialName(path);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            throw std::runtime_error("cannot write " + partial.string());
        }
    }
    fs::rename(partial, path);
}

// True when the fixture was generated, false when the cached one was reused.
bool MakeFixture(const MediaFixtures::Recipe& recipe, const fs::path& folder) {
    const fs::path file = folder / recipe.fileName;
    const fs::path keyFile = folder / ".recipes" / (recipe.fileName + ".key");
    const std::string key = MediaFixtures::RecipeKey(recipe);
    if (fs::exists(file) && fs::exists(keyFile) && ReadText(keyFile) == key) {
        return false;
    }
    // A file that was missing may be put in place meanwhile by another run making the same fixture
    // (tour checks side by side): that one stays. Replacing it would change its time under a run that
    // already read it, and its kept menu renders, keyed on the movie's time, would not count again.
    const bool missing = !fs::exists(file);
    if (!missing) {
        fs::remove(keyFile);
    }
    const fs::path partial = PartialName(file);
    MediaFixtures::WriteFixture(recipe, partial.string());
    if (missing) {
        if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            fs::remove(partial);
            if (error != EEXIST) {
                throw fs::filesystem_error("cannot rename", partial, file,
                                           std::error_code(error, std::system_category()));
            }
        }
    } else {
        fs::rename(partial, file);
    }
    WriteText(keyFile, key);
    return true;
}

} // namespace

// libx265 keeps a few of its frame-filter and parameter buffers after the encoder is closed (the
// HEVC fixtures are encoded through it); the leak checker of the sanitizer build leaves them out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [file name ...]\n", argv[0]);
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    const fs::path folder = argv[1];
    std::vector<MediaFixtures::Recipe> recipes = MediaFixtures::AllRecipes();
    std::set<std::string> only(argv + 2, argv + argc);
    if (argc == 4 && std::string(argv[2]) == "--dv-ntsc-seconds") {
        char* end = nullptr;
        const long seconds = std::strtol(argv[3], &end, 10);
        if (end == argv[3] || *end != 0 || seconds < 1 || seconds > 3600) {
            std::fprintf(stderr, "MediaFixtures: %s: seconds from 1 to 3600\n", argv[3]);
            return 2;
        }
        const std::string name = "dv_ntsc_" + std::to_string(seconds) + "s.avi";
        recipes = {MediaFixtures::DvNtscClipRecipe(name, static_cast<int>(seconds * 30))};
        only = {name};
    }
    int made = 0;
    int reused = 0;
    try {
        fs::create_directories(folder / ".recipes");
        for (const MediaFixtures::Recipe& recipe : recipes) {
            if (!only.empty() && !only.count(recipe.fileName)) {
                continue;
            }
            (MakeFixture(recipe, folder) ? made : reused) += 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "MediaFixtures: %s\n", error.what());
        return 1;
    }
    std::printf("MediaFixtures: %d generated, %d reused in %s\n", made, reused, folder.string().c_str());
    return 0;
}
