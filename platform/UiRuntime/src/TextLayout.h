// Pango text for the contexts: the thread's Pango context, font descriptions from LOGFONTW records.
#pragma once

#include "UiRuntime/Text.h"

#include <pango/pangocairo.h>

#include <string>

namespace Velmora::Ui {

// The calling thread's Pango context (its own font map), with the current text rendering settings.
PangoContext* ThreadPangoContext();
// A new description of the record's face, weight, slant and size; the caller frees it.
PangoFontDescription* DescribeFont(const LOGFONTW& font);
// The family name to ask for: the record's face, or "sans-serif" when it is empty.
std::string RequestedFamily(const LOGFONTW& font);

// A layout owned by the holder.
class Layout {
public:
    Layout(const LOGFONTW& font, const std::string& utf8);
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    PangoLayout* Get() const { return m_layout; }

private:
    PangoLayout* m_layout;
};

} // namespace Velmora::Ui
