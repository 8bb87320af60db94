#pragma once
// The page margins of every printed report, in inches (settings section "Print"). Printers turn each
// into device pixels with the printer's horizontal resolution, the top and bottom ones included.
namespace tarvik {

inline double TopMargin = 0;
inline double LeftMargin = 0;
inline double BottomMargin = 0;
inline double RightMargin = 0;

inline void ResetPrintMargins() { TopMargin = LeftMargin = BottomMargin = RightMargin = 0; }

}  // namespace tarvik
