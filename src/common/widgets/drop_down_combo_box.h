#pragma once
// A combo box that runs an action just before its list drops down (to gather or refresh its items).
#include <QComboBox>
#include <functional>

namespace tarvik {

class DropDownComboBox : public QComboBox {
 public:
  explicit DropDownComboBox(std::function<void()> beforeDropDown, QWidget* parent = nullptr)
      : QComboBox(parent), dropDown_(std::move(beforeDropDown)) {}
  void showPopup() override {
    dropDown_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> dropDown_;
};

}  // namespace tarvik
