#include "RSketch/RSketch.h"
#include <gtest/gtest.h>
