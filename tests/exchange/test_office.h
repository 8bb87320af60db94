#pragma once
// A headless office for one test suite: its own profile folder and pipe (named after the test process
// and the suite), linked through one link, and ended when the suite is done.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/office/office_link.h"

namespace tarvik::test {

class TestOffice {
 public:
  explicit TestOffice(const QString& name)
      : pipe_(QStringLiteral("tarvik_%1_%2").arg(name).arg(QCoreApplication::applicationPid())),
        link_(Options()) {}
  ~TestOffice() { link_.Terminate(); }

  OfficeLinkOptions Options() const {
    OfficeLinkOptions options;
    options.pipeName = pipe_;
    options.profileFolder = folder_.filePath(QStringLiteral("profile"));
    options.hidden = true;
    options.timeoutMs = 120000;
    return options;
  }
  OfficeLink& Link() { return link_; }
  QString Path(const QString& name) const { return folder_.filePath(name); }

 private:
  QTemporaryDir folder_;
  QString pipe_;
  OfficeLink link_;
};

}  // namespace tarvik::test
