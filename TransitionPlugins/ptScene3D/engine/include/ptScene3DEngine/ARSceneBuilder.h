// The entry through which scenes are built from a source: it hands the source to the builder installed
// for the scene format (the dotXSI builder) and returns the scene it made.
#pragma once

#include "ptScene3DEngine/ARObject.h"

namespace Velmora {

class ARScene;
class ARString;

class ARSceneBuilder : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARSceneBuilder");
    // A format's builder: a new scene whose objects are registered, or null.
    using FormatBuilder = ARScene* (*)(const ARString& source);

    ARSceneBuilder() = default;

    int GetTypeId() const override { return kTypeId; }

    // Installs the format's builder for the process; null uninstalls it.
    static void InstallBuilder(FormatBuilder builder);
    // The scene the installed builder makes from `source`; null without a builder or when it fails, and
    // then whatever the failed build left registered is released.
    ARScene* Build(const ARString& source);
};

} // namespace Velmora
