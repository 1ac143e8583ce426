#pragma once

namespace k3yz {

// An unsigned 128-bit integer, for the full product of two 64-bit words and the quotients built
// on it. A GCC and Clang extension: standard C++ has no such type.
__extension__ typedef unsigned __int128 U128;

}  // namespace k3yz
