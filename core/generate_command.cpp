#include "core/generate_command.h"
