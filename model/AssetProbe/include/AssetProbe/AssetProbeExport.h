// The export macro of the AssetProbe library.
#pragma once

#define ASSETPROBE_API __attribute__((visibility("default")))
