// NavigationCheck: what a build checks before it writes anything: every button of a menu page leads
// somewhere, and a person with a remote reaches every menu page and every title from first play.
#pragma once

#include "EngineModel.h"

#include <string>

namespace Velmora::AsEngine {

// The first fault of the project's navigation, as the detail of an AS_ERR_NAVIGATION failure that
// names the page, button or title ("" when there is none). In this order: a button of a page that
// leads nowhere (to nothing the disc holds, or to the null program) or back to its own page, a
// navigation button whose style has no place for it, a button of a button menu that leads nowhere, a
// menu page and then a title that nothing leads to. A walk from first play (else
// the disc's title key, else its first title) follows buttons, post links and the remote's keys.
std::u16string FindNavigationFault(const ProjectModel& project);

} // namespace Velmora::AsEngine
