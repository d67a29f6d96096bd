// The contents downloader's factory.
#pragma once

#include "ItemFetcher/ILItemFetcher.h"
#include "ItemFetcher/ItemFetcherExport.h"

namespace Velmora {

// A new downloader with its worker running (null without memory for it); Release ends it.
ITEMFETCHER_API ILItemFetcher* CreateItemFetcher();

} // namespace Velmora
