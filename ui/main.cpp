#include "core/field_real.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"

// The program takes no arguments of its own and always ends with exit code 0.
int main(int argc, char* argv[]) {
  // Before the window exists, so that no number is ever shown without it.
  k3yz::LoadDecimalSeparator();
  k3yz::TApplication application(argc, argv);
  application.CreateForm(k3yz::Form1);
  application.Run();
  return 0;
}
