#pragma once
// The about box and updater: a bare window with its name and caption until the window is built.
#include <QWidget>

#include "shell/update_check.h"

namespace tarvik {

class TQuenbyUpdater : public QWidget {
  Q_OBJECT

 public:
  explicit TQuenbyUpdater(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("QuenbyUpdater");
    setWindowTitle("About and Update");
  }

  // Asks the update server what it offers; none until the updater is built, so no check runs.
  UpdateQuery Query;
};

}  // namespace tarvik
