// PictureRecipes OUTPUT RECIPES...: draws every picture of the recipe files into the folder OUTPUT
// (the build tree's share/velmora), each at the path its recipe names.
#include "Drawing.h"
#include "Recipe.h"

#include "TBaseU/TImage.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

// Reads and checks each recipe file as a whole before drawing its first picture, then draws,
// encodes and writes its pictures one by one. The first failure ends the run with a message and
// exit code 1, while pictures already written stay on disk. Too few arguments give exit code 2.
int main(int argc, char** argv) {
    using namespace Velmora::PictureRecipes;
    if (argc < 3) {
        std::cerr << "usage: PictureRecipes OUTPUT RECIPES...\n";
        return 2;
    }
    try {
        const std::filesystem::path output(argv[1]);
        for (int i = 2; i < argc; ++i) {
            std::ifstream in(argv[i], std::ios::binary);
            if (!in) {
                throw std::runtime_error(std::string(argv[i]) + ": cannot be read");
            }
            std::stringstream text;
            // An empty file sets the fail bit on the stream, but str() still returns an empty
            // string, which holds no pictures.
            text << in.rdbuf();
            for (const Picture& picture : ReadRecipes(text.str(), argv[i])) {
                TImage image;
                Draw(picture, image);
                const std::vector<uint8_t> bytes = Encode(picture, image);
                const std::filesystem::path file = output / picture.path;
                // Opening an ofstream does not create folders, so the picture's folder must exist
                // first.
                std::filesystem::create_directories(file.parent_path());
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<std::streamsize>(bytes.size()));
                if (!out) {
                    throw std::runtime_error(file.string() + ": cannot be written");
                }
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "PictureRecipes: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
