#pragma once
// Where the export window comes back: each edge kept on the desktop, a window that would end beyond
// the far edge moved back until it ends on it.
#include <QRect>

namespace tarvik {

QRect KeepExportWindowOnDesktop(const QRect& window, const QRect& desktop);

}  // namespace tarvik
