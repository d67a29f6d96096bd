// Scene3DProbe: shows what the 3-D scene changes read of a scene file and what their engine gives.
#pragma once

#include <string>

namespace Velmora::Scene3DProbe {

// `walk FILE`: one line for the root, one per notification of the dotXSI reader's walk, in order,
// then "parse true" or "parse false"; appended to `out`. Answers the reader's answer.
bool Walk(const std::string& path, std::string& out);

// The command line's answer: 0 when the scene was read, 1 when it was not, 2 for a wrong command line
// (its message on `errors`).
int Run(int argc, const char* const* argv, std::string& out, std::string& errors);

// `ids`, `curve ...` and `surface ...`: what the 3-D engine gives (see the README); prints on the
// standard streams and answers the exit status.
int RunEngineCommand(int argc, char** argv);

// `scene FILE`: the built scene's objects, draw list and interpolators; "build null" and 1 when the
// builder makes none.
int Scene(const std::string& path, std::string& out);

} // namespace Velmora::Scene3DProbe
