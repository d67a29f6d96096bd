// The templates the dotXSI reader recognises: which line starts which template, and how each
// template's tokens fill its node.
#pragma once

#include "ptScene3DXsi/SI.h"

#include <memory>
#include <string_view>

namespace Velmora {

class XSIParser;

namespace Xsi {

// What the template being read may look at besides its own tokens.
struct ReadingContext {
    XSIParser& parser;
    SIParent* current; // the container the node will be attached to
};

// One template being read: its node and what its tokens so far mean.
class TemplateReading {
public:
    virtual ~TemplateReading() = default;
    virtual bool IsContainer() const = 0;
    // One line of the template, the header line first; tokens are numbered across the lines.
    virtual void Line(std::string_view line);
    // The finished node, to be attached to the current container.
    virtual std::unique_ptr<SI> Finish() = 0;

protected:
    virtual void Token(int index, std::string_view token) = 0;

private:
    int count_ = 0;
};

// The template that `line` starts, when it is one the reader recognises; null otherwise (the caller
// has already tested for "}" and leaves "xsi" and other "SI_" lines to the tests after these).
// `late` selects the templates tested after the header line.
std::unique_ptr<TemplateReading> StartTemplate(std::string_view line, bool late, ReadingContext& context);

} // namespace Xsi
} // namespace Velmora
