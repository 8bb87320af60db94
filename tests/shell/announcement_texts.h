#pragma once
// The texts of the main window's announcement list, first to last.
#include <QListWidget>
#include <QStringList>

#include "shell/main_form.h"

namespace tarvik::test {

inline QStringList AnnouncementTexts(const TfrmMain& form) {
  QStringList texts;
  for (int row = 0; row < form.lstAnnouncements->count(); ++row)
    texts << form.lstAnnouncements->item(row)->text();
  return texts;
}

}  // namespace tarvik::test
