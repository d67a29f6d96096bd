// Scene3DProbe's engine commands: what the 3-D engine's class identifiers, interpolators and off-screen
// surface give, for checks by hand and by the tests. Exit status 0, 2 for bad arguments.
#include "Scene3DProbe.h"

#include "ptScene3DEngine/ARClassIds.h"
#include "ptScene3DEngine/ARConstantInterpolator.h"
#include "ptScene3DEngine/AREngineShared.h"
#include "ptScene3DEngine/ARHermiteInterpolator.h"
#include "ptScene3DEngine/ARLinearInterpolator.h"
#include "ptScene3DEngine/AROffscreen.h"
#include "ptScene3DEngine/ARTimer.h"
#include "ptScene3DEngine/ARVideoTexture.h"

#include "OpenGL/GlApi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velmora {
namespace {

constexpr int kBadArguments = 2;

int Usage() {
    std::fprintf(stderr, "usage: Scene3DProbe walk FILE\n"
                         "       Scene3DProbe scene FILE\n"
                         "       Scene3DProbe ids\n"
                         "       Scene3DProbe curve linear|constant|hermite MS FPS KEY... [--at P...] [--frozen T...]\n"
                         "         KEY: t:v or (hermite) t:v:in:out\n"
                         "       Scene3DProbe surface W H [--no-pbuffer] [--clear r,g,b,a] [--top r,g,b,a] [--read W H]\n");
    return kBadArguments;
}

// The whole of `text` as a number.
std::optional<double> Number(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

std::optional<int> Integer(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -2147483647L || value > 2147483647L) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// `text` split at `separator` into numbers; nothing when a part is not one.
std::optional<std::vector<float>> Numbers(const std::string& text, char separator) {
    std::vector<float> numbers;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::optional<double> value = Number(part.c_str());
        if (!value) {
            return std::nullopt;
        }
        numbers.push_back(static_cast<float>(*value));
        if (end == std::string::npos) {
            return numbers;
        }
        start = end + 1;
    }
}

int Ids() {
    for (const ARClassId& entry : kARClassIds) {
        std::printf("%.*s %d\n", static_cast<int>(entry.name.size()), entry.name.data(), entry.id);
    }
    std::printf("registered ARVideoTexture %d\n", ARVideoTexture().GetClassId());
    std::printf("name %s\n", GetDefaultObjectName().GetText());
    std::printf("name %s\n", GetVideoTexturePrefix().GetText());
    return 0;
}

int Curve(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    const std::string kind = argv[0];
    const std::optional<double> period = Number(argv[1]);
    const std::optional<double> rate = Number(argv[2]);
    if (!period || !rate || (kind != "linear" && kind != "constant" && kind != "hermite")) {
        return Usage();
    }
    std::unique_ptr<ARInterpolator> interpolator;
    ARLinearInterpolator* linear = nullptr;
    ARConstantInterpolator* constant = nullptr;
    ARHermiteInterpolator* hermite = nullptr;
    if (kind == "linear") {
        interpolator.reset(linear = new ARLinearInterpolator());
    } else if (kind == "constant") {
        interpolator.reset(constant = new ARConstantInterpolator());
    } else {
        interpolator.reset(hermite = new ARHermiteInterpolator());
    }
    int i = 3;
    for (; i < argc && std::strncmp(argv[i], "--", 2) != 0; ++i) {
        const std::optional<std::vector<float>> key = Numbers(argv[i], ':');
        if (!key || !(key->size() == 2 || (hermite && key->size() == 4))) {
            return Usage();
        }
        const std::vector<float>& k = *key;
        if (hermite) {
            hermite->addKey(k[0], k[1], k.size() == 4 ? k[2] : 0.0f, k.size() == 4 ? k[3] : 0.0f);
        } else if (linear) {
            linear->addKey(k[0], k[1]);
        } else {
            constant->addKey(k[0], k[1]);
        }
    }
    ARTimer timer;
    timer.SetPeriod(static_cast<float>(*period));
    timer.SetFrameRate(static_cast<float>(*rate));
    timer.SetLooping(true);
    interpolator->SetTimer(&timer);
    // Positions and frozen times in the order given, each evaluation on a tick of its own.
    int tick = 0;
    bool frozen = false;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--at") == 0) {
            frozen = false;
        } else if (std::strcmp(argv[i], "--frozen") == 0) {
            frozen = true;
        } else {
            const std::optional<double> value = Number(argv[i]);
            if (!value) {
                return Usage();
            }
            if (frozen) {
                interpolator->freezeAt(static_cast<float>(*value));
            } else {
                interpolator->unfreeze();
                timer.HoldAt(static_cast<float>(*value));
            }
            std::printf("%.6f\n", static_cast<double>(interpolator->evaluate(tick++)));
        }
    }
    return 0;
}

// "a,b,c,d" as four reals.
std::optional<std::vector<float>> Colour(const char* text) {
    std::optional<std::vector<float>> colour = Numbers(text, ',');
    if (!colour || colour->size() != 4) {
        return std::nullopt;
    }
    return colour;
}

void PrintBytes(const unsigned char* bytes, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        std::printf("%s%u", k == 0 ? "" : ",", static_cast<unsigned>(bytes[k]));
    }
}

int Surface(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::optional<int> width = Integer(argv[0]);
    const std::optional<int> height = Integer(argv[1]);
    if (!width || !height) {
        return Usage();
    }
    bool usePbuffer = true;
    std::vector<float> clear{0.0f, 0.0f, 0.0f, 0.0f};
    std::optional<std::vector<float>> top;
    std::optional<ARDimension> read;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--no-pbuffer") {
            usePbuffer = false;
        } else if ((option == "--clear" || option == "--top") && i + 1 < argc) {
            const std::optional<std::vector<float>> colour = Colour(argv[++i]);
            if (!colour) {
                return Usage();
            }
            if (option == "--clear") {
                clear = *colour;
            } else {
                top = *colour;
            }
        } else if (option == "--read" && i + 2 < argc) {
            const std::optional<int> w = Integer(argv[i + 1]);
            const std::optional<int> h = Integer(argv[i + 2]);
            if (!w || !h) {
                return Usage();
            }
            read = ARDimension(*w, *h);
            i += 2;
        } else {
            return Usage();
        }
    }
    AROffscreen offscreen(ARDimension(*width, *height), usePbuffer);
    const std::optional<Gl::SurfaceKind> kind = offscreen.GetKind();
    const ARDimension size = offscreen.GetSize();
    std::printf("kind %s\n", !kind ? "none" : *kind == Gl::SurfaceKind::Pbuffer ? "pbuffer" : "memory");
    std::printf("size %d %d\n", size.width, size.height);
    if (kind) {
        const Gl::Api& gl = Gl::GetApi();
        gl.Viewport(0, 0, size.width, size.height);
        gl.ClearColor(clear[0], clear[1], clear[2], clear[3]);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        if (top) {
            gl.Enable(GL_SCISSOR_TEST);
            gl.Scissor(0, size.height / 2, size.width, size.height - size.height / 2);
            gl.ClearColor((*top)[0], (*top)[1], (*top)[2], (*top)[3]);
            gl.Clear(GL_COLOR_BUFFER_BIT);
            gl.Disable(GL_SCISSOR_TEST);
        }
        gl.Finish();
    }
    const ARDimension want = read.value_or(size);
    for (int format = 1; format <= 5; ++format) {
        const size_t channels = format == 2 || format == 5 ? 3 : 4;
        const size_t rowBytes = static_cast<size_t>(want.width > 0 ? want.width : 0) * channels;
        std::vector<unsigned char> pixels(rowBytes * static_cast<size_t>(want.height > 0 ? want.height : 0) + 4);
        if (!offscreen.ReadPixels(pixels.data(), want, format)) {
            std::printf("read false\n");
            return 0;
        }
        std::printf("format %d ", format);
        PrintBytes(pixels.data(), channels);
        std::printf(" ");
        PrintBytes(pixels.data() + rowBytes * static_cast<size_t>(want.height - 1), channels);
        std::printf("\n");
    }
    return 0;
}

} // namespace
} // namespace Velmora

namespace Velmora::Scene3DProbe {

int RunEngineCommand(int argc, char** argv) {
    if (argc < 2) {
        return Velmora::Usage();
    }
    const std::string command = argv[1];
    if (command == "ids" && argc == 2) {
        return Velmora::Ids();
    }
    if (command == "curve") {
        return Velmora::Curve(argc - 2, argv + 2);
    }
    if (command == "scene" && argc == 3) {
        std::string out;
        const int status = Scene(argv[2], out);
        std::fputs(out.c_str(), stdout);
        return status;
    }
    if (command == "surface") {
        return Velmora::Surface(argc - 2, argv + 2);
    }
    return Velmora::Usage();
}

} // namespace Velmora::Scene3DProbe
