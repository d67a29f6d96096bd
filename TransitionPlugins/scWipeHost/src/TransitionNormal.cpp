// The built-in cut.
#include "TransitionNormal.h"

#include "ptCommon/PictureRoutines.h"

#include <new>

namespace Velmora {

namespace {

// Keeps two work pictures of the prepared size and draws the cut from the incoming one alone; the
// outgoing one is filled but neither render call reads it. Prepare has to come first: without work
// pictures SetFrom does nothing and the render calls copy nothing into the target. A picture that
// can't be allocated or created ends up null and is handled the same way.
std::unique_ptr<TImage> MakeWorkPicture(int width, int height) {
    auto picture = std::unique_ptr<TImage>(new (std::nothrow) TImage());
    if (picture == nullptr || !picture->Create(width, height, 32)) {
        return nullptr;
    }
    return picture;
}

} // namespace

TransitionNormal::~TransitionNormal() = default;

int TransitionNormal::Prepare(int width, int height, IParameter*) {
    ReleaseImages();
    m_incoming = MakeWorkPicture(width, height);
    m_outgoing = MakeWorkPicture(width, height);
    return 0;
}

void TransitionNormal::ReleaseImages() {
    m_incoming.reset();
    m_outgoing.reset();
}

void TransitionNormal::SetTo(TImage* incoming, IParameter* param) {
    if (m_incoming == nullptr) {
        // The picture belongs to this call, so the early return has to delete it; otherwise it
        // would leak.
        delete incoming;
        return;
    }
    FitPictureIntoFrame(m_incoming.get(), incoming, param);
}

int TransitionNormal::Render(TImage* target, IParameter*, const RECT* clip, UpdateRectList* updates) {
    ReportWorkingRect(m_incoming.get(), clip, updates);
    if (m_incoming != nullptr) {
        CopyOverlap(target, m_incoming.get());
    }
    return 0;
}

int TransitionNormal::RenderLast(TImage* target, IParameter*, const RECT* clip, UpdateRectList* updates) {
    const RECT rect = ReportWorkingRect(m_incoming.get(), clip, updates);
    if (m_incoming != nullptr) {
        CopyImageRect(target, m_incoming.get(), rect);
    }
    return 0;
}

int TransitionNormal::Reserved(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) {
    return RenderLast(target, param, clip, updates);
}

void TransitionNormal::SetFrom(TImage* outgoing, IParameter*) {
    if (m_outgoing != nullptr) {
        CopyOverlap(m_outgoing.get(), outgoing);
    }
}

} // namespace Velmora
