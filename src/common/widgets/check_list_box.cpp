/*
 * Adds checkable rows to a list widget and reads or sets their marks by row; an index without an
 * item reads as unchecked and is ignored when set.
 */
#include "common/widgets/check_list_box.h"

namespace tarvik {

QListWidgetItem* CheckListBox::AddItem(const QString& text) {
  auto* item = new QListWidgetItem(text, this);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  return item;
}

bool CheckListBox::Checked(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry && entry->checkState() == Qt::Checked;
}

void CheckListBox::SetChecked(int index, bool checked) {
  if (QListWidgetItem* entry = item(index)) entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace tarvik
