// MdImageFilter: a change made to a picture in place (a cast's filters run it on their pictures).
#pragma once

#include <functional>
#include <vector>

class TImage;

namespace Velmora {

using MdImageFilter = std::function<void(TImage*)>;
using MdImageFilterList = std::vector<MdImageFilter>;

} // namespace Velmora
