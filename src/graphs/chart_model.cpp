#include "graphs/chart_model.h"

namespace tarvik {

int ChartModel::FindSeries(const QString& name) const {
  for (qsizetype i = 0; i < Series.size(); ++i) {
    if (Series.at(i).Name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tarvik
