// The export macro of the authoring-engine bridge.
#pragma once

#define ASBRIDGE_API __attribute__((visibility("default")))
