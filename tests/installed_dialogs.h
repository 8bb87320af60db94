#pragma once
// Installs a Dialogs for the life of the object (a fixture's member) and puts the default back after.
#include "platform/dialogs.h"

namespace tarvik::test {

class InstalledDialogs {
 public:
  explicit InstalledDialogs(Dialogs& dialogs) { InstallDialogs(&dialogs); }
  ~InstalledDialogs() { InstallDialogs(nullptr); }
  InstalledDialogs(const InstalledDialogs&) = delete;
  InstalledDialogs& operator=(const InstalledDialogs&) = delete;
};

}  // namespace tarvik::test
