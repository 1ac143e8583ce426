// Processors without a vector kernel: the portable path draws everything.
#include "core/vector_draw.h"

namespace k3yz {

VectorDrawKernel FindVectorDrawKernel(const VectorDrawShape&) {
  return nullptr;
}

}  // namespace k3yz
