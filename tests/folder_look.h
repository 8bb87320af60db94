#pragma once
// The user looks at a folder in the program's next file dialog, then cancels: the dialog is set to show
// all files, and once it lists at least the given number of the folder's entries it is rejected.
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>

namespace tarvik::test {

class FolderLook {
 public:
  FolderLook(const QString& folder, int entries) {
    QObject::connect(&look_, &QTimer::timeout, [this, folder, entries] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      const auto* files = dialog != nullptr ? dialog->findChild<QFileSystemModel*>() : nullptr;
      if (files == nullptr) return;
      dialog->selectNameFilter(QStringLiteral("All Files (*.*)"));
      if (files->rowCount(files->index(folder)) < entries) return;
      listed_ = true;
      dialog->reject();
    });
    look_.start(20);
  }
  FolderLook(const FolderLook&) = delete;
  FolderLook& operator=(const FolderLook&) = delete;

  // True once a dialog listed the folder and was cancelled.
  bool Listed() const { return listed_; }

 private:
  QTimer look_;
  bool listed_ = false;
};

}  // namespace tarvik::test
