#include "core/char_sets.h"

#include <gtest/gtest.h>
