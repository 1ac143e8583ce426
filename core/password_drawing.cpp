#include "core/password_drawing.h"
