// The offices the link starts and ends: none holds the program's standard streams (a test runner
// reading them would wait for the office to end), and none is left running once it is told to quit,
// whether it answers or is still starting.
#include "platform/office/office_process.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/office/office_link.h"
#include "test_office.h"

namespace tarvik {
namespace {

void ExpectNoStreamsOfOurs(const QList<qint64>& office) {
  for (const qint64 pid : office)
    for (int stream = 0; stream <= 2; ++stream) {
      const QString target = QFileInfo(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(stream)).symLinkTarget();
      // A launcher that handed over to the office and ended meanwhile holds no stream any more.
      if (target.isEmpty() && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) break;
      EXPECT_EQ(target, "/dev/null") << "process " << pid << ", stream " << stream;
    }
}

TEST(OfficeProcessTest, AnOfficeToldToQuitIsGoneWhenTheQuitReturns) {
  struct Case {
    const char* name;
    bool answering;  // linked before it is told to quit, or still starting
  };
  for (const Case& c : {Case{"still starting", false}, Case{"answering, slow to end", true}}) {
    SCOPED_TRACE(c.name);
    test::TestOffice folder(QStringLiteral("quit"));
    OfficeLinkOptions options = folder.Options();
    if (c.answering) {
      options.quitTimeoutMs = 0;  // an office that has not ended at once is killed
    } else {
      options.timeoutMs = 1;  // the link gives up while the office it started is still starting
    }
    OfficeLink link(options);
    if (c.answering)
      ASSERT_NO_THROW(link.Connect());
    else
      ASSERT_THROW(link.Connect(), SpreadsheetError);
    const QList<qint64> office = OfficeProcesses(options.pipeName);
    ASSERT_FALSE(office.isEmpty());
    ExpectNoStreamsOfOurs(office);
    link.Terminate();
    EXPECT_TRUE(OfficeProcesses(options.pipeName).isEmpty());
    EXPECT_TRUE(AllEndWithin(office, 0));
  }
}

}  // namespace
}  // namespace tarvik
