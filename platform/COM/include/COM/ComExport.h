// The export macro of the component object model layer.
#pragma once

#define COM_API __attribute__((visibility("default")))
