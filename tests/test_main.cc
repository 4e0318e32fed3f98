// The shared main of every GoogleTest program: keeps a failing test from
// waiting on a Windows error dialog (under Wine too), then runs the tests.
#include <gtest/gtest.h>

#include "platform/process.h"

int main(int argc, char** argv) {
  vellport::SuppressErrorDialogs();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
