// MediaFixtures: writes every media fixture into a folder, reusing files whose recipe is unchanged.
//
// Usage: MediaFixtures <folder> [file name ...]
// Each file F has a key file .recipes/F.key beside it holding the recipe key it was made from; a
// file whose key matches is kept. Files are written under a temporary name and renamed, so an
// interrupted run never leaves a half-written fixture that a later run would reuse.
#include "FixtureWriter.h"
#include "Recipes.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    const fs::path partial = path.string() + ".partial";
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
    fs::remove(keyFile);
    const fs::path partial = file.string() + ".partial";
    MediaFixtures::WriteFixture(recipe, partial.string());
    fs::rename(partial, file);
    WriteText(keyFile, key);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [file name ...]\n", argv[0]);
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    const fs::path folder = argv[1];
    const std::set<std::string> only(argv + 2, argv + argc);
    int made = 0;
    int reused = 0;
    try {
        fs::create_directories(folder / ".recipes");
        for (const MediaFixtures::Recipe& recipe : MediaFixtures::AllRecipes()) {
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
