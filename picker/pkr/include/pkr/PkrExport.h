// The export macro of the content picker library.
#pragma once

#define PKR_API __attribute__((visibility("default")))
