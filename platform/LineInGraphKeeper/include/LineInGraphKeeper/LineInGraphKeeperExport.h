// The export macro of the analog capture graph library.
#pragma once

#define LINEINGRAPHKEEPER_API __attribute__((visibility("default")))
