#pragma once
// A list box whose items carry check marks. Its own class so that the layout routines can tell it
// from a plain list box even while it is empty.
#include <QListWidget>
#include <QStringList>

namespace tarvik {

class CheckListBox : public QListWidget {
  Q_OBJECT

 public:
  using QListWidget::QListWidget;

  // Appends an unchecked item.
  QListWidgetItem* AddItem(const QString& text);
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
};

}  // namespace tarvik
