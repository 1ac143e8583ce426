#include "core/field_integer.h"
