#include "browser/PKRItemRenderer.h"

namespace Velmora {

namespace {

// Until the picker's drawn renderers come, every kind measures no text: 30 for every column.
class PKRPlainItemRenderer : public PKRItemRenderer {
public:
    explicit PKRPlainItemRenderer(int kind) : m_kind(kind) {}
    int GetKind() const override { return m_kind; }
    int GetColumnTextWidth(UIListCell*, int) override { return kNoTextWidth; }

private:
    static constexpr int kNoTextWidth = 30;
    int m_kind;
};

} // namespace

std::unique_ptr<PKRItemRenderer> PKRCreateItemRenderer(int kind, UIColumnModel*) {
    return std::make_unique<PKRPlainItemRenderer>(kind);
}

} // namespace Velmora
