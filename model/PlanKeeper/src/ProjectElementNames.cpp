// ProjectElementNames: the shared element-name table of the project file.
#include "ProjectElementNames.h"

namespace Velmora {

// Fills the name array that savers and readers look up with Get. The strings must stand in the
// order of the Name enumerators, because Get uses the enumerator as the array index: CUT is 2 and
// so yields the third string. A name inserted here but not in the enum shifts the names behind it.
ProjectElementNames::ProjectElementNames()
    : m_names{u"ThemeInfomation", u"CutList",      u"Cut",
              u"SlideShowInformation", u"Video", u"Audio",
              u"Picture",         u"Dvd",          u"MenuGroup",
              u"Menu",            u"StillList",    u"Still",
              u"Button",          u"Text",         u"MovieUnit",
              u"TransitionUnit",  u"TitlerTransitionUnit", u"SubTitle",
              u"TransitionSourceList", u"AppInfo", u"EffectText",
              u"LinkInfo",        u"NaviButton",   u"NaviLinkInfo"} {}

const char16_t* const ProjectRootNames::ROOT = u"ReelcraftProject";
const char16_t* const ProjectRootNames::VERSION = u"version";
const char16_t* const ProjectRootNames::VERSION_1_0 = u"1.0";
const char16_t* const ProjectRootNames::VERSION_2_0 = u"2.0";
const char16_t* const ProjectRootNames::HDV_ROOT = u"ReelcraftHdvProject";

} // namespace Velmora
