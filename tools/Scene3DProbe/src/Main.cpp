// Scene3DProbe walk FILE: prints what the dotXSI reader delivers of FILE; ids, curve and surface: what
// the 3-D engine gives.
#include "Scene3DProbe.h"

#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    if (argc < 2 || std::string_view(argv[1]) != "walk") {
        // The engine's commands read their numbers in the "C" form.
        return Velmora::Scene3DProbe::RunEngineCommand(argc, argv);
    }
    // The user's locale, as the program runs; the numbers it prints are in the "C" form all the same.
    std::setlocale(LC_ALL, "");
    std::string out;
    std::string errors;
    const int status = Velmora::Scene3DProbe::Run(argc, argv, out, errors);
    std::fputs(out.c_str(), stdout);
    std::fputs(errors.c_str(), stderr);
    return status;
}
