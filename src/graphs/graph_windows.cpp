/*
 * Creates the extra graph windows and reuses hidden ones, with a window's index in GraphWindows
 * serving as its Tag and as the number in its name and settings file.
 */
#include "common/install_location.h"
#include "graphs/graph_analysis_form.h"
#include "platform/ini_file.h"

namespace tarvik {

QList<QPointer<TfrmGraphAnalysis>> GraphWindows;

TfrmGraphAnalysis* CreateGraphWindow(QWidget* owner, int slot) {
  auto* window = new TfrmGraphAnalysis(owner, QStringLiteral("Graph_") + QString::number(slot));
  window->Tag = slot;
  return window;
}

TfrmGraphAnalysis* AddGraphWindow(QWidget* owner) {
  // Stops at the first slot that is empty or hidden. A QPointer turns null when its window is
  // deleted, so that slot is filled again.
  qsizetype slot = 0;
  while (slot < GraphWindows.size() && GraphWindows.at(slot) && GraphWindows.at(slot)->Visible()) ++slot;
  if (slot == GraphWindows.size()) GraphWindows.append(nullptr);
  if (!GraphWindows.at(slot)) GraphWindows[slot] = CreateGraphWindow(owner, static_cast<int>(slot));
  TfrmGraphAnalysis* window = GraphWindows.at(slot);
  const IniFile settings(DataFolder + QStringLiteral("Graph_") + QString::number(slot) +
                         QStringLiteral(".ini"));
  window->LoadSettings(&settings, {});
  window->show();
  return window;
}

}  // namespace tarvik
