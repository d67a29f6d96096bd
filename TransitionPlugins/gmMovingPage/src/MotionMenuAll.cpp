/*
 * Draws a disc menu onto a canvas at each frame's time and shows the result through a single
 * bitmap sprite. BuildScene prepares the canvas, the drawing visitor, the cast and the sprite;
 * UpdateFrame then moves the visitor to the frame's time, draws the menu and puts the new picture
 * into the cast. Canvas and visitor are kept between frames and are replaced together.
 */
#include "MotionMenuAll.h"

#include "GlyphPainter/ILCanvas.h"
#include "GlyphPainter/ILDrawGlyphVisitor.h"
#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"

#include "AssetItem/ILAssetItemManager.h"
#include "DiscLayout/ILStructMenu.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LVideoTime.h"

#include <new>

namespace Velmora {
namespace {

constexpr int kStageWidth = 640;
constexpr int kStageHeight = 480;
constexpr int kCanvasBits = 24;

} // namespace

MotionMenuAll::MotionMenuAll() = default;

MotionMenuAll::MotionMenuAll(const GUID& kind, int length) : m_kind(kind), m_length(length) {}

MotionMenuAll::~MotionMenuAll() {
    // The visitor was made on the canvas, so it goes before the canvas is released.
    delete m_visitor;
    m_visitor = nullptr;
    if (m_canvas != nullptr) {
        m_canvas->Release();
        m_canvas = nullptr;
    }
}

ITransition* MotionMenuAll::Create() {
    // Hands on the kind and any length already found; the canvas and visitor are not shared, and
    // the new page makes its own in BuildScene.
    return new (std::nothrow) MotionMenuAll(m_kind, m_length);
}

// Can be called again: the old pair is dropped first. If no canvas can be made, both pointers stay
// null and UpdateFrame does nothing.
void MotionMenuAll::CreateCanvas() {
    delete m_visitor;
    m_visitor = nullptr;
    if (m_canvas != nullptr) {
        m_canvas->Release();
        m_canvas = nullptr;
    }
    m_canvas = Velmora::CreateCanvas(*GetAssetItemManager());
    if (m_canvas == nullptr) {
        return;
    }
    const auto width = static_cast<int>(LResolutionSet::CORVANNE_DVD_MENU_RESOLUTION.GetWidth());
    const auto height = static_cast<int>(LResolutionSet::CORVANNE_DVD_MENU_RESOLUTION.GetHeight());
    const float scaleX = static_cast<float>(width) / static_cast<float>(width);
    const float scaleY = static_cast<float>(height) / static_cast<float>(height);
    m_canvas->SetSize(width, height, scaleX, scaleY, width, height, kCanvasBits);
    m_visitor = CreateDrawGlyphVisitor(*m_canvas);
}

void MotionMenuAll::BuildScene() {
    CreateCanvas();
    MdStage& stage = GetStage();
    stage.SetSize(kStageWidth, kStageHeight);
    auto cast = std::make_unique<MdCastBitmap>(kCastName);
    cast->SetFitToStage(false);
    stage.AddCast(std::move(cast));
    auto sprite = std::make_unique<MdSprite>(&stage, kCastName);
    sprite->SetSize(kStageWidth, kStageHeight);
    // The length is read at this moment; without a menu or a known length it is 0.
    sprite->AddTween(std::make_unique<MdTween>(0, GetLength()));
    stage.AddSprite(std::move(sprite));
}

void MotionMenuAll::UpdateFrame(int frame, int, int, bool) {
    if (m_canvas == nullptr || m_visitor == nullptr) {
        return;
    }
    MdCast* found = GetStage().FindCast(kCastName);
    // The type check is what makes the static_cast below valid.
    if (found == nullptr || found->GetType() != MdCastBitmap::kType) {
        return;
    }
    auto& cast = static_cast<MdCastBitmap&>(*found);
    LVideoTime time(0);
    // Frames count from 1 but time indexes from 0, so frame 1 draws index 0 and frame 90 index 89.
    time.SetFrameIndex(frame - 1);
    m_visitor->SetTime(time);
    ILStructMenu* menu = GetSource().GetMenu();
    if (menu == nullptr) {
        return;
    }
    m_canvas->Invalidate(nullptr);
    static_cast<ILStructBase*>(menu)->Accept(*m_visitor);
    if (TImage* picture = m_canvas->GetPicture()) {
        cast.SetImage(*picture);
    }
}

// 0 stands for "not known yet", so the menu is asked again until it gives a length. After that the
// value stays, even if another menu is attached.
int MotionMenuAll::GetLength() {
    if (m_length == 0) {
        if (ILStructMenu* menu = GetSource().GetMenu()) {
            m_length = static_cast<int>(menu->GetPlayLength().GetFrameIndex());
        }
    }
    return m_length;
}

} // namespace Velmora
