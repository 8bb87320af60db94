#pragma once
// A key pressed as the platform hands it over, so that the program's shortcuts see it as they see a
// user's key (an event sent straight to a widget passes by the shortcut map).
#include <QApplication>
#include <QKeySequence>
#include <QWidget>
#include <QWindow>

// Qt's own entry for platform key events (what its test library presses keys with).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace tarvik::test {

// Presses and releases the key combination in the window, made the active one first.
inline void PressKeys(QWidget& window, const QKeySequence& keys) {
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  const QKeyCombination combination = keys[0];
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
    qt_handleKeyEvent(window.windowHandle(), type, combination.key(), combination.keyboardModifiers());
  QApplication::processEvents();
}

// Types the text into the window's focused widget, key by key, and ends it with Return.
inline void TypeLine(QWidget& window, const QString& text) {
  for (const QChar c : text) {
    const int key = c.toUpper().unicode();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
      qt_handleKeyEvent(window.windowHandle(), type, key, Qt::NoModifier, QString(c));
  }
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
    qt_handleKeyEvent(window.windowHandle(), type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::processEvents();
}

}  // namespace tarvik::test
