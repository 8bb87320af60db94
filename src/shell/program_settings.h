#pragma once
// The program settings file (the program's name with ".ini" in the data folder): every key the main
// window keeps there, read with its defaults and written in the file's own order, with no window
// involved. The main window fills a ProgramSettings from its controls and globals before saving and
// applies one after reading; the connection sections are read here for the feed input and written
// by SaveConnectionSettings.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "common/colours.h"
#include "common/install_location.h"
#include "platform/ini_file.h"

namespace tarvik {

struct FontSettings {
  QString name;
  int32_t size = 0;
  int32_t style = 0;  // bits: 1 bold, 2 italic, 4 underline, 8 strike-out
  TColor color = 0;
  bool operator==(const FontSettings&) const = default;
};

struct GridColumnSetting {
  QString title;
  int32_t width = 0;
  bool operator==(const GridColumnSetting&) const = default;
};

struct ServerAddress {
  QString addr;
  QString port;
  bool operator==(const ServerAddress&) const = default;
};

// The default timing server; the feed simulator serves there.
inline constexpr char kDefaultServerAddress[] = "127.0.0.1";
inline constexpr char kDefaultServerPort[] = "50005";

struct ProgramSettings {
  // [Application]
  QString Version;
  int32_t WindowState = 0;  // 0 normal, 1 minimised, 2 maximised
  FontSettings ResultsFont;
  std::optional<int32_t> PrintOrientation;  // 0 portrait, 1 landscape; none when the printer failed
  int32_t TimingWindows = 0;
  int32_t Maps = 0;
  int32_t Graphs = 0;
  bool Doublebuffered = true;   // read only
  bool UseSectionTime = false;  // read only
  int32_t IdleTimeout = 10;     // read only, seconds
  // [Layout]
  int32_t TopHeight = 0;
  int32_t ResultsWidth = 0;
  int32_t MapWidth = 0;
  int32_t MainPageTabIndex = 0;
  int32_t RowsToShade = 1;
  // [Team]
  QString TeamCars;
  int32_t GrowFont = 0;   // read only
  bool BoldFont = false;  // read only
  // [Options]
  int32_t FastLapMargin = 0;  // read only
  // [QRank]
  int32_t QRankLap = -1;
  // [Colors]
  TColor ApplicationColor = 0xFFFFFF;
  TColor SessionBestColor = 0x00FF00;
  TColor PersonalBestColor = 0xE6E0B0;
  TColor TeamCarColor = 0x00A5FF;
  TColor HighlightColor = 0x00A5FF;
  TColor AnnouncementColor = 0xFFFF00;
  TColor TitleColor = 0xC0C0C0;
  TColor FlashColor = 0x0000FF;
  TColor LappedCarColor = 0xC0C0C0;
  TColor ShadedColor = 0xC0C0C0;
  TColor DeltaR1Color = 0x0000FF;
  TColor DeltaR2Color = 0x0045FF;
  TColor DeltaR3Color = 0x00A5FF;
  TColor DeltaRColor = 0xCBC0FF;
  TColor DeltaGColor = 0x008000;
  TColor WarnColor = 0x00A5FF;
  TColor AlertColor = 0x0000FF;
  // [PitStops]
  int32_t PitStopTime = 150000;
  int32_t PitStopRange = 0;
  int32_t MinimumPitTime = 0;
  double FuelCapacity = 18.5;
  double FuelFlowRate = 0;
  int32_t WarningThreshold = 32;
  int32_t AlertThreshold = 34;
  int32_t PitStopDigits = 4;
  // [SessionResults]
  QList<GridColumnSetting> ResultsColumns;
  double HoldTime = 50000;
  int32_t MaxLapTime = 120000;
  int32_t MaxTrackTime = 180000;
  int32_t LapFactor = 5;
  int32_t ResultsDigits = 4;
  int32_t TowThreshold = 70000;
  // [LiveSections]
  int32_t LiveSectionDigits = 4;
  FontSettings LiveSectionsFont;
  QList<GridColumnSetting> LiveSectionsColumns;
  // [Reports]
  int32_t ReportDigits = 4;
  // [Announcements]
  FontSettings AnnouncementsFont;
  int32_t AnnouncementsHeight = 0;
  // [Print], inches
  double TopMargin = 0;
  double BottomMargin = 0;
  double LeftMargin = 0;
  double RightMargin = 0;
  // [Playback]
  QString PlaybackPath;
  double ReplaySpeed = 1;
  // [Log], [Database]
  QString LogPath;
  QString DatabasePath;
  QString DatabaseLoadPath;
  // [ClientSocket]: the session-transfer socket
  ServerAddress ClientSocket{kDefaultServerAddress, kDefaultServerPort};
  // [RelayServer]: the loopback only unless a team network is set; AllowedPeers (comma list, empty for
  // any peer) and MaxClients limit who is served.
  ServerAddress RelayServer{"127.0.0.1", "9000"};
  QStringList RelayAllowedPeers;
  int32_t RelayMaxClients = 8;
  // [Primary], [Secondary]: the timing server and the one used before it; written by the feed input
  ServerAddress Primary{kDefaultServerAddress, kDefaultServerPort};
  QString PrimaryLocalAddr = "0.0.0.0";
  ServerAddress Secondary;
  // [Kastrow]: written only by the session filter command
  QString SessionFilter;

  bool operator==(const ProgramSettings&) const = default;
};

// Reads every key. A missing key takes its fixed default, or, for the keys that default to what a
// control or global holds now (layout sizes, fonts, column lists, most colours, folders, the print
// orientation, the window counts), the value in current. Times default by timeFactor (time units per
// millisecond). Values are tidied as they are read: FuelCapacity of 2 or less is 18.5, RowsToShade
// is at least 1, a replay speed of 0 or less is 1, the team car list is tidied and a results column
// titled "LastTime" reads as "LapTime".
ProgramSettings ReadProgramSettings(const IniFile& ini, const ProgramSettings& current,
                                    int32_t timeFactor = 1);

// Writes every key that the program writes, in the file's order; [SessionResults] and [LiveSections]
// are written anew. The read-only keys, [Kastrow], [Primary] and [Secondary] are left as they are.
void WriteProgramSettings(IniFile& ini, const ProgramSettings& settings);

// The feed input's servers: [Primary] Addr and Port, [Secondary] Addr and Port.
void SaveConnectionSettings(IniFile& ini, const ServerAddress& primary, const ServerAddress& secondary);

// [section] FontName, FontSize, FontStyle and FontColor, each defaulting to the fallback's.
FontSettings ReadFontSettings(const IniFile& ini, const QString& section, const FontSettings& fallback);
void WriteFontSettings(IniFile& ini, const QString& section, const FontSettings& font);

// "1, 2" becomes "1,2": commas become blanks, the text is trimmed, blanks become commas, then each ",,"
// becomes "," in one pass from the left.
QString TidyTeamCars(const QString& text);

// A log or database folder from the settings: ends in "/" and is created when missing; when it cannot
// be, dataFolder + fallbackName is used (created the same way), and failing that dataFolder.
QString PrepareFolder(const QString& folder, const QString& fallbackName, const QString& dataFolder);
// The folder when it exists, else dataFolder.
QString ExistingFolderOr(const QString& folder, const QString& dataFolder);

}  // namespace tarvik
