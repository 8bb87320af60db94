#pragma once
// A headless office for a benchmark: its own profile folder and pipe, ended with the benchmark.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/office/office_link.h"

namespace tarvik::bench {

struct OfficeBench {
  QTemporaryDir folder;
  OfficeLink link{Options(folder)};
  static OfficeLinkOptions Options(const QTemporaryDir& folder) {
    OfficeLinkOptions options;
    options.pipeName = QStringLiteral("tarvik_bench_%1").arg(QCoreApplication::applicationPid());
    options.profileFolder = folder.filePath(QStringLiteral("profile"));
    options.hidden = true;
    options.timeoutMs = 120000;
    return options;
  }
  ~OfficeBench() { link.Terminate(); }
};

}  // namespace tarvik::bench
