// The check of a scene file against its manifest: one line per thing the program looks up in it,
//   scene NAME            a <Scene name="NAME"> (names compared ignoring case, as the scene changer does)
//   item NAME CLASS       an <Item name="NAME" class="CLASS"> (the class ignoring case, as the factory)
//   mode ITEM MODE        a <Mode name="MODE"> of the item named ITEM (ignoring case)
//   command SENDER NAME   a <Command sender="SENDER" name="NAME"> (the name ignoring case)
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include <ostream>
#include <string>

namespace Velmora::SceneCheck {

// Writes each manifest line the scene file lacks to `out`; answers 0 when nothing is missing, 1 when
// something is, 2 when the scene file or the manifest cannot be read (the reason on `out`).
int Run(const std::string& scenePath, const std::string& manifestPath, std::ostream& out);

} // namespace Velmora::SceneCheck
