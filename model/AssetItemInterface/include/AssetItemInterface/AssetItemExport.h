// The export macro of the AssetItem deliverable.
#pragma once

#define ASSETITEM_API __attribute__((visibility("default")))
