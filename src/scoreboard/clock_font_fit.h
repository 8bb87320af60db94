#pragma once
// Font sizes that make a clock's text fill its label. Each search halves the range of sizes (the text
// grows with the size), so a refit costs a few measurements however large the window.
#include <QFont>
#include <QSize>
#include <QString>

namespace tarvik {

// The first size from 8 upwards at which the text measured in the font at that size reaches the limit
// (its height "X" or its width plus `extra`); 8 when even size 8 does. Used by the refit when the text
// no longer fits.
int FirstSizeReaching(const QFont& font, const QString& text, int extra, int limit, bool width);

// The label's font size for a client area: the smaller of the largest size at which "X" stays below
// the client height and the largest at which the sample stays below the client width (one less than
// the first size reaching each).
int FittingFontSize(const QFont& font, const QString& sample, QSize client);

// The refit of a text that became too wide: the smaller of the largest sizes at which "X" stays within
// the client height and the text plus 5 pixels within the client width, so that nothing is cut off.
int RefitFontSize(const QFont& font, const QString& text, QSize client);

// The largest size at which the text, broken into lines at its blanks, fits the client area: a long
// text (the weather) is shown whole in a narrow clock.
int WrappedFittingFontSize(QFont font, const QString& text, QSize client);

}  // namespace tarvik
