/*
 * Holds the table of GL and GLU entry points and the pointer that chooses between it and an
 * installed one. Callers fetch the table through GetApi for their calls, so a newly installed
 * table takes effect at the next fetch, while a reference already held keeps pointing at the old
 * one.
 */
#include "OpenGL/GlApi.h"

#include <EGL/egl.h>
#include <GL/glu.h>

#include <atomic>

namespace Velmora::Gl {
namespace {

GLboolean HasCurrentContext() {
    return eglGetCurrentContext() != EGL_NO_CONTEXT ? GL_TRUE : GL_FALSE;
}

// Filled by position, so the order must match the members of Api exactly. Neighbours such as
// glEnable and glDisable have the same type, and a swap would still compile.
const Api kSystemApi = {
    glEnable,
    glDisable,
    glIsEnabled,
    glHint,
    glShadeModel,
    glCullFace,
    glFrontFace,
    glBlendFunc,
    glAlphaFunc,
    glDepthFunc,
    glDepthMask,
    glPolygonMode, glPolygonOffset,
    glPixelStorei,
    glGetError,
    glGetIntegerv,
    glGetFloatv,
    glGetBooleanv,
    glGetString,
    glFlush,
    glFinish,
    glViewport,
    glScissor,
    glClearColor,
    glClearDepth,
    glClear,
    glReadPixels,
    glMatrixMode,
    glLoadIdentity,
    glPushMatrix,
    glPopMatrix,
    glLoadMatrixf,
    glMultMatrixf,
    glTranslatef,
    glRotatef,
    glScalef,
    glOrtho,
    glFrustum,
    glBegin,
    glEnd,
    glVertex3f,
    glVertex3fv,
    glNormal3f,
    glNormal3fv,
    glTexCoord2f,
    glTexCoord2fv,
    glColor4f,
    glColor4fv,
    glEnableClientState,
    glDisableClientState,
    glVertexPointer,
    glNormalPointer,
    glTexCoordPointer,
    glColorPointer,
    glDrawArrays,
    glDrawElements,
    glLightf,
    glLightfv,
    glLightModelf,
    glLightModelfv,
    glLightModeli,
    glMaterialf,
    glMaterialfv,
    glColorMaterial,
    glFogi,
    glFogf,
    glFogfv,
    glGenTextures,
    glDeleteTextures,
    glIsTexture,
    glBindTexture,
    glTexParameteri,
    glTexEnvi,
    glTexGeni,
    glTexGenfv,
    glTexImage2D,
    glTexSubImage2D,
    glCopyTexSubImage2D, glGetTexParameteriv, glGetTexEnviv, glGetTexGeniv,
    gluPerspective,
    gluLookAt,
    gluScaleImage,
    gluBuild2DMipmaps,
    HasCurrentContext,
    glGetLightfv,
    glGetTexImage,
    glGetTexLevelParameteriv,
};

// Null stands for the system's table.
std::atomic<const Api*> g_installed{nullptr};

} // namespace

const Api& SystemApi() {
    return kSystemApi;
}

const Api& GetApi() {
    // Loaded once, so the test and the dereference see the same pointer even if another thread
    // installs a table in between.
    const Api* api = g_installed.load(std::memory_order_acquire);
    return api ? *api : kSystemApi;
}

void InstallApi(const Api* api) {
    // Pairs with the acquire in GetApi: a thread that sees the pointer also sees the entries
    // written before it.
    g_installed.store(api, std::memory_order_release);
}

} // namespace Velmora::Gl
