/*
 * Instantiates the 64-bit draw that the header declares extern.
 */
#include "core/bounded_draw.h"

namespace k3yz {

template class BatchedBoundedDraw<std::uint64_t>;

}  // namespace k3yz
