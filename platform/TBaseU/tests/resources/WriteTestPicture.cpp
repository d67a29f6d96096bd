// Writes the resource tests' picture as a PNG file: WriteTestPicture OUTPUT.png
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TestPicture.h"
#include "os/Text.h"

#include <cstdio>

// Builds the small known picture pixel by pixel and saves it as a PNG at the path given. It exits
// with 2 for a wrong argument count, 1 when creating or saving fails, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: WriteTestPicture OUTPUT.png\n");
        return 2;
    }
    TImage picture;
    if (!picture.Create(TBaseUTest::kResourcePictureWidth, TBaseUTest::kResourcePictureHeight, TPixelFormatARGB32)) {
        return 1;
    }
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            TBaseUTest::ResourcePicturePixel(x, y, picture.GetLine(y) + 4 * x);
        }
    }
    const std::u16string path = Velmora::Os::Utf8ToUtf16(argv[1]);
    return picture.SetImage(TImagePNG(), path.c_str(), 1) == 0 ? 0 : 1;
}
