// FormatShifterFactory: the registry of converter prototypes that requests are matched against.
#pragma once

#include "PriorityQueue.h"

#include "FormatShifter/IFormatShifter.h"

#include <memory>

namespace Velmora {

class ILAssetItem;
struct LMediaFormat;

// Prototypes in registration order (all priorities equal); any thread may choose. The prototypes
// themselves are only asked CanConvert and Clone, never configured or run.
class FormatShifterFactory {
public:
    FormatShifterFactory();
    virtual ~FormatShifterFactory();

    // Adds a prototype after those of the same or higher priority. Null is ignored.
    void Register(std::shared_ptr<IFormatShifter> prototype);
    // A clone of the first prototype that accepts the pair; empty when none does. Throws what
    // CanConvert throws.
    std::unique_ptr<IFormatShifter> Choose(const std::shared_ptr<ILAssetItem>& item,
                                           const LMediaFormat& target) const;

private:
    PriorityQueue<IFormatShifter> m_prototypes;
};

} // namespace Velmora
