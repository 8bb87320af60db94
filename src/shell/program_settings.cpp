#include "shell/program_settings.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "common/bounded_reads.h"
#include "common/install_location.h"
#include "shell/layout_template.h"

namespace tarvik {
namespace {

// Reading and writing one section; colours are stored as decimal integers.
class Section {
 public:
  Section(const IniFile& ini, const QString& name) : ini_(ini), name_(name) {}
  QString Text(const QString& key, const QString& fallback) const {
    return ini_.ReadString(name_, key, fallback);
  }
  int32_t Int(const QString& key, int32_t fallback) const { return ini_.ReadInteger(name_, key, fallback); }
  bool Bool(const QString& key, bool fallback) const { return ini_.ReadBool(name_, key, fallback); }
  double Float(const QString& key, double fallback) const { return ini_.ReadFloat(name_, key, fallback); }
  TColor Color(const QString& key, TColor fallback) const {
    return static_cast<TColor>(ini_.ReadInteger(name_, key, static_cast<int32_t>(fallback)));
  }
  FontSettings Font(const FontSettings& fallback) const {
    return {Text("FontName", fallback.name), ReadFontSize(ini_, name_, "FontSize", fallback.size),
            Int("FontStyle", fallback.style), Color("FontColor", fallback.color)};
  }
  // A count of extra windows.
  int32_t Windows(const QString& key, int32_t fallback) const {
    return ReadBoundedInteger(ini_, name_, key, fallback, 0, kMostTemplateWindows);
  }
  // Column pairs for i = 0, 1, ... as long as ColumnWidth_i is there.
  QList<GridColumnSetting> Columns(const QList<GridColumnSetting>& fallback) const {
    QList<GridColumnSetting> columns;
    const qsizetype listed = ListedKeyCount(ini_, name_, QStringLiteral("ColumnWidth_"), kMostGridColumns);
    for (qsizetype i = 0; i < listed; ++i) {
      const GridColumnSetting current = i < fallback.size() ? fallback[i] : GridColumnSetting{};
      columns.append({Text(ColumnKey("ColumnTitle_", i), current.title),
                      ReadColumnWidth(ini_, name_, ColumnKey("ColumnWidth_", i), current.width)});
    }
    return columns;
  }
  ServerAddress Server(const QString& addrKey, const ServerAddress& fallback) const {
    return {Text(addrKey, fallback.addr), Text("Port", fallback.port)};
  }

  static QString ColumnKey(const QString& prefix, qsizetype i) { return prefix + QString::number(i); }

 private:
  const IniFile& ini_;
  QString name_;
};

class SectionWriter {
 public:
  SectionWriter(IniFile& ini, const QString& name) : ini_(ini), name_(name) {}
  void Text(const QString& key, const QString& value) { ini_.WriteString(name_, key, value); }
  void Int(const QString& key, int32_t value) { ini_.WriteInteger(name_, key, value); }
  void Float(const QString& key, double value) { ini_.WriteFloat(name_, key, value); }
  void Color(const QString& key, TColor value) { ini_.WriteInteger(name_, key, static_cast<int32_t>(value)); }
  void Font(const FontSettings& font) {
    Text("FontName", font.name);
    Int("FontSize", font.size);
    Int("FontStyle", font.style);
    Color("FontColor", font.color);
  }
  void Server(const QString& addrKey, const ServerAddress& server) {
    Text(addrKey, server.addr);
    Text("Port", server.port);
  }
  // Width before title, or title before width, as each grid's writer has it.
  void Columns(const QList<GridColumnSetting>& columns, bool widthFirst) {
    for (qsizetype i = 0; i < columns.size(); ++i) {
      if (widthFirst) Int(Section::ColumnKey("ColumnWidth_", i), columns[i].width);
      Text(Section::ColumnKey("ColumnTitle_", i), columns[i].title);
      if (!widthFirst) Int(Section::ColumnKey("ColumnWidth_", i), columns[i].width);
    }
  }

 private:
  IniFile& ini_;
  QString name_;
};

bool CreateFolder(const QString& folder) { return !folder.isEmpty() && QDir().mkpath(folder); }

}  // namespace

FontSettings ReadFontSettings(const IniFile& ini, const QString& section, const FontSettings& fallback) {
  return Section(ini, section).Font(fallback);
}

void WriteFontSettings(IniFile& ini, const QString& section, const FontSettings& font) {
  SectionWriter(ini, section).Font(font);
}

QString TidyTeamCars(const QString& text) {
  QString tidy = QString(text).replace(',', ' ').trimmed();
  tidy.replace(' ', ',');
  return tidy.replace(",,", ",");
}

ProgramSettings ReadProgramSettings(const IniFile& ini, const ProgramSettings& current, int32_t timeFactor) {
  ProgramSettings s = current;
  const Section application(ini, "Application");
  s.Version = application.Text("Version", current.Version);
  s.WindowState = application.Int("WindowState", current.WindowState);
  s.ResultsFont = application.Font(current.ResultsFont);
  if (ini.ValueExists("Application", "PrintOrientation")) {
    s.PrintOrientation = application.Int("PrintOrientation", current.PrintOrientation.value_or(0));
  }
  s.TimingWindows = application.Windows("TimingWindows", current.TimingWindows);
  s.Maps = application.Windows("Maps", current.Maps);
  s.Graphs = application.Windows("Graphs", current.Graphs);
  s.Doublebuffered = application.Bool("Doublebuffered", true);
  s.UseSectionTime = application.Bool("UseSectionTime", false);
  s.IdleTimeout = application.Int("Idletimeout", 10);

  const Section layout(ini, "Layout");
  s.TopHeight = layout.Int("TopHeight", current.TopHeight);
  s.ResultsWidth = layout.Int("ResultsWidth", current.ResultsWidth);
  s.MapWidth = layout.Int("MapWidth", current.MapWidth);
  s.MainPageTabIndex = layout.Int("MainPageTabIndex", 0);
  s.RowsToShade = std::max(1, layout.Int("RowsToShade", 1));

  const Section team(ini, "Team");
  s.TeamCars = TidyTeamCars(team.Text("TeamCars", {}));
  s.GrowFont = team.Int("GrowFont", 0);
  s.BoldFont = team.Bool("BoldFont", false);
  s.FastLapMargin = Section(ini, "Options").Int("FastLapMargin", 0);
  s.QRankLap = Section(ini, "QRank").Int("Lap", -1);

  const Section colors(ini, "Colors");
  s.ApplicationColor = colors.Color("Application", current.ApplicationColor);
  s.SessionBestColor = colors.Color("SessionBest", current.SessionBestColor);
  s.PersonalBestColor = colors.Color("PersonalBest", current.PersonalBestColor);
  s.TeamCarColor = colors.Color("TeamCar", 0x00A5FF);
  s.HighlightColor = colors.Color("Highlight", 0x00A5FF);
  s.AnnouncementColor = colors.Color("Announcement", 0xFFFF00);
  s.TitleColor = colors.Color("Title", 0xC0C0C0);
  s.FlashColor = colors.Color("Flash", 0x0000FF);
  s.LappedCarColor = colors.Color("LappedCar", 0xC0C0C0);
  s.ShadedColor = colors.Color("Shaded", 0xC0C0C0);
  s.DeltaR1Color = colors.Color("DeltaR1", current.DeltaR1Color);
  s.DeltaR2Color = colors.Color("DeltaR2", current.DeltaR2Color);
  s.DeltaR3Color = colors.Color("DeltaR3", current.DeltaR3Color);
  s.DeltaRColor = colors.Color("DeltaR", current.DeltaRColor);
  s.DeltaGColor = colors.Color("DeltaG", current.DeltaGColor);
  s.WarnColor = colors.Color("Warn", current.WarnColor);
  s.AlertColor = colors.Color("Alert", current.AlertColor);

  const Section pitStops(ini, "PitStops");
  s.PitStopTime = pitStops.Int("time", 150000);
  s.PitStopRange = pitStops.Int("PitStopRange", 0);
  s.MinimumPitTime = pitStops.Int("MinimumTime", current.MinimumPitTime);
  const double fuelCapacity = pitStops.Float("FuelCapacity", 18.5);
  s.FuelCapacity = fuelCapacity <= 2 ? 18.5 : fuelCapacity;
  s.FuelFlowRate = pitStops.Float("FuelFlowRate", 0);
  s.WarningThreshold = pitStops.Int("WarningTheshold", 32);
  s.AlertThreshold = pitStops.Int("AlertTheshold", 34);
  s.PitStopDigits = ReadDigits(ini, "PitStops", current.PitStopDigits);

  const Section results(ini, "SessionResults");
  s.ResultsColumns = results.Columns(current.ResultsColumns);
  for (GridColumnSetting& column : s.ResultsColumns) {
    if (column.title == "LastTime") column.title = "LapTime";
  }
  s.HoldTime = results.Float("HoldTime", current.HoldTime);
  s.MaxLapTime = results.Int("MaxLapTime", timeFactor * 120000);
  s.MaxTrackTime = results.Int("MaxTrackTime", timeFactor * 180000);
  s.LapFactor = results.Int("LapFactor", 5);
  s.ResultsDigits = ReadDigits(ini, "SessionResults", 4);
  s.TowThreshold = results.Int("TowThreshold", current.TowThreshold);

  const Section liveSections(ini, "LiveSections");
  s.LiveSectionDigits = ReadDigits(ini, "LiveSections", current.LiveSectionDigits);
  s.LiveSectionsFont = liveSections.Font(current.LiveSectionsFont);
  s.LiveSectionsColumns = liveSections.Columns(current.LiveSectionsColumns);
  s.ReportDigits = ReadDigits(ini, "Reports", current.ReportDigits);

  const Section announcements(ini, "Announcements");
  s.AnnouncementsFont = announcements.Font(current.AnnouncementsFont);
  s.AnnouncementsHeight = announcements.Int("WindowHeight", current.AnnouncementsHeight);

  const Section print(ini, "Print");
  s.TopMargin = print.Float("Top Margin", 0);
  s.BottomMargin = print.Float("Bottom Margin", 0);
  s.LeftMargin = print.Float("Left Margin", 0);
  s.RightMargin = print.Float("Righ Margin", 0);

  const Section playback(ini, "Playback");
  s.PlaybackPath = playback.Text("Path", {});
  const double speed = playback.Float("Speed", 1);
  s.ReplaySpeed = speed <= 0 ? 1 : speed;
  s.LogPath = Section(ini, "Log").Text("Path", current.LogPath);
  const Section database(ini, "Database");
  s.DatabasePath = database.Text("Path", current.DatabasePath);
  s.DatabaseLoadPath = database.Text("LoadPath", current.DatabaseLoadPath);

  s.ClientSocket = Section(ini, "ClientSocket").Server("Addr", {kDefaultServerAddress, kDefaultServerPort});
  const Section relay(ini, "RelayServer");
  s.RelayServer = relay.Server("Address", {"127.0.0.1", "9000"});
  s.RelayAllowedPeers = relay.Text("AllowedPeers", {}).split(u',', Qt::SkipEmptyParts);
  for (QString& peer : s.RelayAllowedPeers) peer = peer.trimmed();
  s.RelayMaxClients = std::max(1, relay.Int("MaxClients", 8));
  const Section primary(ini, "Primary");
  s.Primary = primary.Server("Addr", {kDefaultServerAddress, kDefaultServerPort});
  s.PrimaryLocalAddr = primary.Text("LocalAddr", "0.0.0.0");
  s.Secondary = Section(ini, "Secondary").Server("Addr", {});
  s.SessionFilter = Section(ini, "Kastrow").Text("SessionFilter", {});
  return s;
}

void WriteProgramSettings(IniFile& ini, const ProgramSettings& s) {
  SectionWriter application(ini, "Application");
  SectionWriter layout(ini, "Layout");
  SectionWriter pitStops(ini, "PitStops");
  SectionWriter liveSections(ini, "LiveSections");
  SectionWriter results(ini, "SessionResults");
  SectionWriter colors(ini, "Colors");
  SectionWriter playback(ini, "Playback");
  SectionWriter print(ini, "Print");

  application.Text("Version", s.Version);
  SectionWriter(ini, "Team").Text("TeamCars", s.TeamCars);
  layout.Int("TopHeight", s.TopHeight);
  layout.Int("ResultsWidth", s.ResultsWidth);
  layout.Int("MapWidth", s.MapWidth);
  layout.Int("MainPageTabIndex", s.MainPageTabIndex);
  layout.Int("RowsToShade", s.RowsToShade);
  pitStops.Float("FuelCapacity", s.FuelCapacity);
  pitStops.Int("Time", s.PitStopTime);
  pitStops.Int("PitStopRange", s.PitStopRange);
  pitStops.Int("MinimumTime", s.MinimumPitTime);
  pitStops.Float("FuelFlowRate", s.FuelFlowRate);
  application.Int("WindowState", s.WindowState);
  application.Font(s.ResultsFont);
  pitStops.Int("Digits", s.PitStopDigits);
  ini.EraseSection("LiveSections");
  liveSections.Int("Digits", s.LiveSectionDigits);
  liveSections.Font(s.LiveSectionsFont);
  SectionWriter(ini, "QRank").Int("Lap", s.QRankLap);
  SectionWriter(ini, "Reports").Int("Digits", s.ReportDigits);
  SectionWriter relay(ini, "RelayServer");
  relay.Server("Address", s.RelayServer);
  relay.Text("AllowedPeers", s.RelayAllowedPeers.join(u','));
  relay.Int("MaxClients", s.RelayMaxClients);
  liveSections.Columns(s.LiveSectionsColumns, true);
  ini.EraseSection("SessionResults");
  results.Columns(s.ResultsColumns, false);
  results.Float("HoldTime", s.HoldTime);
  results.Int("MaxLapTime", s.MaxLapTime);
  // Kept so that a limit set by hand survives the rewrite of the section.
  results.Int("MaxTrackTime", s.MaxTrackTime);
  results.Int("LapFactor", s.LapFactor);
  results.Int("Digits", s.ResultsDigits);
  results.Int("TowThreshold", s.TowThreshold);

  playback.Float("Speed", s.ReplaySpeed);
  print.Float("Top Margin", s.TopMargin);
  print.Float("Bottom Margin", s.BottomMargin);
  print.Float("Left Margin", s.LeftMargin);
  print.Float("Righ Margin", s.RightMargin);
  playback.Text("Path", s.PlaybackPath);
  SectionWriter(ini, "Log").Text("Path", s.LogPath);
  SectionWriter database(ini, "Database");
  database.Text("Path", s.DatabasePath);
  database.Text("LoadPath", s.DatabaseLoadPath);
  SectionWriter announcements(ini, "Announcements");
  announcements.Font(s.AnnouncementsFont);
  announcements.Int("WindowHeight", s.AnnouncementsHeight);
  if (s.PrintOrientation) application.Int("PrintOrientation", *s.PrintOrientation);
  colors.Color("Application", s.ApplicationColor);
  colors.Color("SessionBest", s.SessionBestColor);
  colors.Color("PersonalBest", s.PersonalBestColor);
  colors.Color("TeamCar", s.TeamCarColor);
  colors.Color("Highlight", s.HighlightColor);
  colors.Color("Announcement", s.AnnouncementColor);
  colors.Color("Title", s.TitleColor);
  colors.Color("Flash", s.FlashColor);
  colors.Color("LappedCar", s.LappedCarColor);
  colors.Color("Shaded", s.ShadedColor);
  colors.Color("DeltaR1", s.DeltaR1Color);
  colors.Color("DeltaR2", s.DeltaR2Color);
  colors.Color("DeltaR3", s.DeltaR3Color);
  colors.Color("DeltaR", s.DeltaRColor);
  colors.Color("DeltaG", s.DeltaGColor);
  pitStops.Int("WarningTheshold", s.WarningThreshold);
  pitStops.Int("AlertTheshold", s.AlertThreshold);
  colors.Color("Warn", s.WarnColor);
  colors.Color("Alert", s.AlertColor);
  application.Int("TimingWindows", s.TimingWindows);
  application.Int("Maps", s.Maps);
  application.Int("Graphs", s.Graphs);
  SectionWriter(ini, "ClientSocket").Server("Addr", s.ClientSocket);
}

void SaveConnectionSettings(IniFile& ini, const ServerAddress& primary, const ServerAddress& secondary) {
  SectionWriter(ini, "Primary").Server("Addr", primary);
  SectionWriter(ini, "Secondary").Server("Addr", secondary);
}

QString PrepareFolder(const QString& folder, const QString& fallbackName, const QString& dataFolder) {
  const QString wanted = folder.isEmpty() ? folder : IncludeTrailingSlash(folder);
  if (CreateFolder(wanted)) return wanted;
  const QString fallback = IncludeTrailingSlash(dataFolder + fallbackName);
  if (CreateFolder(fallback)) return fallback;
  return dataFolder;
}

QString ExistingFolderOr(const QString& folder, const QString& dataFolder) {
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : dataFolder;
}

}  // namespace tarvik
