/*
 * Implements a GL function table whose entries append a text of their call to the live RecordingGl
 * and, for matrices, capabilities and texture names, also update state that the query entries read
 * back. The entries are free functions without an object argument, so they reach the recorder
 * through one file-wide pointer. The constructor fills the three matrix stacks, sets that pointer
 * and installs the table; the destructor puts the former table back and clears the pointer.
 * Entries may therefore run only between those two points. Drawing, lighting and image entries
 * produce text alone and touch no pixels.
 */
#include "GLDoubles/RecordingGl.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Velmora::Gl {
namespace {

// The recorder the table's entries work on: set by the constructor, null again after the
// destructor. It also serves as the mark that one is already alive.
RecordingGl* g_current = nullptr;

// Dereferences the current recorder without a check, so a RecordingGl must be alive whenever a
// table entry runs.
RecordingGl& Gl() {
    return *RecordingGl::Current();
}

// The static type of each argument picks its text form through RecordingGl's Append overloads:
// Enable(GL_TEXTURE_2D) gives "Enable 0xDE1", while DepthMask(GL_TRUE) gives "DepthMask true".
// Changing a parameter's type in an entry can thus change the text that tests compare.
template <typename... Args> void Record(const char* name, Args... args) {
    Gl().Record(RecordingGl::Call(name, args...));
}

using Matrix = RecordingGl::Matrix;

// In column order element (row r, column c) sits at index c * 4 + r, so the ones are at 0, 5, 10
// and 15 and a translation goes in 12, 13 and 14.
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// top := top x m, both in column order.
void MultiplyTop(const float* m) {
    Matrix& top = Gl().Stack(Gl().matrixMode).back();
    // The product is built apart from `top`, because each column of the result still needs the old
    // values of all four columns of `top`.
    Matrix result{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Row r of `top` times column c of `m`. With a scale of 2 and an x offset of 5 on
                // top (top[0] = 2, top[12] = 5), translating by x = 3 gives result[12] = 2 * 3 + 5
                // * 1 = 11: the new transform acts first, then the old one.
                sum += top[k * 4 + r] * m[c * 4 + k];
            }
            result[c * 4 + r] = sum;
        }
    }
    top = result;
}

void Enable(GLenum cap) {
    Record("Enable", cap);
    // A set holds no count: enabling a capability twice still takes one Disable to turn it off, as
    // in GL.
    Gl().enabled.insert(cap);
}

void Disable(GLenum cap) {
    Record("Disable", cap);
    Gl().enabled.erase(cap);
}

GLboolean IsEnabled(GLenum cap) {
    Record("IsEnabled", cap);
    return Gl().IsEnabledCap(cap) ? GL_TRUE : GL_FALSE;
}

// Reports success whatever was called before, and leaves no entry in the recorded calls, so error
// polling does not show up in the lists that tests compare.
GLenum GetError() {
    return GL_NO_ERROR;
}

const GLubyte* GetString(GLenum name) {
    Record("GetString", name);
    return reinterpret_cast<const GLubyte*>("");
}

// The query itself is recorded too, before the answer is written. Depths come from the software
// stacks and start at 1, since each stack begins with one matrix.
void GetIntegerv(GLenum pname, GLint* params) {
    Record("GetIntegerv", pname);
    switch (pname) {
    case GL_MODELVIEW_STACK_DEPTH:
        *params = Gl().Depth(GL_MODELVIEW);
        break;
    case GL_PROJECTION_STACK_DEPTH:
        *params = Gl().Depth(GL_PROJECTION);
        break;
    case GL_TEXTURE_STACK_DEPTH:
        *params = Gl().Depth(GL_TEXTURE);
        break;
    case GL_MATRIX_MODE:
        *params = static_cast<GLint>(Gl().matrixMode);
        break;
    case GL_MAX_TEXTURE_SIZE:
        *params = Gl().maxTextureSize;
        break;
    // Any other name is answered with a single zero.
    default:
        *params = 0;
        break;
    }
}

void GetFloatv(GLenum pname, GLfloat* params) {
    Record("GetFloatv", pname);
    // The matrix names differ from the mode names, so the query is first turned into the mode that
    // selects the stack.
    GLenum mode = 0;
    switch (pname) {
    case GL_MODELVIEW_MATRIX:
        mode = GL_MODELVIEW;
        break;
    case GL_PROJECTION_MATRIX:
        mode = GL_PROJECTION;
        break;
    case GL_TEXTURE_MATRIX:
        mode = GL_TEXTURE;
        break;
    default:
        *params = 0.0f;
        return;
    }
    const Matrix& top = Gl().Top(mode);
    // Writes 16 floats in column order, so `params` must have room for a whole matrix.
    std::copy(top.begin(), top.end(), params);
}

void GetBooleanv(GLenum pname, GLboolean* params) {
    Record("GetBooleanv", pname);
    *params = Gl().IsEnabledCap(pname) ? GL_TRUE : GL_FALSE;
}

void MatrixMode(GLenum mode) {
    Record("MatrixMode", mode);
    // The value is kept as given, which lets GL_MATRIX_MODE return exactly what was set; Stack()
    // decides which stack it selects.
    Gl().matrixMode = mode;
}

void LoadIdentity() {
    Record("LoadIdentity");
    // Replaces the top matrix only; the saved ones below it and the depth stay.
    Gl().Stack(Gl().matrixMode).back() = kIdentity;
}

void PushMatrix() {
    Record("PushMatrix");
    auto& stack = Gl().Stack(Gl().matrixMode);
    // Pushing a copy of the vector's own last element is allowed: push_back copes with a reference
    // into the vector even when it has to grow.
    stack.push_back(stack.back());
}

void PopMatrix() {
    Record("PopMatrix");
    auto& stack = Gl().Stack(Gl().matrixMode);
    // The last matrix is kept, because the other matrix entries call back() and need at least one
    // element. A pop at depth 1 is still recorded but changes nothing.
    if (stack.size() > 1) {
        stack.pop_back();
    }
}

void LoadMatrixf(const GLfloat* m) {
    Record("LoadMatrixf", static_cast<const void*>(m));
    std::copy(m, m + 16, Gl().Stack(Gl().matrixMode).back().begin());
}

void MultMatrixf(const GLfloat* m) {
    // The text holds just "ptr" for the matrix; its effect can be checked through
    // RecordingGl::Top.
    Record("MultMatrixf", static_cast<const void*>(m));
    MultiplyTop(m);
}

void Translatef(GLfloat x, GLfloat y, GLfloat z) {
    Record("Translatef", x, y, z);
    Matrix m = kIdentity;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    MultiplyTop(m.data());
}

void Scalef(GLfloat x, GLfloat y, GLfloat z) {
    Record("Scalef", x, y, z);
    Matrix m = kIdentity;
    m[0] = x;
    m[5] = y;
    m[10] = z;
    MultiplyTop(m.data());
}

void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    Record("Rotatef", angle, x, y, z);
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // A zero axis has no direction and would divide by zero below, so the matrix stays as it was
    // although the call has been recorded.
    if (length == 0.0) {
        return;
    }
    const double ux = x / length;
    const double uy = y / length;
    const double uz = z / length;
    const double radians = angle * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double t = 1.0 - c;
    // The axis-angle rotation matrix written by rows, for a unit axis. For 90 degrees about z, c
    // is about 0 and s and t are about 1, so rows[0][1] is -1 and rows[1][0] is 1, which turns the
    // x axis onto the y axis.
    const double rows[3][3] = {{t * ux * ux + c, t * ux * uy - s * uz, t * ux * uz + s * uy},
                               {t * ux * uy + s * uz, t * uy * uy + c, t * uy * uz - s * ux},
                               {t * ux * uz - s * uy, t * uy * uz + s * ux, t * uz * uz + c}};
    Matrix m = kIdentity;
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
            // Swaps from rows to column order: in the example above, rows[1][0] lands in m[1] and
            // rows[0][1] in m[4].
            m[col * 4 + r] = static_cast<float>(rows[r][col]);
        }
    }
    MultiplyTop(m.data());
}

// Recorded only, like Frustum, Perspective and LookAt: the matrix stacks are not multiplied, so
// tests check these through the call text.
void Ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    Record("Ortho", left, right, bottom, top, zNear, zFar);
}

void Frustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    Record("Frustum", left, right, bottom, top, zNear, zFar);
}

void Perspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    Record("Perspective", fovy, aspect, zNear, zFar);
}

void LookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
            GLdouble upX, GLdouble upY, GLdouble upZ) {
    Record("LookAt", eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
}

void GenTextures(GLsizei n, GLuint* textures) {
    Record("GenTextures", n);
    for (GLsizei i = 0; i < n; ++i) {
        // Names count up from nextTexture and are not handed out again after a delete. They do not
        // enter the texture set here, so IsTexture says false until the name is bound.
        textures[i] = Gl().nextTexture++;
    }
}

void DeleteTextures(GLsizei n, const GLuint* textures) {
    for (GLsizei i = 0; i < n; ++i) {
        // Writes one record per name rather than one per call: deleting names 1 and 2 gives
        // "DeleteTextures 0x1" and "DeleteTextures 0x2", and n = 0 records nothing. Erasing an
        // unknown name is harmless.
        Record("DeleteTextures", textures[i]);
        Gl().textures.erase(textures[i]);
    }
}

GLboolean IsTexture(GLuint texture) {
    Record("IsTexture", texture);
    return Gl().textures.count(texture) ? GL_TRUE : GL_FALSE;
}

// A name becomes a texture when it is first bound, as in GL.
void BindTexture(GLenum target, GLuint texture) {
    Record("BindTexture", target, texture);
    // Zero stands for GL's default texture and is no generated name, so IsTexture(0) stays false.
    if (texture != 0) {
        Gl().textures.insert(texture);
    }
}

void Hint(GLenum target, GLenum mode) {
    Record("Hint", target, mode);
}

void ShadeModel(GLenum mode) {
    Record("ShadeModel", mode);
}

void CullFace(GLenum mode) {
    Record("CullFace", mode);
}

void FrontFace(GLenum mode) {
    Record("FrontFace", mode);
}

void BlendFunc(GLenum sfactor, GLenum dfactor) {
    Record("BlendFunc", sfactor, dfactor);
}

void AlphaFunc(GLenum func, GLclampf ref) {
    Record("AlphaFunc", func, ref);
}

void DepthFunc(GLenum func) {
    Record("DepthFunc", func);
}

void DepthMask(GLboolean flag) {
    Record("DepthMask", flag);
}

void PolygonMode(GLenum face, GLenum mode) {
    Record("PolygonMode", face, mode);
}

void PolygonOffset(GLfloat factor, GLfloat units) {
    Record("PolygonOffset", factor, units);
}

void PixelStorei(GLenum pname, GLint param) {
    Record("PixelStorei", pname, param);
}

void Flush() {
    Record("Flush");
}

void Finish() {
    Record("Finish");
}

void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    Record("Viewport", x, y, width, height);
}

void Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    Record("Scissor", x, y, width, height);
}

void ClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    Record("ClearColor", red, green, blue, alpha);
}

void ClearDepth(GLclampd depth) {
    Record("ClearDepth", depth);
}

void Clear(GLbitfield mask) {
    Record("Clear", mask);
}

// The caller's buffer is left as it was; no pixels are produced.
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels) {
    Record("ReadPixels", x, y, width, height, format, type, pixels);
}

void Begin(GLenum mode) {
    Record("Begin", mode);
}

void End() {
    Record("End");
}

void Vertex3f(GLfloat x, GLfloat y, GLfloat z) {
    Record("Vertex3f", x, y, z);
}

// The vector is recorded as "ptr" and its values are not read, unlike in Color4fv.
void Vertex3fv(const GLfloat* v) {
    Record("Vertex3fv", v);
}

void Normal3f(GLfloat x, GLfloat y, GLfloat z) {
    Record("Normal3f", x, y, z);
}

void Normal3fv(const GLfloat* v) {
    Record("Normal3fv", v);
}

void TexCoord2f(GLfloat s, GLfloat t) {
    Record("TexCoord2f", s, t);
}

void TexCoord2fv(const GLfloat* v) {
    Record("TexCoord2fv", v);
}

void Color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    Record("Color4f", red, green, blue, alpha);
}

void Color4fv(const GLfloat* v) {
    // Shares the text of Color4f, so a test finds a colour whichever of the two entries the engine
    // used.
    Record("Color4f", v[0], v[1], v[2], v[3]);
}

void EnableClientState(GLenum array) {
    Record("EnableClientState", array);
}

void DisableClientState(GLenum array) {
    Record("DisableClientState", array);
}

// Pointers are written as a fixed word, so the text does not vary with addresses from run to run.
void VertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    Record("VertexPointer", size, type, stride, pointer);
}

void NormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
    Record("NormalPointer", type, stride, pointer);
}

void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    Record("TexCoordPointer", size, type, stride, pointer);
}

void ColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    Record("ColorPointer", size, type, stride, pointer);
}

void DrawArrays(GLenum mode, GLint first, GLsizei count) {
    Record("DrawArrays", mode, first, count);
}

void DrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    Record("DrawElements", mode, count, type, indices);
}

void Lightf(GLenum light, GLenum pname, GLfloat param) {
    Record("Lightf", light, pname, param);
}

// The values a vector parameter of glLightfv or glFogfv carries: 4 for colours and positions, 3 for
// the spot direction, else 1.
int VectorCount(GLenum pname) {
    // This count bounds both what RecordVector reads and what GetLightfv writes, so a number too
    // large for a name would run past the caller's array.
    switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION:
    case GL_EMISSION:
    case GL_FOG_COLOR:
    case GL_LIGHT_MODEL_AMBIENT:
        return 4;
    case GL_SPOT_DIRECTION:
        return 3;
    default:
        return 1;
    }
}

// `call` (the name and enumerators as Call writes them), then the values of the vector with "%g".
void RecordVector(std::string call, GLenum pname, const GLfloat* params) {
    for (int i = 0; i < VectorCount(pname); ++i) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, " %g", static_cast<double>(params[i]));
        call += buffer;
    }
    // The text is complete here, so it goes straight to the recorder's own Record.
    Gl().Record(std::move(call));
}

void Lightfv(GLenum light, GLenum pname, const GLfloat* params) {
    // A position of (0, 0, 1, 0) for GL_LIGHT0 is recorded as "Lightfv 0x4000 0x1203 0 0 1 0".
    RecordVector(RecordingGl::Call("Lightfv", light, pname), pname, params);
}

void LightModelf(GLenum pname, GLfloat param) {
    Record("LightModelf", pname, param);
}

void LightModelfv(GLenum pname, const GLfloat* params) {
    RecordVector(RecordingGl::Call("LightModelfv", pname), pname, params);
}

void LightModeli(GLenum pname, GLint param) {
    Record("LightModeli", pname, param);
}

void Materialf(GLenum face, GLenum pname, GLfloat param) {
    Record("Materialf", face, pname, param);
}

void Materialfv(GLenum face, GLenum pname, const GLfloat* params) {
    RecordVector(RecordingGl::Call("Materialfv", face, pname), pname, params);
}

void ColorMaterial(GLenum face, GLenum mode) {
    Record("ColorMaterial", face, mode);
}

void Fogi(GLenum pname, GLint param) {
    Record("Fogi", pname, param);
}

void Fogf(GLenum pname, GLfloat param) {
    Record("Fogf", pname, param);
}

void Fogfv(GLenum pname, const GLfloat* params) {
    RecordVector(RecordingGl::Call("Fogfv", pname), pname, params);
}

void TexParameteri(GLenum target, GLenum pname, GLint param) {
    Record("TexParameteri", target, pname, param);
}

void TexEnvi(GLenum target, GLenum pname, GLint param) {
    Record("TexEnvi", target, pname, param);
}

void TexGeni(GLenum coord, GLenum pname, GLint param) {
    Record("TexGeni", coord, pname, param);
}

void TexGenfv(GLenum coord, GLenum pname, const GLfloat* params) {
    Record("TexGenfv", coord, pname, params);
}

void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const GLvoid* pixels) {
    Record("TexImage2D", target, level, internalFormat, width, height, border, format, type, pixels);
}

void TexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                   GLenum format, GLenum type, const GLvoid* pixels) {
    Record("TexSubImage2D", target, level, xoffset, yoffset, width, height, format, type, pixels);
}

void CopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
                       GLsizei width, GLsizei height) {
    Record("CopyTexSubImage2D", target, level, xoffset, yoffset, x, y, width, height);
}

void GetTexParameteriv(GLenum target, GLenum pname, GLint* params) {
    Record("GetTexParameteriv", target, pname);
    *params = 0;
}

void GetTexEnviv(GLenum target, GLenum pname, GLint* params) {
    Record("GetTexEnviv", target, pname);
    *params = 0;
}

void GetTexGeniv(GLenum coord, GLenum pname, GLint* params) {
    Record("GetTexGeniv", coord, pname);
    *params = 0;
}

// Returns 0, which is success in GLU, without writing to `dataOut`.
GLint ScaleImage(GLenum format, GLint wIn, GLint hIn, GLenum typeIn, const void* dataIn, GLint wOut,
                 GLint hOut, GLenum typeOut, void* dataOut) {
    Record("ScaleImage", format, wIn, hIn, typeIn, dataIn, wOut, hOut, typeOut, dataOut);
    return 0;
}

GLint Build2DMipmaps(GLenum target, GLint internalFormat, GLint width, GLint height, GLenum format,
                     GLenum type, const void* data) {
    Record("Build2DMipmaps", target, internalFormat, width, height, format, type, data);
    return 0;
}

// Answers from a flag that a test can clear to play a missing context; the question is not
// recorded.
GLboolean HasCurrentContext() {
    return Gl().contextCurrent ? GL_TRUE : GL_FALSE;
}

void GetLightfv(GLenum light, GLenum pname, GLfloat* params) {
    Record("GetLightfv", light, pname);
    std::fill(params, params + VectorCount(pname), 0.0f);
}

void GetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels) {
    Record("GetTexImage", target, level, format, type, static_cast<const void*>(pixels));
}

void GetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params) {
    Record("GetTexLevelParameteriv", target, level, pname);
    *params = 0;
}

// Entries are matched to Api's members by position, so the order here must follow that struct.
// Many neighbours, such as Enable and Disable, share a signature, and swapping them would still
// compile.
const Api kRecordingApi = {
    Enable,
    Disable,
    IsEnabled,
    Hint,
    ShadeModel,
    CullFace,
    FrontFace,
    BlendFunc,
    AlphaFunc,
    DepthFunc,
    DepthMask,
    PolygonMode,
    PolygonOffset,
    PixelStorei,
    GetError,
    GetIntegerv,
    GetFloatv,
    GetBooleanv,
    GetString,
    Flush,
    Finish,
    Viewport,
    Scissor,
    ClearColor,
    ClearDepth,
    Clear,
    ReadPixels,
    MatrixMode,
    LoadIdentity,
    PushMatrix,
    PopMatrix,
    LoadMatrixf,
    MultMatrixf,
    Translatef,
    Rotatef,
    Scalef,
    Ortho,
    Frustum,
    Begin,
    End,
    Vertex3f,
    Vertex3fv,
    Normal3f,
    Normal3fv,
    TexCoord2f,
    TexCoord2fv,
    Color4f,
    Color4fv,
    EnableClientState,
    DisableClientState,
    VertexPointer,
    NormalPointer,
    TexCoordPointer,
    ColorPointer,
    DrawArrays,
    DrawElements,
    Lightf,
    Lightfv,
    LightModelf,
    LightModelfv,
    LightModeli,
    Materialf,
    Materialfv,
    ColorMaterial,
    Fogi,
    Fogf,
    Fogfv,
    GenTextures,
    DeleteTextures,
    IsTexture,
    BindTexture,
    TexParameteri,
    TexEnvi,
    TexGeni,
    TexGenfv,
    TexImage2D,
    TexSubImage2D,
    CopyTexSubImage2D,
    GetTexParameteriv,
    GetTexEnviv,
    GetTexGeniv,
    Perspective,
    LookAt,
    ScaleImage,
    Build2DMipmaps,
    HasCurrentContext,
    GetLightfv,
    GetTexImage,
    GetTexLevelParameteriv,
};

} // namespace

RecordingGl::RecordingGl() {
    // Checked before anything is changed, so a refused second recorder leaves the first one and
    // its table in force.
    if (g_current) {
        throw std::logic_error("one RecordingGl at a time");
    }
    for (auto& stack : stacks_) {
        // Each stack needs its one identity from the start, because every matrix entry works on
        // back().
        stack.assign(1, kIdentity);
    }
    g_current = this;
    // The table in force must be noted before InstallApi, or GetApi would no longer give the
    // former one. The current pointer is already set by then, so the new table's entries can work
    // at once.
    previous_ = &GetApi();
    InstallApi(&kRecordingApi);
}

RecordingGl::~RecordingGl() {
    // If the system table was in force, null is passed in place of its address; any other table
    // goes back by its own pointer. The recorder stays current until the table has been swapped.
    InstallApi(previous_ == &SystemApi() ? nullptr : previous_);
    g_current = nullptr;
}

RecordingGl* RecordingGl::Current() {
    return g_current;
}

std::vector<std::string> RecordingGl::CallsNamed(const std::string& name) const {
    std::vector<std::string> named;
    for (const std::string& call : calls_) {
        // Matches the bare name, for calls without arguments, or the name followed by a space.
        // "Enable" thus finds "Enable 0xB71" but not "EnableClientState 0x8074".
        if (call == name || call.rfind(name + " ", 0) == 0) {
            named.push_back(call);
        }
    }
    return named;
}

std::vector<RecordingGl::Matrix>& RecordingGl::Stack(GLenum mode) {
    // A mode other than projection or texture selects the modelview stack.
    return stacks_[mode == GL_PROJECTION ? 1 : mode == GL_TEXTURE ? 2 : 0];
}

int RecordingGl::Depth(GLenum mode) const {
    // Stack() has no const form; the cast is sound here because the stack is only read.
    return static_cast<int>(const_cast<RecordingGl*>(this)->Stack(mode).size());
}

const RecordingGl::Matrix& RecordingGl::Top(GLenum mode) const {
    // The reference is to the live top: later matrix calls change what it shows, and a push may
    // move the storage and leave it dangling. Copy the matrix to keep it.
    return const_cast<RecordingGl*>(this)->Stack(mode).back();
}

} // namespace Velmora::Gl
