#pragma once
// The settings dialog's labelled controls, placed in a grid: the caption in one cell, the control
// (named as the pages name it) in the next.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace tarvik {

QLineEdit* AddEdit(QGridLayout* grid, int row, int col, const QString& caption, const char* name);
QLabel* AddLabel(QGridLayout* grid, int row, int col, const QString& text, const char* name);
QPushButton* AddButton(QGridLayout* grid, int row, int col, const QString& caption, const char* name);

// A combo box that gathers its items just before it drops down.
class SectionComboBox : public QComboBox {
 public:
  explicit SectionComboBox(std::function<void()> beforeDropDown) : dropDown_(std::move(beforeDropDown)) {}
  void showPopup() override {
    dropDown_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> dropDown_;
};

}  // namespace tarvik
