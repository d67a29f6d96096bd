// PAGEKEEPER_API: the export macro of the menu manager's shared library.
#pragma once

#define PAGEKEEPER_API __attribute__((visibility("default")))
