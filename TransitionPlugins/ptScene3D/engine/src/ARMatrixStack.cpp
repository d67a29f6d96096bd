/*
 * Pushes or pops GL's current matrix stack in Apply, as push_ says, and does nothing there while
 * disabled. One atomic counter, g_nesting, is shared by all instances.
 */
#include "ptScene3DEngine/ARMatrixStack.h"

#include "OpenGL/GlApi.h"

#include <atomic>

namespace Velmora {
namespace {

std::atomic<int32_t> g_nesting{0};

} // namespace

void ARMatrixStack::Apply(int) {
    if (!IsEnabled()) {
        return;
    }
    if (push_) {
        Gl::GetApi().PushMatrix();
        ++g_nesting;
    } else {
        Gl::GetApi().PopMatrix();
        --g_nesting;
    }
}

void ARMatrixStack::SetPush() {
    push_ = 1;
    ++g_nesting;
}

void ARMatrixStack::SetPop() {
    push_ = 0;
    --g_nesting;
}

int32_t ARMatrixStack::GetNesting() {
    return g_nesting;
}

} // namespace Velmora
