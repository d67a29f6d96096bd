// The export macro of the item library.
#pragma once

#define ITEMS_API __attribute__((visibility("default")))
