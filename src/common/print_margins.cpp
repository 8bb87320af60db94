/*
 * Holds the page margins as plain globals that start at 0.
 */
#include "common/print_margins.h"

namespace tarvik {

double TopMargin = 0;
double LeftMargin = 0;
double BottomMargin = 0;
double RightMargin = 0;

void ResetPrintMargins() { TopMargin = LeftMargin = BottomMargin = RightMargin = 0; }

}  // namespace tarvik
