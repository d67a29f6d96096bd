// The export macro of the resource layer.
#pragma once

#define RESOURCES_API __attribute__((visibility("default")))
