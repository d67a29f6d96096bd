#include "ThemePack.h"
#include <stdexcept>
namespace Velmora::ThemeArtwork {
void WriteThemePack(const std::string&, const std::string&, const std::string&) { throw std::runtime_error("todo"); }
}
