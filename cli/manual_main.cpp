// Writes the manual page k3yz-cli(1). Usage: k3yz-cli-manual DATE OUTPUT
#include <fstream>
#include <iostream>

#include "cli/manual.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: k3yz-cli-manual DATE OUTPUT\n";
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << k3yz::ManualPage(argv[1]);
  out.close();
  if (!out) {
    std::cerr << "k3yz-cli-manual: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
