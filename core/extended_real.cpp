#include "core/extended_real.h"
