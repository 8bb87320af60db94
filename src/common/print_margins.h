#pragma once
// The page margins of every printed report, in inches ([Print] of the settings ini). Each is turned
// into printer pixels with the printer's horizontal resolution.
namespace tarvik {

extern double TopMargin;
extern double LeftMargin;
extern double BottomMargin;
extern double RightMargin;

// Every margin back to 0.
void ResetPrintMargins();

}  // namespace tarvik
