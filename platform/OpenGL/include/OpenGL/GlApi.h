// The table every OpenGL call of the 3-D engine goes through: the fixed-function GL 1.1 calls and the
// GLU helpers the engine draws, textures and reads back with. The default table calls the system's
// libGL and libGLU; a test installs a table of its own (GLDoubles) to record the calls.
#pragma once

#include "OpenGL/OpenGLExport.h"

#include <GL/gl.h>

namespace Velmora::Gl {

// The pixel layouts beyond GL 1.1's own that the engine uploads and reads back.
constexpr GLenum kBgr = 0x80E0;  // GL_BGR_EXT
constexpr GLenum kBgra = 0x80E1; // GL_BGRA_EXT
constexpr GLenum kAbgr = 0x8000; // GL_ABGR_EXT

struct Api {
    // State
    void (*Enable)(GLenum cap);
    void (*Disable)(GLenum cap);
    GLboolean (*IsEnabled)(GLenum cap);
    void (*Hint)(GLenum target, GLenum mode);
    void (*ShadeModel)(GLenum mode);
    void (*CullFace)(GLenum mode);
    void (*FrontFace)(GLenum mode);
    void (*BlendFunc)(GLenum sfactor, GLenum dfactor);
    void (*AlphaFunc)(GLenum func, GLclampf ref);
    void (*DepthFunc)(GLenum func);
    void (*DepthMask)(GLboolean flag);
    void (*PolygonMode)(GLenum face, GLenum mode);
    void (*PolygonOffset)(GLfloat factor, GLfloat units);
    void (*PixelStorei)(GLenum pname, GLint param);
    GLenum (*GetError)();
    void (*GetIntegerv)(GLenum pname, GLint* params);
    void (*GetFloatv)(GLenum pname, GLfloat* params);
    void (*GetBooleanv)(GLenum pname, GLboolean* params);
    const GLubyte* (*GetString)(GLenum name);
    void (*Flush)();
    void (*Finish)();

    // Frame buffer
    void (*Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*Scissor)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*ClearColor)(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
    void (*ClearDepth)(GLclampd depth);
    void (*Clear)(GLbitfield mask);
    void (*ReadPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                       GLvoid* pixels);

    // Matrices
    void (*MatrixMode)(GLenum mode);
    void (*LoadIdentity)();
    void (*PushMatrix)();
    void (*PopMatrix)();
    void (*LoadMatrixf)(const GLfloat* m);
    void (*MultMatrixf)(const GLfloat* m);
    void (*Translatef)(GLfloat x, GLfloat y, GLfloat z);
    void (*Rotatef)(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
    void (*Scalef)(GLfloat x, GLfloat y, GLfloat z);
    void (*Ortho)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                  GLdouble zFar);
    void (*Frustum)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                    GLdouble zFar);

    // Immediate drawing and arrays
    void (*Begin)(GLenum mode);
    void (*End)();
    void (*Vertex3f)(GLfloat x, GLfloat y, GLfloat z);
    void (*Vertex3fv)(const GLfloat* v);
    void (*Normal3f)(GLfloat x, GLfloat y, GLfloat z);
    void (*Normal3fv)(const GLfloat* v);
    void (*TexCoord2f)(GLfloat s, GLfloat t);
    void (*TexCoord2fv)(const GLfloat* v);
    void (*Color4f)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    void (*Color4fv)(const GLfloat* v);
    void (*EnableClientState)(GLenum array);
    void (*DisableClientState)(GLenum array);
    void (*VertexPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
    void (*NormalPointer)(GLenum type, GLsizei stride, const GLvoid* pointer);
    void (*TexCoordPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
    void (*ColorPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
    void (*DrawArrays)(GLenum mode, GLint first, GLsizei count);
    void (*DrawElements)(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);

    // Lighting, materials and fog
    void (*Lightf)(GLenum light, GLenum pname, GLfloat param);
    void (*Lightfv)(GLenum light, GLenum pname, const GLfloat* params);
    void (*LightModelf)(GLenum pname, GLfloat param);
    void (*LightModelfv)(GLenum pname, const GLfloat* params);
    void (*LightModeli)(GLenum pname, GLint param);
    void (*Materialf)(GLenum face, GLenum pname, GLfloat param);
    void (*Materialfv)(GLenum face, GLenum pname, const GLfloat* params);
    void (*ColorMaterial)(GLenum face, GLenum mode);
    void (*Fogi)(GLenum pname, GLint param);
    void (*Fogf)(GLenum pname, GLfloat param);
    void (*Fogfv)(GLenum pname, const GLfloat* params);

    // Textures
    void (*GenTextures)(GLsizei n, GLuint* textures);
    void (*DeleteTextures)(GLsizei n, const GLuint* textures);
    GLboolean (*IsTexture)(GLuint texture);
    void (*BindTexture)(GLenum target, GLuint texture);
    void (*TexParameteri)(GLenum target, GLenum pname, GLint param);
    void (*TexEnvi)(GLenum target, GLenum pname, GLint param);
    void (*TexGeni)(GLenum coord, GLenum pname, GLint param);
    void (*TexGenfv)(GLenum coord, GLenum pname, const GLfloat* params);
    void (*TexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                       GLint border, GLenum format, GLenum type, const GLvoid* pixels);
    void (*TexSubImage2D)(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                          GLsizei height, GLenum format, GLenum type, const GLvoid* pixels);
    void (*CopyTexSubImage2D)(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
                              GLsizei width, GLsizei height);
    void (*GetTexParameteriv)(GLenum target, GLenum pname, GLint* params);
    void (*GetTexEnviv)(GLenum target, GLenum pname, GLint* params);
    void (*GetTexGeniv)(GLenum coord, GLenum pname, GLint* params);

    // GLU
    void (*Perspective)(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
    void (*LookAt)(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
                   GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ);
    GLint (*ScaleImage)(GLenum format, GLint wIn, GLint hIn, GLenum typeIn, const void* dataIn, GLint wOut,
                        GLint hOut, GLenum typeOut, void* dataOut);
    GLint (*Build2DMipmaps)(GLenum target, GLint internalFormat, GLint width, GLint height, GLenum format,
                            GLenum type, const void* data);

    // The context and the state read back
    // True while a context is current on the calling thread (EGL's current context); nothing queries
    // GL without one.
    GLboolean (*HasCurrentContext)();
    void (*GetLightfv)(GLenum light, GLenum pname, GLfloat* params);
    void (*GetTexImage)(GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels);
    void (*GetTexLevelParameteriv)(GLenum target, GLint level, GLenum pname, GLint* params);
};

// The table in force: the installed one, else the system's.
OPENGL_API const Api& GetApi();
// The system's table (libGL and libGLU).
OPENGL_API const Api& SystemApi();
// Installs `api` (not owned, outliving its installation) for the whole process; nullptr returns to the
// system's table.
OPENGL_API void InstallApi(const Api* api);

} // namespace Velmora::Gl
