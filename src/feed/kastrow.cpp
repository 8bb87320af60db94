#include "feed/kastrow.h"

#include <QFileInfo>

#include "model/model_globals.h"
#include "platform/ini_file.h"

namespace tarvik {

std::unique_ptr<TKastrow> FeedDecoder;

namespace {

const QString kKastrowSection = QStringLiteral("Kastrow");
const QString kEncryptionSection = QStringLiteral("Encryption");
// The default encryption key: 51 characters in an order of our own. Loaded and saved only.
const QString kDefaultEncryptionKey = QStringLiteral("Q7wEr9TyU2iOp4AsDf6GhJ8kLz1XcVb3NmqW5eRt0YuIoPaSdFg");
constexpr int32_t kDefaultMaxTelemSize = 36000;

bool SlotHasCode(int32_t slot) { return slot >= 0 && slot < kMaxCompetitorSlots; }

}  // namespace

int32_t CarChangedResult(int32_t slot) { return SlotHasCode(slot) ? pmCarChanged + slot : pmHandled; }

int32_t LineCrossingResult(int32_t slot) { return SlotHasCode(slot) ? pmLineCrossing + slot : pmHandled; }

int32_t CarSlotFromResult(int32_t result) {
  return result >= pmCarChanged && result < pmLineCrossing ? result - pmCarChanged : -1;
}

int32_t CrossingSlotFromResult(int32_t result) {
  return result >= pmLineCrossing && result < pmLineCrossing + kMaxCompetitorSlots ? result - pmLineCrossing
                                                                                   : -1;
}

const std::array<const char*, TKastrow::kSwitchCount> TKastrow::kSwitchCaptions = {
    "$A - Announcement",
    "$B - Biometric",
    "$C - Completed Lap",
    "$E - Entry Information",
    "$F - Flag Information",
    "$H - HeartBeat",
    "$I - Invalid Lap",
    "$L - Line Crossing",
    "$N - New Leader",
    "$O - Orlec Overall message",
    "$P - Car Telemetry",
    "$Q - Orlec Qualifying message",
    "$R - Run Information",
    "$S - Section Information",
    "$T - Track Information",
    "$V - Version Information",
    "$X - Orlec heartbeat",
    "use 0.1ms",
    "Use AltName",
    "OverRide Session",
    "Monitor Timelines",
    "Group T/P Lines",
    "$D - Delete Lap",
    "$M - Sorvik Message",
    "$U - Sorvik Track Timeline message",
    "$G - Sorvik Pit Stop Time",
};

bool TKastrow::SwitchDefault(int index) { return index < swUseAltName || index > swGroupLines; }

bool TKastrow::IsOn(int index) const { return index >= 0 && index < CheckBoxes.size() && CheckBoxes[index]; }

void TKastrow::SetSwitch(int index, bool on) {
  if (index >= 0 && index < CheckBoxes.size()) CheckBoxes[index] = on;
}

void TKastrow::FreeCheckBoxes() { CheckBoxes.clear(); }

void TKastrow::LoadSettings(const QString& settingsFile, const QString& programSettingsFile) {
  settings_file_ = settingsFile;
  QString readFrom = settingsFile;
  if (!QFileInfo::exists(settingsFile) && !programSettingsFile.isEmpty() &&
      QFileInfo::exists(programSettingsFile))
    readFrom = programSettingsFile;
  const IniFile ini(readFrom);

  CheckBoxes.clear();
  LogTelemetry = ini.ReadBool(kKastrowSection, QStringLiteral("LogTelemetry"), false);
  MissCountThreshold =
      ini.ReadInteger(kKastrowSection, QStringLiteral("MissCountThreshold"), MissCountThreshold);
  MaxTelemSize = ini.ReadInteger(kKastrowSection, QStringLiteral("MaxTelemSize"), kDefaultMaxTelemSize);
  EncryptionKey = ini.ReadString(kEncryptionSection, QStringLiteral("Key"), kDefaultEncryptionKey);
  useSorvikXTimes = ini.ReadBool(kKastrowSection, QStringLiteral("useSorvikXTimes"), true);
  CheckBoxes.reserve(kSwitchCount);
  for (int i = 0; i < kSwitchCount; ++i)
    CheckBoxes.append(
        ini.ReadBool(kKastrowSection, QString::fromLatin1(kSwitchCaptions[i]), SwitchDefault(i)));

  ApplyTimeFactor();
}

void TKastrow::ApplyTimeFactor() {
  LiveSessionInfo.TimeFactor = IsOn(swTenthMillisecond) ? 10 : 1;
  // The digits after the point of a time in units: those of TimeFactor * 1000, less one. Counted
  // without a text, as every message calls this.
  int32_t digits = 0;
  for (int64_t units = int64_t{LiveSessionInfo.TimeFactor} * 1000; units >= 10; units /= 10) ++digits;
  LiveSessionInfo.TimeDigits = digits;
}

void TKastrow::SaveSettings() const {
  IniFile ini(settings_file_);
  ini.WriteBool(kKastrowSection, QStringLiteral("LogTelemetry"), LogTelemetry);
  ini.WriteInteger(kKastrowSection, QStringLiteral("MissCountThreshold"), MissCountThreshold);
  ini.WriteInteger(kKastrowSection, QStringLiteral("MaxTelemSize"), MaxTelemSize);
  ini.WriteString(kEncryptionSection, QStringLiteral("Key"), EncryptionKey);
  for (int i = 0; i < CheckBoxes.size(); ++i)
    ini.WriteBool(kKastrowSection, QString::fromLatin1(kSwitchCaptions[i]), CheckBoxes[i]);
  ini.UpdateFile();
}

}  // namespace tarvik
