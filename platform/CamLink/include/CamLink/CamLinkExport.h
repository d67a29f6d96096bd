// The export macro of the CamLink library.
#pragma once

#define CAMLINK_API __attribute__((visibility("default")))
