// ILAsLayoutBuilderObservable: the observable through which a project generator reports.
#pragma once

#include "AsLayoutBuilder/AsLayoutBuilderExport.h"

#include "QelThread/QelObservable.h"

namespace Velmora {

// A QelObservable with the same operations. Its observers' update receives an LGenerationResult*
// (lent for that one call) on the thread that reports: the caller's, the conversion thread or a
// converter's worker thread. Observers must not call back into the generator from update.
class ASLAYOUTBUILDER_API ILAsLayoutBuilderObservable : public QelObservable {
public:
    ~ILAsLayoutBuilderObservable() override;
};

} // namespace Velmora
