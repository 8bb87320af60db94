#pragma once
// TKastrow, the feed decoder: it cuts one message at a time off the front of the feed buffer, filters
// it, runs the handler of its tag letter and returns a result code that tells the caller what changed.
//
// Feed text is single-byte (Latin-1) QByteArray; a message is "$" + a capital tag letter, fields split
// by byte 0xA6, ended by CR LF. Numbers are hexadecimal unless a handler says otherwise and are always
// read without the user's locale.
//
// Result codes. pmCarChanged + slot and pmLineCrossing + slot would overlap from slot 900 on, so the
// decoder never adds a 900th car (kMaxCompetitorSlots): a message that would add one is dropped and
// counted in ErrorCount, and a change to a car in a slot of 900 or more (added by another road, such as
// a report import) is reported as pmHandled. Car codes are therefore 100..999 and crossing codes
// 1000..1899; CarSlotFromResult and CrossingSlotFromResult read them back.
//
// Failures: no exception ever leaves ProcessMessage. A handler failure becomes the result its tag's
// entry of the dispatch table names (pmNoMessage for most; the announcement and section results stay).
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

#include "model/competitor_records.h"
#include "platform/date_time.h"

namespace tarvik {

enum TProcessResult : int32_t {
  pmControlLines = -99,
  pmTelemetry = -10,
  pmNoMessage = -1,
  pmHandled = 0,
  pmEntry = 1,
  pmStandings = 2,
  pmSection = 4,
  pmMessageText = 5,
  pmWeather = 6,
  pmCarChanged = 100,     // + slot, below 1000
  pmLineCrossing = 1000,  // + slot
};

// The decoder adds cars only below this slot, so that every car code stays below pmLineCrossing.
constexpr int32_t kMaxCompetitorSlots = pmLineCrossing - pmCarChanged;

// pmCarChanged + slot for a slot that has a code, else pmHandled.
int32_t CarChangedResult(int32_t slot);
// pmLineCrossing + slot for a slot that has a code, else pmHandled.
int32_t LineCrossingResult(int32_t slot);
// The slot in a car code or a crossing code; -1 for any other result.
int32_t CarSlotFromResult(int32_t result);
int32_t CrossingSlotFromResult(int32_t result);

// A feed number that does not convert. Handlers catch it where their message says so; ProcessMessage
// turns the rest into the result of the tag's failure rule.
class FeedNumberError : public std::runtime_error {
 public:
  explicit FeedNumberError(const QByteArray& text);
};

// The feed's field separator, the broken bar of the Latin-1 code page.
inline const QByteArray& FeedFieldSeparator() {
  static const QByteArray separator(1, '\xA6');
  return separator;
}

class TKastrow {
 public:
  // The switches, by their index in CheckBoxes; each one's caption is its key in [Kastrow].
  enum TSwitch : int {
    swAnnouncement = 0,
    swBiometric = 1,
    swCompletedLap = 2,
    swEntry = 3,
    swFlag = 4,
    swHeartbeat = 5,
    swInvalidLap = 6,
    swLineCrossing = 7,
    swNewLeader = 8,
    swOverall = 9,
    swTelemetry = 10,
    swQualifying = 11,
    swRunInformation = 12,
    swSection = 13,
    swTrackDefinition = 14,
    swVersion = 15,
    swSeriesHeartbeat = 16,
    swTenthMillisecond = 17,
    swUseAltName = 18,
    swOverrideSession = 19,
    swMonitorTimelines = 20,
    swGroupLines = 21,
    swDeleteLap = 22,
    swSeriesMessage = 23,
    swTrackTimeline = 24,
    swPitStopTime = 25,
  };
  static constexpr int kSwitchCount = 26;
  static const std::array<const char*, kSwitchCount> kSwitchCaptions;
  static bool SwitchDefault(int index);

  // The waiting feed text from which telemetry runs are dropped instead of decoded.
  static constexpr qsizetype kTelemetryBacklog = 100000;
  // Messages of this many characters or fewer are not decoded.
  static constexpr qsizetype kShortestMessage = 7;
  // Waiting text without a line end beyond this size is no message that can still complete: it is
  // dropped as bad input, so a feed that never ends its lines cannot grow the buffer without bound.
  static constexpr qsizetype kLongestMessage = qsizetype{1} << 20;

  // Fields, in the order of the design.
  int32_t ErrorCount = 0;
  QString ResultText;
  QList<bool> CheckBoxes;  // the switches; empty until LoadSettings
  int32_t MessageCount = 0;
  QByteArray CurrentMessage;
  TDateTime HeartbeatTime = 0;
  TDateTime SeriesHeartbeatTime = 0;
  bool HeartbeatSeen = false;
  bool SeriesHeartbeatSeen = false;
  int32_t MissCountThreshold = 0;
  QByteArray FeedVersion;
  QByteArray SeriesVersion;
  bool useSorvikXTimes = false;
  int32_t MaxTelemSize = 0;
  QString EncryptionKey;
  std::function<void(TCompetitorInfo& car, int32_t laps)> OnLapCompleted;

  // Settings. LoadSettings reads settingsFile when it exists, else programSettingsFile when that
  // exists, else settingsFile again (a missing file reads as empty); SaveSettings always writes
  // settingsFile, the one LoadSettings was given.
  void LoadSettings(const QString& settingsFile, const QString& programSettingsFile = {});
  void SaveSettings() const;
  void FreeCheckBoxes();
  const QString& SettingsFileName() const { return settings_file_; }

  // A switch's state (off while the switches do not exist) and setting it (ignored then).
  bool IsOn(int index) const;
  void SetSwitch(int index, bool on);

  // The decoder's single entry point: takes at most one message off the front of buffer.
  int32_t ProcessMessage(QByteArray& buffer);
  // Framing: the next complete message (trimmed), or empty; buffer loses what was taken or skipped.
  // A line ends at LF, with or without a CR before it.
  static QByteArray TakeMessage(QByteArray& buffer);
  // The feed number rule: hexadecimal digits only (up to 8 significant, the top bit gives a negative
  // number) or, with isHex false, a decimal integer with optional leading blanks and sign.
  // Throws FeedNumberError on anything else.
  static int32_t ParseNumber(QByteArrayView text, bool isHex);
  // True when series numbers are hexadecimal: SeriesVersion below "1.5.3" (or empty).
  bool SeriesNumbersAreHex() const;

  // Handlers, one per tag letter; each gets the whole message.
  void ProcessAnnouncement(const QByteArray& message);        // $A
  void ProcessBiometric(const QByteArray& message);           // $B
  int32_t ProcessCompletedLap(const QByteArray& message);     // $C
  void ProcessDeleteLap(const QByteArray& message);           // $D
  void ProcessEntry(const QByteArray& message);               // $E
  void ProcessFlag(const QByteArray& message);                // $F
  void ProcessPitStopTime(const QByteArray& message);         // $G
  void ProcessHeartbeat(const QByteArray& message);           // $H
  void ProcessInvalidLap(const QByteArray& message);          // $I
  int32_t ProcessLineCrossing(const QByteArray& message);     // $L: the car's slot, -1 for none
  int32_t ProcessSeriesMessage(const QByteArray& message);    // $M
  void ProcessNewLeader(const QByteArray& message);           // $N
  int32_t ProcessOverall(const QByteArray& message);          // $O
  int32_t ProcessTelemetry(const QByteArray& message);        // $P: pmTelemetry, or pmNoMessage
  int32_t ProcessQualifying(const QByteArray& message);       // $Q
  void ProcessRunInformation(const QByteArray& message);      // $R
  void ProcessSection(const QByteArray& message);             // $S
  void ProcessTrackDefinition(const QByteArray& message);     // $T
  int32_t ProcessTrackTimeline(const QByteArray& message);    // $U
  void ProcessVersion(const QByteArray& message);             // $V
  void ProcessWeather(const QByteArray& message);             // $W
  int32_t ProcessSeriesHeartbeat(const QByteArray& message);  // $X
  void ProcessCarPosition(const QByteArray& message);         // $Y
  int32_t ProcessDriverMessage(const QByteArray& message);    // "$Cordane:"

  // The warning of a heartbeat whose date ran more than three days ahead of the computer's clock, for
  // the input dispatcher to show after its drain (no dialog opens while the feed is decoded); raised
  // once until a heartbeat agrees with the clock again. Empty when none waits; taking it empties it.
  QString TakeClockWarning();

  // Watches the timing lines while "Monitor Timelines" is on: lines not crossed since threshold (a
  // time of day in time units) are switched off and bridged by a combined section.
  void ValidateTimelines(int32_t threshold);

 private:
  // Sets the session's time factor and decimals from the "use 0.1ms" switch.
  void ApplyTimeFactor();
  int32_t DropTelemetryRun(QByteArray& buffer);
  // Drops waiting text that has grown past kLongestMessage without a line end (counted in ErrorCount).
  void DropUnendedText(QByteArray& buffer);
  bool PassesSessionFilter(const QByteArray& message, char tag) const;
  // A lap length of a track message that the track model does not take is counted in ErrorCount and
  // named in the decoder's status text; true when it was refused.
  bool RefuseTrackLength(double miles);

  QString settings_file_;
  QString clock_warning_;
  bool clock_warned_ = false;
};

// The one decoder of the program; the main window creates it at start.
extern std::unique_ptr<TKastrow> FeedDecoder;

}  // namespace tarvik
