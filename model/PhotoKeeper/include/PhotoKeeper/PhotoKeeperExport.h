// PHOTOKEEPER_API: the export macro of the still manager's shared library.
#pragma once

#define PHOTOKEEPER_API __attribute__((visibility("default")))
