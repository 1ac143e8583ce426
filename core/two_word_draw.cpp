/*
 * Emits the 64-bit instantiation that the header's extern template declaration relies on.
 */
#include "core/two_word_draw.h"

namespace k3yz {

template class TwoWordDraw<std::uint64_t>;

}  // namespace k3yz
