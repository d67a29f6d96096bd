/*
 * Checks that matrix stack markers keep the engine's nesting count and GL's model-view depth in
 * step. Applying a marker pushes or pops in GL and moves the count, while changing its direction
 * moves the count alone. The count is static and outlives each test, so tests compare with the
 * value read at their start.
 */
#include "ptScene3DEngine/ARMatrixStack.h"

#include "GLDoubles/RecordingGl.h"
#include "OpenGL/GlApi.h"
#include "OpenGL/OffscreenSurface.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

GLint ModelViewDepth() {
    GLint depth = 0;
    Gl::GetApi().GetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

// Three pushes and three pops leave the nesting count and the model-view depth where they were.
void PushThreePopThree() {
    ARMatrixStack push;
    ARMatrixStack pop;
    pop.SetPop();
    // Read after SetPop, which itself changes the count.
    const int32_t nesting = ARMatrixStack::GetNesting();
    const GLint depth = ModelViewDepth();
    for (int i = 0; i < 3; ++i) {
        push.Apply(0);
    }
    EXPECT_EQ(ARMatrixStack::GetNesting(), nesting + 3);
    EXPECT_EQ(ModelViewDepth(), depth + 3);
    for (int i = 0; i < 3; ++i) {
        pop.Apply(0);
    }
    EXPECT_EQ(ARMatrixStack::GetNesting(), nesting);
    EXPECT_EQ(ModelViewDepth(), depth);
    push.SetPop();
    push.SetPush();
}

TEST(MatrixStackTest, PushesAndPopsBalanceOnRecordedCalls) {
    Gl::RecordingGl gl;
    PushThreePopThree();
    EXPECT_EQ(gl.CallsNamed("PushMatrix").size(), 3u);
    EXPECT_EQ(gl.CallsNamed("PopMatrix").size(), 3u);
}

TEST(MatrixStackTest, PushesAndPopsBalanceOnASurface) {
    auto surface = Gl::OffscreenSurface::Create(2, 2, Gl::SurfaceKind::Memory);
    ASSERT_NE(surface, nullptr);
    // Pushes act on the current matrix stack, and the depth being compared is the model-view one.
    Gl::GetApi().MatrixMode(GL_MODELVIEW);
    PushThreePopThree();
    // A pop too many would leave a stack underflow error here.
    EXPECT_EQ(Gl::GetApi().GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(MatrixStackTest, DisabledMarkerNeitherPushesNorPops) {
    Gl::RecordingGl gl;
    ARMatrixStack marker;
    // Disabling suppresses both effects of Apply, the GL call and the count.
    marker.SetEnabled(false);
    const int32_t nesting = ARMatrixStack::GetNesting();
    marker.Apply(0);
    EXPECT_TRUE(gl.Calls().empty());
    EXPECT_EQ(ARMatrixStack::GetNesting(), nesting);
}

TEST(MatrixStackTest, MarkingCountsWithoutTouchingGl) {
    Gl::RecordingGl gl;
    const int32_t nesting = ARMatrixStack::GetNesting();
    ARMatrixStack marker;
    // A new marker is already a push, yet constructing it counts nothing; only the explicit
    // SetPush does.
    EXPECT_TRUE(marker.IsPush());
    EXPECT_EQ(ARMatrixStack::GetNesting(), nesting);
    marker.SetPush();
    EXPECT_EQ(ARMatrixStack::GetNesting(), nesting + 1);
    marker.SetPop();
    EXPECT_EQ(ARMatrixStack::GetNesting(), nesting);
    EXPECT_FALSE(marker.IsPush());
    EXPECT_TRUE(gl.Calls().empty());
}

} // namespace
} // namespace Velmora
