// The export macro of CrossProcessLink.
#pragma once

#define CROSSPROCESSLINK_API __attribute__((visibility("default")))
