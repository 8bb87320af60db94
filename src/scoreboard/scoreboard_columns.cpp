/*
 * Supplies the scoreboard's column titles from three sources: built-in lists chosen by session and
 * track, sections of an ini file, and .fields files with one title per line. Saved columns are two
 * parallel lists, titles and widths, which have to stay in step. A .fields file is looked up by
 * session code with ExistingFieldsFile or DefaultFieldsFile, then handled by ReadFieldsFile and
 * WriteFieldsFile. Folder arguments are joined to names without a separator, so they must end with
 * one.
 */
#include "scoreboard/scoreboard_columns.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "common/bounded_reads.h"
#include "common/text_lines.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

constexpr int kMaxFieldsColumns = 50;

QString Key(const char* name, int index) { return QString::fromLatin1(name) + QString::number(index); }

QStringList QualifyingOvalTitles(const TSessionInfo& session) {
  QStringList titles{"QRank", "Nr", "Name", "QTotal", "Diff SPD", "QLaps", "QWU"};
  // At least two lap columns appear: QLaps 0 gives QL1 and QL2, QLaps 4 runs to QL4.
  for (int lap = 1; lap <= std::max(session.QLaps, 2); ++lap) titles << "QL" + QString::number(lap);
  return titles << "QStatus";
}

}  // namespace

QStringList ClassicScoreboardTitles(int32_t splitSections, bool deltaPercentage) {
  const QStringList defaults{
      "CK",        "P",           "Nr",       "Name",       "FastTime", deltaPercentage ? "Delta %" : "Gap",
      "FL",        "Laps",        "LapTime",  "\u00B1 FLT", "PTS",      "PTime",
      "\u00B1 PT", "ElapsedTime", "Diff",     "Gap2Us",     "Pits",     "LSP",
      "Status",    "BestSpeed",   "LastSpeed"};
  // Two sections give 12 titles and five give all 21; six ask for 24, so three blank titles are
  // added. Below two, the 19 titles end at Status.
  const int count = splitSections >= 2 ? 3 * splitSections + 6 : 19;
  QStringList titles = defaults.mid(0, count);
  while (titles.size() < count) titles.append(QString());
  return titles;
}

QStringList AutoScoreboardTitles(const TSessionInfo& session, bool oval) {
  const bool race = session.RunType == QLatin1String("R");
  const bool qualifying = session.RunType == QLatin1String("Q");
  // Tested first, or these sessions would fall through to the general road list at the end.
  if (qualifying && session.Series == QLatin1String("VANTOR") && !oval) {
    const bool firstRounds =
        session.SessionCode == QLatin1String("IQ01") || session.SessionCode == QLatin1String("IQ02");
    return {firstRounds ? "P" : "QRank", "Nr", "Name", "FastTime", "LapTime"};
  }
  if (race && oval)
    return {"P", "Nr", "Name", "Laps", "Diff", "Gap", "LastSpeed", "Pits", "LSP", "P2P", "Status"};
  if (race)
    return {"P", "Nr", "Name", "Laps", "Diff", "Gap", "LapTime", "Pits", "LSP", "P2P", "Tire", "Status"};
  if (qualifying && oval) return QualifyingOvalTitles(session);
  if (oval) {
    return {"P",       "Nr",   "Name",      "BestSpeed", "FL",      "Diff SPD",
            "Gap SPD", "Laps", "LastSpeed", "BestTime",  "LapTime", "Status"};
  }
  return {"P",   "Nr",   "Name",    "FastTime",  "FL",        "Diff",
          "Gap", "Laps", "LapTime", "BestSpeed", "LastSpeed", "Status"};
}

ScoreboardColumns ReadSavedScoreboardColumns(const IniFile& ini, const QString& section,
                                             const ScoreboardColumns& current, SavedColumnsUse use) {
  // A section not yet saved borrows the layout of SessionResults.
  const QString from = ini.SectionExists(section) ? section : QStringLiteral("SessionResults");
  const int count = ReadListCount(ini, from, "ColCount", int(current.titles.size()), kMostGridColumns);
  ScoreboardColumns columns;
  for (int i = 0; i < count; ++i) {
    // A missing key falls back to the current column at the same index, and past its end to an
    // empty title and width 64.
    QString title = ini.ReadString(from, Key("ColumnTitle_", i), current.titles.value(i));
    const int width = ReadColumnWidth(ini, from, Key("ColumnWidth_", i), current.widths.value(i, 64));
    if (use == SavedColumnsUse::kSetup) {
      // Skips title and width together, so the lists stay parallel; the result can then be shorter
      // than ColCount.
      if (title.isEmpty()) continue;
      if (title == QLatin1String("TOD")) title = QStringLiteral("ElapsedTime");
    } else if (title == QLatin1String("LastTime")) {
      title = QStringLiteral("LapTime");
    }
    columns.titles.append(title);
    columns.widths.append(width);
  }
  return columns;
}

void WriteScoreboardColumns(IniFile& ini, const QString& section, const ScoreboardColumns& columns) {
  // Keys left from a longer earlier list stay in the section, but the count keeps the reader from
  // reaching them.
  ini.WriteInteger(section, "ColCount", int(columns.titles.size()));
  for (int i = 0; i < columns.titles.size(); ++i) {
    ini.WriteString(section, Key("ColumnTitle_", i), columns.titles[i]);
    ini.WriteInteger(section, Key("ColumnWidth_", i), columns.widths.value(i, 64));
  }
}

// Refuses separators, control characters and the two dot names, so a name joined to a folder stays
// directly in it.
bool IsPlainFileName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  return std::none_of(name.begin(), name.end(),
                      [](QChar c) { return c == u'/' || c == u'\\' || c.unicode() < 32; });
}

QString ExistingFieldsFile(const QString& dataFolder, const QString& sessionCode) {
  if (dataFolder.isEmpty() || !IsPlainFileName(sessionCode + QStringLiteral(".fields"))) return {};
  // Tries ever shorter codes, the longest match winning: IQ01, IQ0, IQ, then I.
  for (QString code = sessionCode; !code.isEmpty(); code.chop(1)) {
    const QString name = dataFolder + code + QStringLiteral(".fields");
    if (QFileInfo::exists(name)) return name;
  }
  return {};
}

QString DefaultFieldsFile(const QString& dataFolder, const QString& sessionCode) {
  if (dataFolder.isEmpty() || !IsPlainFileName(sessionCode + QStringLiteral(".fields"))) return {};
  const QString existing = ExistingFieldsFile(dataFolder, sessionCode);
  // The bare .fields file is returned without testing that it exists.
  return existing.isEmpty() ? dataFolder + QStringLiteral(".fields") : existing;
}

std::optional<QStringList> ReadFieldsFile(const QString& fileName) {
  QFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  // A byte order mark selects UTF-8 and is cut off; otherwise the bytes are read as Latin-1, which
  // is what WriteFieldsFile writes.
  const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
  const QString text = utf8 ? QString::fromUtf8(bytes.mid(3)) : QString::fromLatin1(bytes);
  QStringList titles;
  for (QStringView line : SplitTextLines(text)) {
    if (titles.size() == kMaxFieldsColumns) break;
    titles.append(line.toString());
  }
  return titles;
}

bool WriteFieldsFile(const QString& fileName, const QStringList& titles) {
  QFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray bytes;
  for (const QString& title : titles) bytes += title.toLatin1() + "\r\n";
  return file.write(bytes) == bytes.size();
}

QString DataFolderPicture(const QString& dataFolder, const QString& name, const QString& extension) {
  // The extension is appended as given, so it needs its dot; whether the picture exists is left to
  // the caller.
  if (dataFolder.isEmpty() || name.isEmpty() || !IsPlainFileName(name + extension)) return {};
  return dataFolder + QStringLiteral("images/") + name + extension;
}

}  // namespace tarvik
