// The export macro of the authoring structure generator.
#pragma once

#define ASLAYOUTBUILDER_API __attribute__((visibility("default")))
