// The map menu's commands: loading settings, saving the picture, the legend, borders and transparency,
// the comparison set-up (two cars, two laps), cars hidden, highlighted and unstuck, the value prompts,
// the colour and font dialogs and the background image.
#include <QFileInfo>
#include <QImageWriter>

#include "common/fixed_format.h"
#include "common/install_location.h"
#include "model/model_globals.h"
#include "platform/date_time.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/number_conversion.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/legend_form.h"
#include "trackmap/map_commands.h"

namespace tarvik {

namespace {

// A cancelled prompt and an answer that is no whole number both come back empty, so a caller that
// tests only the result leaves its setting as it was in either case.
std::optional<int32_t> WholeAnswer(const std::optional<QString>& answer) {
  if (!answer) return std::nullopt;
  return TryStrToInt(answer->trimmed());
}

// Works like WholeAnswer, for settings with decimals. A caller that must tell a cancel from a
// mistyped number has to keep the raw answer, as mnuCautionSpeedClick does.
std::optional<double> NumberAnswer(const std::optional<QString>& answer) {
  if (!answer) return std::nullopt;
  return TryStrToFloatLocale(answer->trimmed());
}

// A whole number, or the conversion error shown for an answer that is none (a cancel says nothing).
std::optional<int32_t> WholeAnswerOrError(const std::optional<QString>& answer) {
  const std::optional<int32_t> value = WholeAnswer(answer);
  // Both halves of the test are needed: without the first, a cancel would raise the error too. The
  // message quotes the answer as typed, before trimming.
  if (answer && !value) ShowError("'" + *answer + "' is not a valid integer value");
  return value;
}

// Gives a status label its font, its background and a text colour adapted to that background.
// SetCarFont and SetPitColor call it again whenever one of these changes.
void StyleText(QLabel& text, const TMapFont& font, TColor background) {
  text.setFont(font.ToQFont());
  QPalette colours = text.palette();
  colours.setColor(QPalette::Window, ColorToQColor(background));
  colours.setColor(QPalette::WindowText, ColorToQColor(ReadableFontColor(background, font.Color)));
  text.setPalette(colours);
  // The height is measured from the label's own font, so this has to come after setFont. A font 16
  // pixels high gives a label 21 pixels high.
  text.setFixedHeight(QFontMetrics(text.font()).height() + 5);
}

}  // namespace

// --- files -----------------------------------------------------------------------------------------------

void TfrmCarTracker::mnuLoadSettingsClick(QObject*) {
  const QString file = AppDialogs().OpenFileName(
      {"Load Settings", "Template File|*.ini|All Files|*.*", {}, SettingsFileToRead(), {}});
  if (file.isEmpty()) return;
  LoadSettings(nullptr, file);
  // Runs after the load, so that the menu is brought up to date with the settings just read and
  // not with the old ones.
  UpdateMenuItems(nullptr);
}

void TfrmCarTracker::mnuSaveBitmapClick(QObject*) {
  const QString file = AppDialogs().SaveFileName({"Save", "Bitmap|*.bmp;*.png|All Files|*.*", {}, {}, "bmp"});
  if (file.isEmpty()) return;
  // The format is given to save explicitly, so the file name needs no ending that Qt knows. A name
  // without ".png" in it is written as BMP.
  const char* format = file.contains(QLatin1String(".png")) ? "PNG" : "BMP";
  // Saves the buffer as it was last drawn; no redraw is made for the file.
  if (!Display.bmpBuffer.save(file, format)) ShowError("The picture cannot be written to " + file);
}

void TfrmCarTracker::ShowLegend(QObject*) {
  if (!frmLegend) return;
  frmLegend->show();
  // A legend that is already open is not brought forward by show, so it is raised as well.
  frmLegend->raise();
}

void TfrmCarTracker::OpenPostPitSettings(QObject*) {
  // The window comes through a hook that may return null; the command then does nothing.
  if (QWidget* settings = MapWindowHooks.PostPitSettingsWindow()) settings->show();
}

// --- the window ----------------------------------------------------------------------------------------

void TfrmCarTracker::toggleBorders(QObject*) {
  // The refresh is suspended, and the moment noted, before the test for docking, so a docked
  // window pauses as well although its frame stays untouched.
  Display.SuspendRefresh = true;
  Display.SuspendTime = Now();
  if (Docked()) return;  // a docked window has its tab's border
  // Qt hides a window when its flags change. The visibility is therefore read first and the window
  // shown again afterwards; a window that was hidden stays hidden.
  const bool shown = isVisible();
  setWindowFlag(Qt::FramelessWindowHint, mnuHideBorders->isChecked());
  if (shown) show();
}

void TfrmCarTracker::mnuTransparencyClick(QObject*) {
  const std::optional<int32_t> percent = WholeAnswer(AppDialogs().InputQuery(
      "Set Transparency", "Transparency (0..100%)", QString::number(TransparencyPercent(windowOpacity()))));
  // TransparencyPercent and WindowOpacityOf are a pair: the prompt proposes the percentage of the
  // present opacity, and the answer goes back through the other function. A change to one needs
  // the matching change to the other.
  if (percent) setWindowOpacity(WindowOpacityOf(*percent));
}

void TfrmCarTracker::setFlagTransparency(QObject*) {
  AppDialogs().InputQuery("Set Transparency", "Transparency (0..100%)", {});
}

// --- comparisons ---------------------------------------------------------------------------------------

void TfrmCarTracker::mnuCompare2CarsClick(QObject* sender) {
  // The timer stands still while the prompts are open, so no timed refresh draws with only one of
  // the two cars entered. There is no early return below, so the timer is switched on again on
  // every path.
  DisplayTimer->SetEnabled(false);
  // A click on the menu item has already changed its check mark. A call from elsewhere has not, so
  // the mark is toggled here and the rest follows its new state.
  if (sender != mnuCompare2Cars) mnuCompare2Cars->toggle();
  if (mnuCompare2Cars->isChecked()) {
    TMapSettings& s = Display.Settings;
    s.RegNr1 = InputBox("Compare 2 Cars", "Car 1", s.RegNr1);
    s.RegNr2 = InputBox("Compare 2 Cars", "Car 2", s.RegNr2);
    mnuCompare2Cars->setText("Compare 2 Cars [" + s.RegNr1 + " vs " + s.RegNr2 + "]");
  }
  // The kept static picture is dropped before drawing, so that DrawTrackMap cannot reuse the one
  // made for the previous state. This is needed when the comparison is switched off as well as on.
  Display.StaticMap = QImage();
  DrawTrackMap();
  DisplayTimer->SetEnabled(true);
}

void TfrmCarTracker::Compare2Laps(QObject* sender) {
  // A click that has just unchecked the item checks it again, so choosing the command a second
  // time asks for new cars and laps instead of ending the comparison. Another sender can pass an
  // unchecked item, and then the map is only redrawn.
  if (sender == mnuCompare2Laps && !mnuCompare2Laps->isChecked()) mnuCompare2Laps->setChecked(true);
  if (mnuCompare2Laps->isChecked()) {
    DisplayTimer->SetEnabled(false);
    const QString carPrompt = "Enter CarNr of first car. P1=P1, X=Session Optimal. Blank to abort.";
    const QString lapPrompt =
        "Enter Lap to compare (use BL=BestLap, OPT=Optimal Lap, RL=Best Rolling Lap) for #";
    // Both parameters are references, so the answers go straight into the settings and the lap
    // codes, and each becomes the proposal the next time the command is used.
    const auto askLap = [&](QString& car, QString& code) {
      car = InputBox("Compare 2 Laps", carPrompt, car).trimmed();
      // An empty code is replaced before the prompt opens, so that OPT is offered as the proposal.
      if (code.isEmpty()) code = QStringLiteral("OPT");
      // The lap prompt ends in "#" and the car just entered is added to it, as in "#24". The code
      // is turned to upper case, so "bl" is stored as "BL".
      code = InputBox("Compare 2 Laps", lapPrompt + car, code).trimmed().toUpper();
    };
    askLap(Display.Settings.RegNr1, Display.CompareLapCode1);
    askLap(Display.Settings.RegNr2, Display.CompareLapCode2);
  }
  DrawTrackMap();
  DisplayTimer->SetEnabled(true);
}

// --- cars ---------------------------------------------------------------------------------------------

void TfrmCarTracker::UnstickCars(QObject*) {
  // The qualifier is needed: inside this member the plain name finds the member itself, which
  // hides the function of the namespace.
  tarvik::UnstickCars();
  // The drawing mark is cleared and the timer switched on whatever their state, so this command
  // also restarts a map whose timer was off.
  Display.Drawing = false;
  DisplayTimer->SetEnabled(true);
}

void TfrmCarTracker::HideCar(QObject*) {
  const std::optional<QString> answer = AppDialogs().InputQuery("Hide Competitor", "Hide Competitor", {});
  if (!answer) return;
  // Handed to HideCompetitor, which decides whether the question is put at all. The answer stays
  // optional, so a cancel can be told from an empty text.
  const auto askStatus = [](const QString& status) {
    return AppDialogs().InputQuery("Change Car Status", "Change Car Satus (" + status + ")", "Active");
  };
  // Several numbers may be typed at once. One that is not valid gets its own message, and the loop
  // goes on with the rest.
  for (const QString& number : TypedCarNumbers(*answer)) {
    if (!HideCompetitor(number, askStatus)) ShowMessage(CarNotValidText(number));
  }
}

void TfrmCarTracker::setTeamCar(QObject*) {
  const QString answer = InputBox("Set Team Car", "Enter Car Number", TeamCars);
  // The whole answer is checked as one list, but the message names its first entry only: for "12,
  // 34" it speaks of 12.
  if (!SetTeamCars(answer)) ShowMessage(CarNotValidText(answer.section(u',', 0, 0).trimmed()));
  Display.MapChanged = true;
}

void TfrmCarTracker::mnuBlueFlagEligibleClick(QObject*) {
  // The check mark has already changed when this runs, so the threshold is asked for only when the
  // monitoring is switched on.
  if (!mnuBlueFlagEligible->isChecked()) return;
  const std::optional<double> threshold = NumberAnswer(AppDialogs().InputQuery(
      "Set Blue Flag Threshold", "Enter gap time to monitor", FormatFixed(BlueFlagThreshold, 15, 3)));
  if (threshold) BlueFlagThreshold = *threshold;
}

// --- values ---------------------------------------------------------------------------------------------

void TfrmCarTracker::mnuCautionSpeedClick(QObject*) {
  TMapSettings& s = Display.Settings;
  // The raw answer is kept because a cancel must pass silently while a mistyped speed is reported;
  // NumberAnswer alone returns empty for both.
  const std::optional<QString> answer = AppDialogs().InputQuery(
      "Caution Speed", "Full Course Caution Speed (mph)", FloatToStrLocale(s.CautionSpeed));
  if (!answer) return;
  if (const std::optional<double> speed = NumberAnswer(answer)) {
    s.CautionSpeed = *speed;
  } else {
    ShowError("Failed to set caution speed, please enter numeric mph");
  }
}

void TfrmCarTracker::mnuMinSpacingClick(QObject*) {
  TMapSettings& s = Display.Settings;
  const std::optional<double> spacing = NumberAnswer(AppDialogs().InputQuery(
      "Minimum Spacing", "Distance between Cars. <5: auto space", FormatFixed(s.MinSpacing, 15, 2)));
  // The spacing is in metres and is stored as typed, also below 5, which the prompt describes as
  // automatic spacing.
  if (spacing) s.MinSpacing = *spacing;
}

void TfrmCarTracker::mnuTrackWidthClick(QObject*) {
  TMapSettings& s = Display.Settings;
  const std::optional<int32_t> width =
      WholeAnswer(AppDialogs().InputQuery("Track Width", "Track Width", QString::number(s.TrackWidth)));
  if (!width) return;
  // The width is brought within its limits before it is stored, so neither the drawing nor the
  // next prompt sees the typed value when it lies outside them.
  s.TrackWidth = TrackWidthWithin(*width);
  DrawTrackMap();
}

void TfrmCarTracker::mnuSmoothingClick(QObject*) {
  TMapSettings& s = Display.Settings;
  const std::optional<int32_t> factor =
      WholeAnswer(AppDialogs().InputQuery("Smooth Factor", "Smooth Factor", QString::number(s.SmoothFactor)));
  if (!factor) return;
  // Limited in the same way as the track width, and drawn at once because the factor changes the
  // shape of the whole map.
  s.SmoothFactor = SmoothFactorWithin(*factor);
  DrawTrackMap();
}

void TfrmCarTracker::mnuGPSCarSizeClick(QObject*) {
  const std::optional<int32_t> size = WholeAnswerOrError(AppDialogs().InputQuery(
      "GPS Car Size", "Enter size of GPS cars in pixels", QString::number(Display.Settings.GPSSize)));
  if (size) Display.Settings.GPSSize = *size;
}

void TfrmCarTracker::mnuGPSSpeedThresholdClick(QObject*) {
  const std::optional<double> threshold = NumberAnswer(
      AppDialogs().InputQuery("GPS Speed Threshold", "Enter speed below which will render GPS position",
                              FloatToStrLocale(Display.Settings.GPSSpeedThreshold)));
  if (threshold) Display.Settings.GPSSpeedThreshold = *threshold;
}

void TfrmCarTracker::mnuCarTransparencyClick(QObject*) {
  const std::optional<int32_t> percent = WholeAnswerOrError(
      AppDialogs().InputQuery("Car Transparency", "Car Transparency (%)",
                              QString::number(CarAlphaPercent(Display.Settings.CarAlpha))));
  // The setting holds an alpha value, not the percentage shown in the prompt, so it is converted
  // on the way out by CarAlphaPercent and on the way back here.
  if (percent) Display.Settings.CarAlpha = CarAlphaOf(*percent);
}

// --- colours -------------------------------------------------------------------------------------------

void TfrmCarTracker::ChooseMapColour(TColor& colour) {
  // ChooseColour writes through the reference and returns whether a colour was chosen, so a
  // cancelled dialog costs no redraw.
  if (ChooseColour(colour)) DrawTrackMap();
}

void TfrmCarTracker::SetBackgroundColor(QObject*) {
  TMapSettings& s = Display.Settings;
  if (!ChooseColour(s.BGColor)) return;
  // The two labels have palettes of their own and do not follow the map's background, so the new
  // colour is given to each of them.
  for (QLabel* text : {imgFlag, txtAnnouncements}) {
    QPalette colours = text->palette();
    colours.setColor(QPalette::Window, ColorToQColor(s.BGColor));
    text->setPalette(colours);
  }
  // The palette is copied again after the loop, so it already holds the new background. The text
  // colour is worked out from the label's present one, so it changes only as far as
  // ReadableFontColor asks.
  QPalette colours = txtAnnouncements->palette();
  colours.setColor(QPalette::WindowText, ColorToQColor(ReadableFontColor(
                                             s.BGColor, QColorToColor(colours.color(QPalette::WindowText)))));
  txtAnnouncements->setPalette(colours);
  DrawTrackMap();
}

void TfrmCarTracker::SetTrackColor(QObject*) { ChooseMapColour(Display.Settings.TrackColor); }
void TfrmCarTracker::SetCautionColor(QObject*) { ChooseMapColour(Display.Settings.Caution); }
void TfrmCarTracker::SetLabelColor(QObject*) { ChooseMapColour(Display.Settings.LabelColor); }
// The leader and slow colours are only stored here; unlike the three above, they ask for no redraw
// of their own.
void TfrmCarTracker::SetLeaderColor(QObject*) { ChooseColour(Display.Settings.LeaderColor); }
void TfrmCarTracker::SetSlowColor(QObject*) { ChooseColour(Display.Settings.SlowColor); }

void TfrmCarTracker::SetPitColor(QObject*) {
  if (!ChooseColour(PitColor)) return;
  // The label that lists the cars in the pits carries the pit colour as its background, so it is
  // restyled together with the map.
  StyleText(*txtCarsInPit, Display.Settings.CarFont, PitColor);
  DrawTrackMap();
}

void TfrmCarTracker::SetTeamColor(QObject*) {
  // The dialog works on a copy, because the new colour has to be applied through SetTeamCarColour
  // and not just stored in the settings.
  TColor colour = Display.Settings.TeamCarColor;
  if (ChooseColour(colour)) SetTeamCarColour(Display.Settings, colour);
}

void TfrmCarTracker::SetDefaultColor(QObject*) {
  TColor colour = DefaultCarColor;
  // The last argument is the one difference from ResetCarColors, which passes true.
  if (ChooseColour(colour)) SetDefaultCarColour(colour, false);
}

void TfrmCarTracker::ResetCarColors(QObject*) {
  TColor colour = DefaultCarColor;
  if (ChooseColour(colour)) SetDefaultCarColour(colour, true);
}

void TfrmCarTracker::SetDeltaColor(QObject* sender) {
  const QString name = sender ? sender->objectName() : QString();
  // One handler serves five menu items and tells them apart by object name, so renaming an item
  // breaks its link to the colour. A null sender or another name gives a null pointer, and nothing
  // is asked.
  TColor* colour = name == QLatin1String("mnuDeltaR1")   ? &DeltaR1Color
                   : name == QLatin1String("mnuDeltaR2") ? &DeltaR2Color
                   : name == QLatin1String("mnuDeltaR3") ? &DeltaR3Color
                   : name == QLatin1String("mnuDeltaR")  ? &DeltaRColor
                   : name == QLatin1String("mnuDeltaG")  ? &DeltaGColor
                                                         : nullptr;
  if (colour) ChooseColour(*colour);
}

void TfrmCarTracker::SetAllDeltaColors(QObject*) {
  // Five dialogs follow one another. A cancel leaves that colour alone and the next dialog still
  // opens.
  for (TColor* colour : {&DeltaR1Color, &DeltaR2Color, &DeltaR3Color, &DeltaRColor, &DeltaGColor})
    ChooseColour(*colour);
}

// --- fonts ----------------------------------------------------------------------------------------------

bool TfrmCarTracker::ChooseMapFont(TMapFont& font) {
  // Changes the font only when the dialog is accepted and tells the caller so. It marks the map as
  // changed but draws nothing: each caller redraws, lays out or saves as its font requires.
  const std::optional<QFont> chosen = AppDialogs().ChooseFont(font.ToQFont());
  if (!chosen) return false;
  font.Take(*chosen);
  Display.MapChanged = true;
  return true;
}

void TfrmCarTracker::SetCarFont(QObject*) {
  TMapSettings& s = Display.Settings;
  // The result is not needed: after a cancel the labels are merely styled again with the old font.
  // Each of the three has a background of its own: the pit colour, the map's and the slow colour.
  ChooseMapFont(s.CarFont);
  StyleText(*txtCarsInPit, s.CarFont, PitColor);
  StyleText(*txtAnnouncements, s.CarFont, s.BGColor);
  StyleText(*txtLappedCars, s.CarFont, s.SlowColor);
}

void TfrmCarTracker::SetMapFont(QObject*) {
  if (ChooseMapFont(Display.Settings.MapFont)) FormResize(this);
}

void TfrmCarTracker::SetCustomFont(QObject*) {
  TMapSettings& s = Display.Settings;
  if (!ChooseMapFont(s.CustomFont)) return;
  // The new common font replaces the font of every label, including one set by
  // SetIndividualCustomFont, so the track definition is saved too.
  for (TLabelLocations& label : Display.CustomLabels) label.Font = s.CustomFont;
  SaveTrackDefinition();
  FormResize(this);
}

void TfrmCarTracker::setTrackTemperatureFont(QObject*) {
  if (ChooseMapFont(Display.Settings.TemperatureFont)) DrawTrackMap();
}

void TfrmCarTracker::SetIndividualCustomFont(QObject*) {
  TLabelLocations* label = PressedCustomLabel();
  if (!label) return;
  // A label without a font of its own starts from the common one. The dialog works on a copy, so a
  // cancel does not turn the common font into the label's own.
  TMapFont font = label->Font ? *label->Font : Display.Settings.CustomFont;
  if (!ChooseMapFont(font)) return;
  label->Font = font;
  FormResize(this);
  SaveTrackDefinition();
}

// --- background image --------------------------------------------------------------------------------------

void TfrmCarTracker::SetBackgroundImage(QObject*) {
  IniFile ini(SettingsFileToRead());
  const QString file = AppDialogs().OpenFileName({"Background Image",
                                                  "Image Files|*.bmp;*.jpg;*.gif|All Files|*.*",
                                                  {},
                                                  ini.ReadString("TrackMap", "BackgroundImage", {}),
                                                  {}});
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  if (!Display.BackgroundImage.load(file)) {
    ShowError("The picture " + file + " cannot be read.");
    return;
  }
  // The path is stored in the settings and the file only after the picture has loaded, so an
  // unreadable file is never recorded as the background.
  Display.Settings.BackgroundImage = file;
  ini.WriteString("TrackMap", "BackgroundImage", file);
  ini.UpdateFile();
  DrawTrackMap();
}

void TfrmCarTracker::ClearBackgroundImage(QObject*) {
  IniFile ini(SettingsFileToWrite());
  ini.DeleteKey("TrackMap", "BackgroundImage");
  // The picture and its path are cleared together, before the redraw, so that the map is drawn
  // without the image.
  Display.BackgroundImage = QImage();
  Display.Settings.BackgroundImage.clear();
  DrawTrackMap();
  ini.UpdateFile();
}

}  // namespace tarvik
