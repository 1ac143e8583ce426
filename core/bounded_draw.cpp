#include "core/bounded_draw.h"
