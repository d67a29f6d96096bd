#include "Items/Items.h"
#include <gtest/gtest.h>
