#include "graphs/graph_analysis_form.h"

namespace tarvik {

QList<QPointer<TfrmGraphAnalysis>> GraphWindows;

}  // namespace tarvik
