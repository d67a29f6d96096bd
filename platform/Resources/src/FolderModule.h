// Reading a module folder into a Module.
#pragma once

#include "Module.h"

#include <memory>
#include <string>

namespace Velmora::ResourcesDetail {

// The module of `folder` (which exists): its text forms parsed now, its picture and custom files
// indexed and read when first loaded. Malformed entries and files are reported and left out.
std::shared_ptr<Module> ReadFolderModule(const std::u16string& folder);

} // namespace Velmora::ResourcesDetail
