// Where this program knows no way yet to keep its memory out of the system's crash dumps.
#include "core/core_dumps.h"

namespace k3yz {

void DisableCoreDumps() {}

}  // namespace k3yz
