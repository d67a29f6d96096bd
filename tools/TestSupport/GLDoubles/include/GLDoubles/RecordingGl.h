// A GL table that records every call and keeps the state the engine reads back: the matrix stacks of
// the three matrix modes (a software stack that answers glGetFloatv and the stack-depth queries), the
// enabled capabilities and the texture names. Installed with Gl::InstallApi while the object lives.
#pragma once

#include "OpenGL/GlApi.h"

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace Velmora::Gl {

class RecordingGl {
public:
    using Matrix = std::array<float, 16>; // column order, as GL exchanges matrices

    // Installs the recording table; only one may live at a time.
    RecordingGl();
    RecordingGl(const RecordingGl&) = delete;
    RecordingGl& operator=(const RecordingGl&) = delete;
    // Puts back the table that was in force before.
    ~RecordingGl();

    // The calls so far, each as Call() writes it.
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // The calls whose name is `name`.
    std::vector<std::string> CallsNamed(const std::string& name) const;

    // A call as it is recorded: the name without "gl", then each argument: integers (enums, names,
    // masks, counts) in hexadecimal with their sign, booleans as true or false, reals with "%g",
    // pointers as "ptr". glLightfv, glFogfv, glLightModelfv and glMaterialfv add the values of their
    // vector ("%g"); glColor4fv is written as Color4f with its four values.
    template <typename... Args> static std::string Call(const char* name, Args... args) {
        std::string text = name;
        (Append(text, args), ...);
        return text;
    }

    // The software stacks.
    int Depth(GLenum mode) const;
    const Matrix& Top(GLenum mode) const;
    bool IsEnabledCap(GLenum cap) const { return enabled.count(cap) != 0; }

    // What the table's entries work on; not for tests.
    static RecordingGl* Current();
    void Record(std::string call) { calls_.push_back(std::move(call)); }
    std::vector<Matrix>& Stack(GLenum mode);
    GLenum matrixMode = GL_MODELVIEW;
    std::set<GLenum> enabled;
    std::set<GLuint> textures;
    GLuint nextTexture = 1;
    // What the state queries answer: a current context, GL_MAX_TEXTURE_SIZE.
    bool contextCurrent = true;
    GLint maxTextureSize = 2048;

private:
    static void Append(std::string& text, unsigned value) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, " 0x%X", value);
        text += buffer;
    }
    static void Append(std::string& text, int value) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, value < 0 ? " -0x%X" : " 0x%X",
                      value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value));
        text += buffer;
    }
    static void Append(std::string& text, unsigned char value) { text += value ? " true" : " false"; }
    static void Append(std::string& text, double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, " %g", value);
        text += buffer;
    }
    static void Append(std::string& text, float value) { Append(text, static_cast<double>(value)); }
    static void Append(std::string& text, const void*) { text += " ptr"; }

    std::vector<std::string> calls_;
    std::array<std::vector<Matrix>, 3> stacks_;
    const Api* previous_ = nullptr;
};

} // namespace Velmora::Gl
