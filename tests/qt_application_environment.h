#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace k3yz::testing {

// One plain QApplication for a whole test program (offscreen, set by the test's environment),
// for the tests of widgets that need nothing of the window's toolkit.
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "k3yz_widget_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

}  // namespace k3yz::testing
