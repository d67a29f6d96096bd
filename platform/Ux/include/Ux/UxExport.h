// The export macro of the scene framework.
#pragma once

#define UX_API __attribute__((visibility("default")))
