/*
 * Opens a popup menu on a control and keeps that control as a QPointer property of the menu, null
 * once the control is destroyed.
 */
#include "common/widgets/popup_component.h"

#include <QPointer>
#include <QVariant>

namespace tarvik {

namespace {
constexpr char kProperty[] = "tarvikPopupComponent";
}

void PopupOn(QMenu& menu, QWidget& control, const QPoint& at) {
  menu.setProperty(kProperty, QVariant::fromValue(QPointer<QWidget>(&control)));
  menu.popup(control.mapToGlobal(at));
}

QWidget* PopupComponent(const QMenu& menu) { return menu.property(kProperty).value<QPointer<QWidget>>(); }

}  // namespace tarvik
