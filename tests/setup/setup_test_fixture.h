#pragma once
// Setup logic tests start from the model's start-up state with the side files in a folder of their own.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "model/model_globals.h"
#include "platform/number_conversion.h"

namespace tarvik {

class SetupLogicTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    SetDecimalSeparator(u'.');
    ASSERT_TRUE(dir_.isValid());
    SideFileDataFolder = dir_.path() + "/";
  }
  void TearDown() override {
    ResetModelGlobals();
    ResetDecimalSeparator();
  }
  QString File(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
};

}  // namespace tarvik
