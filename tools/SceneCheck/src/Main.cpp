// SceneCheck SCENE MANIFEST: names each thing of the manifest the scene file lacks and exits 1; 0 when
// the scene file has everything, 2 when either file cannot be read.
#include "SceneCheck.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: SceneCheck SCENE MANIFEST\n";
        return 2;
    }
    return Velmora::SceneCheck::Run(argv[1], argv[2], std::cout);
}
