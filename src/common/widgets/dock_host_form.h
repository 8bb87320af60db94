#pragma once
// The dock host: a stay-on-top window whose page control holds pop-up windows docked together, one
// tab each (a floating pop-up dropped on another one). It hides when its last tab leaves and when
// closed, and is never freed before the program ends. Its place and "Visible" are kept in section
// "frmDockHost" of the settings file.
#include <QTabWidget>
#include <QWidget>

namespace tarvik {

class TfrmDockHost : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmDockHost(QWidget* owner = nullptr);
  ~TfrmDockHost() override;

  QTabWidget* pgPageControl = nullptr;

  void FormCreate();
  void FormShow();
  void FormHide();
  void FormResize();
  // The window was closed by the user: hidden, with "Visible" 0 saved.
  void FormClose();
  // Program end: the layout goes to the settings file.
  void FormDestroy();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace tarvik
