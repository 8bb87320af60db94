/*
 * Turns gaps in time into places along a straight axis and finds rows for marks that would
 * collide. LayoutLinearMap sets the ends and the reference point C, and ScaleLinearMap then needs
 * those ends to derive the signed scale s from the range R. Position, Ticks, EndLabel and
 * BandParts read the finished axis, so both calls come first. LinearMapRows works apart from the
 * axis and remembers each span it hands out, so its answers depend on the order of the calls.
 */
#include "scoreboard/linear_map_geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/rounding.h"
#include "common/time_format.h"

namespace tarvik {

int LinearMapAxis::Position(double gap) const { return C - RoundToInt(gap * s); }

// Shifts by one lap at most: with R = 40000 a gap of 50000 becomes -30000, while one beyond 3R
// still lies outside the range.
double LinearMapAxis::Wrap(double gap) const {
  if (gap < -R) gap += 2 * R;
  if (gap > R) gap -= 2 * R;
  return gap;
}

QList<LinearMapTick> LinearMapAxis::Ticks() const {
  QList<LinearMapTick> ticks;
  if (!Drawable()) return ticks;
  const int step = std::fabs(s) * 1000 * tu > 0.01 ? 1 : 5;
  const double unitsPerStep = step * 1000 * tu;
  const int64_t n = Trunc(R) / std::max<int64_t>(1, Trunc(unitsPerStep));
  ticks.reserve(2 * n);
  for (int64_t i = 1; i <= n; ++i) {
    // Each offset is worked out from i afresh, so truncation errors do not add up along the axis.
    const int offset = TruncToInt(double(i) * unitsPerStep * s);
    const bool isLong = (i * step) % (step == 1 ? 5 : 10) == 0;
    ticks.append({C - offset, isLong});
    ticks.append({C + offset, isLong});
  }
  return ticks;
}

QString LinearMapAxis::EndLabel(int end) const {
  return FormatSeconds(std::fabs((end - C) / s / 1000.0 / tu), true, 0) + "s";
}

LinearMapBand LinearMapAxis::BandParts(const TTimeRange& range) const {
  LinearMapBand band;
  const int L = Length();
  const auto inside = [L](int p) { return 0 < p && p < L; };
  int ps = Position(Wrap(range.StartTime));
  int pe = Position(Wrap(range.EndTime));
  const auto add = [&band](int from, int to, int alpha) {
    band.parts.append({std::min(from, to), std::max(from, to), alpha});
  };
  if (inside(ps) && inside(pe)) {
    // Larger gaps lie towards smaller positions when s > 0: an end on that side did not wrap.
    const bool plain = s > 0 ? pe <= ps : pe >= ps;
    // Both ends can be inside although the band runs over the edge. With R = 40 s, C = 400, L =
    // 800 and 10 pixels a second, a band from 35 to 45 s gives ps = 50 and, wrapped to -35 s, pe =
    // 750: the outer parts 0..50 and 750..800 are filled, not the middle.
    if (plain) {
      add(ps, pe, 64);
    } else {
      add(0, std::min(ps, pe), 64);
      add(std::max(ps, pe), L, 64);
    }
  } else if (inside(ps) && pe < 0) {
    add(0, ps, 128);
    if (inside(pe + L)) add(pe + L, L, 64);
  } else if (inside(ps)) {
    add(ps, L, 64);
    if (inside(pe - L)) add(0, pe - L, 64);
  } else if (inside(pe) && ps < 0) {
    add(0, pe, 128);
    ps += L;
    if (inside(ps)) add(ps, L, 128);
  } else if (inside(pe)) {
    add(pe, L, 128);
    ps -= L;
    if (inside(ps)) add(0, ps, 128);
  }
  band.labelAt = ps;
  return band;
}

LinearMapRows::LinearMapRows(int rows, int first, int last)
    : first_(first), last_(last), rows_(std::max(rows, 1)) {}

int LinearMapRows::Overlap(qsizetype row, int from, int to) const {
  int overlap = 0;
  for (const auto& [takenFrom, takenTo] : rows_[row])
    overlap += std::max(0, std::min(to, takenTo) - std::max(from, takenFrom));
  return overlap;
}

LinearMapSlot LinearMapRows::Place(int from, int to) {
  const auto take = [this, from, to](LinearMapSlot slot) {
    rows_[slot.row].append({from + slot.shift, to + slot.shift});
    return slot;
  };
  for (qsizetype row = 0; row < rows_.size(); ++row)
    if (Overlap(row, from, to) == 0) return take({int(row), 0});
  // Every row is taken here: the places next to a taken span are the nearest free ones of each row.
  std::optional<LinearMapSlot> nearest;
  for (qsizetype row = 0; row < rows_.size(); ++row) {
    for (const auto& [takenFrom, takenTo] : rows_[row]) {
      // The two shifts put the mark flush against either side of the taken span. For 100..130
      // taken and a mark at 110..140 they are 20 and -40; the smaller move wins, and on a tie the
      // row nearer the axis.
      for (const int shift : {takenTo - from, takenFrom - to}) {
        if (from + shift < first_ || to + shift > last_ || Overlap(row, from + shift, to + shift) > 0) continue;
        if (!nearest || std::abs(shift) < std::abs(nearest->shift)) nearest = LinearMapSlot{int(row), shift};
      }
    }
  }
  if (nearest) return take(*nearest);
  LinearMapSlot least;
  for (qsizetype row = 1; row < rows_.size(); ++row)
    if (Overlap(row, from, to) < Overlap(least.row, from, to)) least.row = int(row);
  return take(least);
}

void LinearMapRows::Reserve(int row, int from, int to) {
  if (row >= 0 && row < rows_.size()) rows_[row].append({std::min(from, to), std::max(from, to)});
}

LinearMapAxis LayoutLinearMap(int W, int H, int U, const LinearMapOptions& options, double tu, int margin) {
  LinearMapAxis axis;
  axis.W = W;
  axis.H = H;
  axis.U = U;
  axis.tu = tu;
  axis.horizontal = options.horizontal;
  // A picture too short for both margins has an axis of no length (nothing drawn), never a reversed one.
  margin = std::min(margin, (options.horizontal ? W : H) / 2);
  if (options.horizontal) {
    axis.A0 = margin;
    axis.A1 = W - margin;
    axis.C = options.leaderOnTop ? axis.A1 : W / 2;
    axis.Q0 = H - 2 * U;
  } else {
    // A0 is the bottom here, so A1 - A0 is negative and so is the scale: gaps behind the reference
    // then lie further down.
    axis.A0 = H - margin;
    axis.A1 = margin;
    axis.C = options.leaderOnTop ? axis.A1 : H / 2;
    axis.Q0 = 2 * U;
  }
  return axis;
}

void ScaleLinearMap(LinearMapAxis& axis, double R, const LinearMapOptions& options) {
  // A span of 980 pixels and R = 49000 give s = 0.01 with the reference in the middle, so a car
  // 10000 units behind lies 100 pixels from C.
  axis.R = R;
  const double span = axis.A1 - axis.A0;
  if (options.customScale && options.customscale > 0)
    axis.s = span / 2 / (options.customscale * 1000 * axis.tu);
  else if (R > 0)
    axis.s = options.leaderOnTop ? span / R : span / 2 / R;
  else
    axis.s = 0;
  if (options.reverse) axis.s = -axis.s;
}

uint32_t Color32(TColor color, int alpha) {
  const TColor rgb = ColorToRGB(color);
  return uint32_t(std::clamp(alpha, 0, 255)) << 24 | uint32_t(ColorRed(rgb)) << 16 |
         uint32_t(ColorGreen(rgb)) << 8 | uint32_t(ColorBlue(rgb));
}

QSize OrientedSize(QSize size, bool horizontal) {
  const bool tall = size.height() > size.width();
  if (horizontal == tall) size.transpose();
  return size;
}

int LinearMapCarAlpha(int percent) { return RoundToInt(percent * 255 / 100.0); }

}  // namespace tarvik
