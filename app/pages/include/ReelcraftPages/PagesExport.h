// The export macro of the program's page library.
#pragma once

#define RLQPAGES_API __attribute__((visibility("default")))
