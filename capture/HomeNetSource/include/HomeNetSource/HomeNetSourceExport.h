// The export macro of the home-network client.
#pragma once

#define HOMENETSOURCE_API __attribute__((visibility("default")))
