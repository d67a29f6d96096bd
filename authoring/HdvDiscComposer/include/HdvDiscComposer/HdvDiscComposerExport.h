// The export macro of the HdvDiscComposer deliverable.
#pragma once

#define HDVDISCCOMPOSER_API __attribute__((visibility("default")))
