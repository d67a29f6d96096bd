// Scene3DProbe walk FILE: prints what the dotXSI reader delivers of FILE.
#include "Scene3DProbe.h"

#include <clocale>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    // The user's locale, as the program runs; the numbers it prints are in the "C" form all the same.
    std::setlocale(LC_ALL, "");
    std::string out;
    std::string errors;
    const int status = Velmora::Scene3DProbe::Run(argc, argv, out, errors);
    std::fputs(out.c_str(), stdout);
    std::fputs(errors.c_str(), stderr);
    return status;
}
