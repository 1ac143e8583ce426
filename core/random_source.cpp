#include "core/random_source.h"
