// Scenes rendered by the renderer on a real 640 x 480 surface, read back bottom row first as the
// render thread reads them: a textured quad, translucent quads blended back to front, hidden models.
#include "ptScene3DEngine/ARBufferedImageTexture.h"
#include "ptScene3DEngine/ARCamera.h"
#include "ptScene3DEngine/ARMaterial.h"
#include "ptScene3DEngine/ARMesh.h"
#include "ptScene3DEngine/ARModel.h"
#include "ptScene3DEngine/ARObjectManager.h"
#include "ptScene3DEngine/ARPolygonArray.h"
#include "ptScene3DEngine/ARRenderer.h"
#include "ptScene3DEngine/ARScene.h"
#include "ptScene3DEngine/ARSceneManager.h"
#include "ptScene3DEngine/ARTimer.h"
#include "ptScene3DEngine/ARVertex.h"

#include "OpenGL/GlApi.h"
#include "OpenGL/OffscreenSurface.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"

#include "os/Text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {
namespace scene_render_test {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The distance at which a 40.96 x 30.72 quad fills the view of the field of view below.
constexpr float kCameraDistance = 40.495296f;
constexpr float kHalfWidth = 20.48f;
constexpr float kHalfHeight = 15.36f;

struct Rgb {
    int r, g, b;
};

// A camera, a timer and the quads a test adds, on a surface of its own; everything is registered
// and the scene closes at the end, which must leave the registry empty.
class SceneRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = Gl::OffscreenSurface::Create(kWidth, kHeight, Gl::SurfaceKind::Memory);
        ASSERT_NE(surface_, nullptr);
        ASSERT_EQ(surface_->GetWidth(), kWidth);
        scene_ = new ARScene();
        ARObjectManager::Instance()->Register(scene_);
        auto* camera = new ARCamera();
        camera->SetPosition(ARVector3f(0.0f, 0.0f, kCameraDistance));
        camera->SetInterest(ARVector3f(0.0f, 0.0f, 0.0f));
        camera->SetFieldOfView(2.0f * std::atan(kHalfHeight / kCameraDistance));
        camera->SetNearPlane(1.0f);
        camera->SetFarPlane(1000.0f);
        scene_->AddObject(camera);
        auto* timer = new ARTimer();
        scene_->AddObject(timer);
        scene_->SetTimer(timer);
    }
    void TearDown() override {
        ARScene::DeleteObject(scene_, nullptr);
        EXPECT_EQ(ARObjectManager::Instance()->GetCount(), 0u);
        ARObjectManager::DestroyInstance();
        ARSceneManager::DestroyInstance();
        ARRenderer::DestroyInstance();
        EXPECT_EQ(Gl::GetApi().GetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // A quad of the corners at depth z, with texture coordinates 0..1, drawn with an unlit material
    // of `diffuse` (and `texture`).
    ARModel* AddQuad(float x0, float y0, float x1, float y1, float z, const ARColorf& diffuse,
                     ARTexture* texture = nullptr) {
        auto* material = new ARMaterial();
        material->SetDiffuse(diffuse);
        material->SetTexture(texture, 0);
        scene_->AddObject(material);
        auto* array = new ARPolygonArray();
        array->SetVerticesPerPolygon(4);
        array->SetMaterial(material);
        const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
        for (const auto& corner : corners) {
            auto* vertex = new ARVertex();
            vertex->SetPosition(ARVector3f(corner[0], corner[1], z));
            vertex->SetNormal(ARVector3f(0.0f, 0.0f, 1.0f));
            vertex->SetTextureCoordinates(ARVector2f(corner[2], corner[3]));
            array->AddVertex(vertex);
        }
        ARObjectManager::Instance()->Register(array);
        auto* mesh = new ARMesh();
        mesh->AddPolygonArray(array);
        scene_->AddObject(mesh);
        auto* model = new ARModel();
        model->SetMesh(mesh);
        scene_->AddObject(model);
        return model;
    }

    // The whole surface cleared and the scene rendered as the render thread does it.
    void Render() {
        ARRenderer* renderer = ARRenderer::GetInstance();
        renderer->SetSurfaceSize(ARDimension(kWidth, kHeight));
        const ARRectangle all(0, 0, kWidth, kHeight);
        renderer->ClearRect(all);
        renderer->Render(scene_, all, frame_++);
        pixels_.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(surface_->ReadPixels(pixels_.data(), kWidth, kHeight, 1));
    }
    // Row `row` of the read-back, bottom row first.
    Rgb At(int x, int row) const {
        const size_t i = (static_cast<size_t>(row) * kWidth + static_cast<size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    static float DepthAt(int x, int glY) {
        GLfloat depth = 0.0f;
        Gl::GetApi().ReadPixels(x, glY, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }
    void ExpectColour(int x, int row, Rgb expected, const char* what) const {
        const Rgb got = At(x, row);
        EXPECT_NEAR(got.r, expected.r, 2) << what << " at " << x << ", " << row;
        EXPECT_NEAR(got.g, expected.g, 2) << what << " at " << x << ", " << row;
        EXPECT_NEAR(got.b, expected.b, 2) << what << " at " << x << ", " << row;
    }

    // The read-back written as <name>.png, top row first as it reads, into $VELMORA_SNAPSHOT_DIR.
    void WriteSnapshot(const char* name) const {
        const char* folder = std::getenv("VELMORA_SNAPSHOT_DIR");
        if (!folder || !*folder) {
            return;
        }
        TImage picture;
        ASSERT_TRUE(picture.Create(kWidth, kHeight, 24));
        for (int row = 0; row < kHeight; ++row) {
            uint8_t* line = picture.GetLine(row);
            for (int x = 0; x < kWidth; ++x) {
                const Rgb c = At(x, row);
                line[x * 3] = static_cast<uint8_t>(c.b);
                line[x * 3 + 1] = static_cast<uint8_t>(c.g);
                line[x * 3 + 2] = static_cast<uint8_t>(c.r);
            }
        }
        std::filesystem::create_directories(folder);
        const std::string path = std::string(folder) + "/" + name + ".png";
        EXPECT_EQ(picture.SetImage(TImagePNG(), Os::Utf8ToUtf16(path).c_str(), 1), 0) << path;
    }

    std::unique_ptr<Gl::OffscreenSurface> surface_;
    ARScene* scene_ = nullptr;
    int frame_ = 0;
    std::vector<uint8_t> pixels_;
};

// 512 x 512: the top half red, the bottom half blue, a white 64 x 64 block at the top left.
ARBufferedImageTexture* MakePictureTexture() {
    std::vector<uint8_t> rgb(512 * 512 * 3);
    for (int row = 0; row < 512; ++row) {
        for (int x = 0; x < 512; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(row) * 512 + static_cast<size_t>(x)) * 3];
            const bool white = row < 64 && x < 64;
            p[0] = white || row < 256 ? 255 : 0;
            p[1] = white ? 255 : 0;
            p[2] = white || row >= 256 ? 255 : 0;
        }
    }
    auto* texture = new ARBufferedImageTexture();
    texture->SetPixels(rgb.data(), 1, ARDimension(512, 512), false);
    return texture;
}

const ARColorf kOpaqueWhite(1.0f, 1.0f, 1.0f, 1.0f);

TEST_F(SceneRenderTest, TexturedQuadFillsTheViewWithThePictureTopInTheFirstRows) {
    ARBufferedImageTexture* texture = MakePictureTexture();
    scene_->AddObject(texture);
    AddQuad(-kHalfWidth, -kHalfHeight, kHalfWidth, kHalfHeight, 0.0f, kOpaqueWhite, texture);
    Render();
    ExpectColour(20, 20, {255, 255, 255}, "white block");
    ExpectColour(320, 120, {255, 0, 0}, "red half");
    ExpectColour(320, 360, {0, 0, 255}, "blue half");
    ExpectColour(2, 2, {255, 255, 255}, "corner");
    ExpectColour(637, 477, {0, 0, 255}, "far corner");

    // A half-opaque white quad in front of the middle blends over the picture and leaves its depth.
    AddQuad(-10.0f, -5.0f, 10.0f, 5.0f, 5.0f, ARColorf(1.0f, 1.0f, 1.0f, 0.5f));
    Render();
    WriteSnapshot("scene3d-quads");
    ExpectColour(320, 200, {255, 128, 128}, "white over red");
    ExpectColour(320, 280, {128, 128, 255}, "white over blue");
    ExpectColour(100, 120, {255, 0, 0}, "red beside it");
    const float behind = DepthAt(100, 240);
    EXPECT_LT(behind, 1.0f);
    EXPECT_FLOAT_EQ(DepthAt(320, 240), behind) << "the translucent quad wrote depth";
}

TEST_F(SceneRenderTest, TranslucentQuadsListedNearFirstAreDrawnBackToFront) {
    AddQuad(-10.0f, -10.0f, 10.0f, 10.0f, 10.0f, ARColorf(0.5f, 0.5f, 0.5f, 0.5f)); // near
    AddQuad(-10.0f, -10.0f, 10.0f, 10.0f, 0.0f, ARColorf(0.0f, 1.0f, 0.0f, 0.5f));  // far
    Render();
    ExpectColour(320, 240, {64, 128, 64}, "grey over green over black");
    ExpectColour(10, 10, {0, 0, 0}, "background");
    ASSERT_EQ(scene_->GetSortedModels().size(), 2u);
    EXPECT_GT(scene_->GetSortedModels()[0]->GetDepth(), scene_->GetSortedModels()[1]->GetDepth());
}

// The translucent application is left out only when nothing drawn can have alpha below 1: an opaque
// material in a half-opaque scene, and vertex colours of alpha 0.5 beside an opaque quad, are still
// blended; the opaque quad is drawn whole.
TEST_F(SceneRenderTest, WhatOnlyTheSceneOrTheVerticesMakeTranslucentIsStillBlended) {
    AddQuad(8.0f, -4.0f, 16.0f, 4.0f, 0.0f, kOpaqueWhite);
    scene_->SetOpacity(0.5f);
    Render();
    ExpectColour(544, 240, {128, 128, 128}, "opaque quad in a half-opaque scene");
    scene_->SetOpacity(1.0f);
    Render();
    ExpectColour(544, 240, {255, 255, 255}, "opaque quad");

    ARModel* coloured = AddQuad(-16.0f, -4.0f, -8.0f, 4.0f, 0.0f, kOpaqueWhite);
    ARPrimitiveArray* array = coloured->GetMesh()->GetPolygonArrays()[0];
    array->GetMaterial()->SetShadingMode(17);
    for (ARVertex* vertex : array->GetVertices()) {
        vertex->SetColour(ARColorf(1.0f, 1.0f, 0.0f, 0.5f));
    }
    Render();
    ExpectColour(96, 240, {128, 128, 0}, "half-opaque vertex colours");
    ExpectColour(544, 240, {255, 255, 255}, "opaque quad beside them");
    ExpectColour(320, 240, {0, 0, 0}, "background");
}

TEST_F(SceneRenderTest, InvisibleAndDisabledModelsDrawNothing) {
    AddQuad(-kHalfWidth, -kHalfHeight, 0.0f, kHalfHeight, 0.0f, kOpaqueWhite)->SetVisible(false);
    AddQuad(0.0f, -kHalfHeight, kHalfWidth, kHalfHeight, 0.0f, kOpaqueWhite)->SetEnabled(false);
    AddQuad(-5.0f, -5.0f, 5.0f, 5.0f, 1.0f, ARColorf(0.0f, 0.0f, 1.0f, 1.0f));
    Render();
    ExpectColour(100, 240, {0, 0, 0}, "invisible model");
    ExpectColour(540, 240, {0, 0, 0}, "disabled model");
    ExpectColour(320, 240, {0, 0, 255}, "shown model");
}

TEST_F(SceneRenderTest, SceneWithoutCameraOrTimerDrawsNothing) {
    AddQuad(-kHalfWidth, -kHalfHeight, kHalfWidth, kHalfHeight, 0.0f, kOpaqueWhite);
    ARTimer* timer = scene_->GetTimer();
    scene_->SetTimer(nullptr);
    Render();
    ExpectColour(320, 240, {0, 0, 0}, "no timer");
    scene_->SetTimer(timer);
    ARScene::DeleteObject(scene_, scene_->GetCamera());
    EXPECT_EQ(scene_->GetCamera(), nullptr);
    Render();
    ExpectColour(320, 240, {0, 0, 0}, "no camera");
}

} // namespace scene_render_test
} // namespace Velmora
