// FormatShifterFactory: choosing a converter for a request.
#include "FormatShifterFactory.h"

namespace Velmora {

FormatShifterFactory::FormatShifterFactory() = default;

FormatShifterFactory::~FormatShifterFactory() = default;

void FormatShifterFactory::Register(std::shared_ptr<IFormatShifter> prototype) {
    m_prototypes.Push(std::move(prototype));
}

std::unique_ptr<IFormatShifter> FormatShifterFactory::Choose(const std::shared_ptr<ILAssetItem>& item,
                                                             const LMediaFormat& target) const {
    for (const std::shared_ptr<IFormatShifter>& prototype : m_prototypes.Snapshot()) {
        if (prototype->CanConvert(item, target)) {
            return std::unique_ptr<IFormatShifter>(prototype->Clone());
        }
    }
    return nullptr;
}

} // namespace Velmora
