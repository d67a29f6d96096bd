// The export macro of the contents downloader.
#pragma once

#define ITEMFETCHER_API __attribute__((visibility("default")))
