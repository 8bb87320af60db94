#pragma once
// The value forms of the live sections and best splits grids, for one session record: seconds and
// minutes forms of a time, the time text that "m:ss.nnn" chooses, speeds and speed differences over a
// distance. Times are in the session's time units; a value that cannot be formed (a division by a
// zero time) gives an empty text.
#include <QString>
#include <cstdint>

#include "model/session_records.h"

namespace tarvik {

class LiveSectionsFormats {
 public:
  // Decimals of times: the smaller of the session's TimeDigits and `liveSectionDigits`; of speeds:
  // the smaller of `liveSectionDigits` and 3.
  LiveSectionsFormats(const TSessionInfo& session, int liveSectionDigits, bool showMinutes);

  // Time units per millisecond (a session without a time factor counts as milliseconds).
  int32_t TimeFactor() const { return time_factor_; }
  // 3,600,000 x TimeFactor - 1: a time is valid when above 0 and below it.
  int64_t NoTimeBound() const { return 3600000LL * time_factor_ - 1; }
  bool Valid(int64_t time) const { return time > 0 && time < NoTimeBound(); }
  double Seconds(int64_t time) const { return double(time) / 1000.0 / time_factor_; }

  // Fixed-point seconds (precision 7) with the time decimals.
  QString SecondsForm(int64_t time) const;
  // The compact clock form with the time decimals.
  QString MinutesForm(int64_t time) const;
  // The minutes form with "m:ss.nnn" checked, else the seconds form.
  QString TimeText(int64_t time) const;
  // Fixed-point seconds with `decimals` decimals.
  QString SecondsWithDecimals(int64_t time, int decimals) const;
  // The time text of a value in seconds.
  QString TimeTextOfSeconds(double seconds) const;

  // Speed of `time` over `miles` (km/h when the session is metric), with the speed decimals.
  QString Speed(int64_t time, double miles) const;
  // Speed of `time` over `miles` minus the speed of `reference` over the same distance.
  QString SpeedDifference(int64_t time, int64_t reference, double miles) const;
  // `value` in percent of `base`, with the speed decimals.
  QString Percent(int64_t value, int64_t base) const;

 private:
  int32_t time_factor_ = 1;
  int time_decimals_ = 0;
  int speed_decimals_ = 0;
  bool metric_ = false;
  bool show_minutes_ = false;
};

}  // namespace tarvik
