#pragma once
// Every model test starts from the start-up state of the model's globals and leaves it behind.
#include <gtest/gtest.h>

#include "model/model_globals.h"

namespace tarvik {

class ModelTest : public testing::Test {
 protected:
  void SetUp() override { ResetModelGlobals(); }
  void TearDown() override { ResetModelGlobals(); }
};

}  // namespace tarvik
