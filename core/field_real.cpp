#include "core/field_real.h"
