// The clock window's settings: section "Clock_" + Tag of the program ini or a layout template, and the
// defaults of new clocks in section "Clock".
#include <optional>

#include "common/install_location.h"
#include "common/widgets/form_layout.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "scoreboard/custom_window_form.h"

namespace tarvik {
namespace {

const QString kDefaults = QStringLiteral("Clock");

// Each key falls back on the form's present value, so a section that holds only Left = 40 shifts
// the form to x 40 and leaves its top, width and height alone.
void ReadGeometry(QWidget& form, const IniFile& ini, const QString& section) {
  const int top = ini.ReadInteger(section, "Top", form.y());
  const int left = ini.ReadInteger(section, "Left", form.x());
  form.move(left, top);
  form.resize(ini.ReadInteger(section, "Width", form.width()),
              ini.ReadInteger(section, "Height", form.height()));
}

TColor ReadColor(const IniFile& ini, const QString& section, const QString& key, TColor fallback) {
  return TColor(ini.ReadInteger(section, key, int32_t(fallback)));
}

}  // namespace

// With no ini given, one is opened here and lives until the method returns. The clock's own
// section wins; without it the clock starts from the defaults. The steps after the read work on
// its result, ending with the type, whose menu item the read has checked.
void TfrmCustomWindow::LoadSettings(const IniFile* given, const QString& fileName) {
  std::optional<IniFile> own;
  if (!given) own.emplace(fileName.isEmpty() ? SettingsFileToRead() : fileName);
  const IniFile& ini = given ? *given : *own;
  const QString section = SettingsSection();
  if (ini.SectionExists(section))
    ReadSection(ini, section);
  else
    ReadDefaults(ini);
  // Stages come from the clock's own section in both cases. A new clock finds no Stages key there,
  // reads a count of 0 and starts with an empty list.
  ReadStages(ini, section);
  SetDragKindDock();
  ApplyBorder();
  if (!Docked()) KeepOnDesktop(*this);
  SetClockType(nullptr);
}

void TfrmCustomWindow::ReadSection(const IniFile& ini, const QString& section) {
  // Docking comes before the geometry. Top and Left of a docked clock were saved relative to its
  // parent, and docking without a place puts the clock at the map's top-left corner, so the saved
  // place has to be applied afterwards.
  if (ini.ReadBool(section, "Docked", false))
    DockOverTrackMap(std::nullopt, ini.ReadString(section, "DockSite", {}));
  RelativeX = ini.ReadInteger(section, "RelativeX", x());
  RelativeY = ini.ReadInteger(section, "RelativeY", y());
  ReadGeometry(*this, ini, section);
  QFont font = labClock->font();
  font.setFamily(ini.ReadString(section, "Font", font.family()));
  labClock->setFont(font);
  ClockColor = ReadColor(ini, section, "Color", face_.background);
  face_.background = ClockColor;
  face_.font = ReadColor(ini, section, "FontColor", face_.font);
  // A missing key means "the same as Color": WriteSection deletes WFNTB and CFNTB when they equal
  // ClockColor. The fallback is taken here, before ClockColor is made readable below.
  WFNTBColor = ReadColor(ini, section, "WFNTB", ClockColor);
  CFNTBColor = ReadColor(ini, section, "CFNTB", ClockColor);
  // A background that cannot carry the font colour is made readable.
  ClockColor = face_.background = ReadableFontColor(face_.font, face_.background);
  AlphaValue = ini.ReadInteger(section, "AlphaValue", AlphaValue);
  face_.caption = ini.ReadString(section, "Title", windowTitle());
  ApplyFace(face_);
  for (QAction* item : mnuType->actions())
    item->setChecked(ini.ReadBool(section, item->objectName(), item->isChecked()));
  mnuHideBorders->setChecked(ini.ReadBool(section, "HideBorder", false));
  LoadMenuStates(*ppmMenu, ini, section);
  ReadTargets(ini, section);
}

// What the pit launch and guaranteed green clocks were told (time units): they come back counting as
// they did, with no question asked.
void TfrmCustomWindow::ReadTargets(const IniFile& ini, const QString& section) {
  Targets.RequiredPitTime = ini.ReadInteger(section, "RequiredPitTime", Targets.RequiredPitTime);
  Targets.BoxToOutTime = ini.ReadInteger(section, "BoxToOutTime", Targets.BoxToOutTime);
  Targets.GuaranteedGreenTime = ini.ReadInteger(section, "GuaranteedGreenTime", Targets.GuaranteedGreenTime);
  // The key is named differently from the field: GreenTimeStartPoint holds TargetOffset, here and
  // in WriteTargets, so the two must change together.
  Targets.TargetOffset = ini.ReadInteger(section, "GreenTimeStartPoint", Targets.TargetOffset);
}

void TfrmCustomWindow::WriteTargets(IniFile& ini, const QString& section) const {
  ini.WriteInteger(section, "RequiredPitTime", Targets.RequiredPitTime);
  ini.WriteInteger(section, "BoxToOutTime", Targets.BoxToOutTime);
  ini.WriteInteger(section, "GuaranteedGreenTime", Targets.GuaranteedGreenTime);
  ini.WriteInteger(section, "GreenTimeStartPoint", Targets.TargetOffset);
}

void TfrmCustomWindow::ReadDefaults(const IniFile& ini) {
  ReadGeometry(*this, ini, kDefaults);
  QFont font = labClock->font();
  font.setFamily(ini.ReadString(kDefaults, "Font", font.family()));
  labClock->setFont(font);
  ClockColor = face_.background = ReadColor(ini, kDefaults, "Color", face_.background);
  WFNTBColor = ReadColor(ini, kDefaults, "WFNTB", ClockColor);
  CFNTBColor = ReadColor(ini, kDefaults, "CFNTB", ClockColor);
  face_.font = ReadColor(ini, kDefaults, "FontColor", face_.font);
  AlphaValue = ini.ReadInteger(kDefaults, "AlphaValue", AlphaValue);
  face_.caption = ini.ReadString(kDefaults, "Title", windowTitle());
  // Text in the colour of its background could not be seen, so an equal pair becomes black on
  // white. ReadSection differs: it keeps the font colour and adapts only the background.
  if (face_.background == face_.font) {
    ClockColor = face_.background = kWhite;
    face_.font = kBlack;
  }
  ApplyFace(face_);
  for (QAction* item : mnuType->actions())
    item->setChecked(ini.ReadBool(kDefaults, item->objectName(), item->isChecked()));
  // No target is read from the defaults, so a clock that starts as a countdown or penalty clock
  // goes through that type's own method here. The other types need no such step.
  switch (CheckedType()) {
    case TClockType::CountdownTo:
      SetCountdownToClock();
      break;
    case TClockType::CountDownFrom:
      SetCountDownFromClock();
      break;
    case TClockType::PenaltyClock:
      SetPenaltyClock();
      break;
    default:
      break;
  }
  mnuHideBorders->setChecked(ini.ReadBool(kDefaults, "HideBorder", false));
  LoadMenuStates(*ppmMenu, ini, SettingsSection());
}

void TfrmCustomWindow::ReadStages(const IniFile& ini, const QString& section) {
  // A stored count outside 0..kMaxClockStages is refused: the stages stay as they are.
  const int count = ini.ReadInteger(section, "Stages", 0);
  if (count < 0 || count > kMaxClockStages) return;
  // Growing from one stage to three keeps the first and adds two default ones. Where a Time or
  // Color key is missing, the loop leaves that value of the stage as it is.
  Targets.Stages.resize(count);
  for (int i = 0; i < count; ++i) {
    const QString key = "Stage_" + QString::number(i) + "_";
    TStages& stage = Targets.Stages[i];
    stage.Time = ini.ReadFloat(section, key + "Time", stage.Time);
    stage.Color = ReadColor(ini, section, key + "Color", stage.Color);
  }
}

// Only an ini opened here is written out with UpdateFile and can report a failure. One handed in
// receives the values, and writing it to disk stays with the caller.
void TfrmCustomWindow::SaveSettings(IniFile* given, const QString& fileName) {
  std::optional<IniFile> own;
  if (!given) own.emplace(fileName.isEmpty() ? SettingsFileToWrite() : fileName);
  IniFile& ini = given ? *given : *own;
  WriteSection(ini, SettingsSection());
  if (own && !own->UpdateFile()) ShowError("The clock settings could not be saved: " + own->ErrorString());
}

void TfrmCustomWindow::SaveNow() { SaveSettings(nullptr, {}); }

void TfrmCustomWindow::WriteLook(IniFile& ini, const QString& section) const {
  ini.WriteString(section, "Font", labClock->font().family());
  ini.WriteInteger(section, "Color", int32_t(ClockColor));
  ini.WriteInteger(section, "FontColor", int32_t(face_.font));
  ini.WriteInteger(section, "Top", y());
  ini.WriteInteger(section, "Left", x());
  ini.WriteInteger(section, "Width", width());
  ini.WriteInteger(section, "Height", height());
  ini.WriteInteger(section, "AlphaValue", AlphaValue);
  ini.WriteString(section, "Title", windowTitle());
}

void TfrmCustomWindow::WriteSection(IniFile& ini, const QString& section) {
  if (IsTargetClock(CheckedType())) {
    // Countdowns and penalties are not restored; only their stages are kept.
    ini.EraseSection(section);
  } else {
    // The frame's key: the program's start shows the floating pop-ups that were open.
    ini.WriteBool(section, "Visible", Visible());
    ini.WriteBool(section, "Docked", Docked());
    if (Docked())
      ini.WriteString(section, "DockSite", parentWidget()->objectName());
    else
      ini.DeleteKey(section, "DockSite");
    ini.WriteBool(section, "HideBorder", mnuHideBorders->isChecked());
    WriteLook(ini, section);
    RecordMapOffset();
    ini.WriteInteger(section, "RelativeX", RelativeX);
    ini.WriteInteger(section, "RelativeY", RelativeY);
    // An equal colour deletes the key instead of just skipping the write; otherwise a differing
    // value from an earlier save would come back on the next load.
    const auto writeColor = [&](const QString& key, TColor color) {
      if (color == ClockColor)
        ini.DeleteKey(section, key);
      else
        ini.WriteInteger(section, key, int32_t(color));
    };
    writeColor("WFNTB", WFNTBColor);
    writeColor("CFNTB", CFNTBColor);
    SaveMenuStates(*ppmMenu, ini, section);
    WriteTargets(ini, section);
  }
  // Runs after the branch because a target clock's section has just been erased: its stages are
  // then all the section holds. Without stages the section stays gone, and a load from this ini
  // takes the defaults.
  WriteStages(ini, section);
}

void TfrmCustomWindow::WriteStages(IniFile& ini, const QString& section) const {
  if (Targets.Stages.isEmpty()) {
    ini.DeleteKey(section, "Stages");
    return;
  }
  ini.WriteInteger(section, "Stages", int32_t(Targets.Stages.size()));
  // The Stages count decides what is read back. Going from three stages to one leaves the keys of
  // Stage_1_ and Stage_2_ behind, but ReadStages stops after Stage_0_ and passes over them.
  for (qsizetype i = 0; i < Targets.Stages.size(); ++i) {
    const QString key = "Stage_" + QString::number(i) + "_";
    ini.WriteFloat(section, key + "Time", Targets.Stages[i].Time);
    ini.WriteInteger(section, key + "Color", int32_t(Targets.Stages[i].Color));
  }
}

}  // namespace tarvik
