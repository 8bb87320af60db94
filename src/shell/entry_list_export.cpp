#include "shell/entry_list_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <memory>
#include <vector>

#include "common/file_names.h"
#include "common/install_location.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

// A field of a line: a "|" would start the next field and a line break the next car.
QString Field(QString text) {
  for (const QChar separator : {u'|', u'\r', u'\n'}) text.replace(separator, u' ');
  return text;
}

QString DriverName(const TCompetitorInfo& car) { return (car.FirstName + " " + car.LastName).trimmed(); }

QString ClassOf(const TCompetitorInfo& car) {
  return car.ClassNr >= 0 && car.ClassNr < ClassLeaders.size() ? ClassLeaders.at(car.ClassNr).ClassName
                                                               : QString();
}

// "F_yyyy-MM-dd_hhmmss.bak" for F; a failure to move is not reported (the file is then replaced).
void MoveAside(const QString& file, const QDateTime& now) {
  if (QFileInfo::exists(file))
    QFile::rename(file, ChangeFileExt(file, "_" + now.toString("yyyy-MM-dd_HHmmss") + ".bak"));
}

// A text file written whole on Close.
class EntryListText {
 public:
  explicit EntryListText(const QString& fileName) : file_(fileName) {
    open_ = file_.open(QIODevice::WriteOnly);
  }
  void Line(const QString& text) { file_.write(text.toUtf8() + "\r\n"); }
  bool Close() { return open_ && file_.commit(); }
  QString FileName() const { return file_.fileName(); }

 private:
  QSaveFile file_;
  bool open_ = false;
};

}  // namespace

QString EntryListLine(const TCompetitorInfo& car, const QString& className) {
  QStringList fields = {car.Number, className};
  if (car.HomeTown.contains(u';') && car.LastName.contains(u'/'))
    fields.append(car.HomeTown.trimmed());
  else
    fields.append((DriverName(car) + "," + car.HomeTown).trimmed());
  fields << car.TeamName << car.Make << car.Sponsor << QString::number(car.TeamDrivers.size());
  for (const TTeamDriver& driver : car.TeamDrivers)
    fields << driver.DisplayName << driver.Hometown << driver.Nationality << driver.Grade;
  for (QString& field : fields) field = Field(field);
  return fields.join(u'|');
}

void WriteEntryListKeys(IniFile& ini, const TCompetitorInfo& car, const QString& className) {
  const QString& section = car.Number;
  ini.WriteString(section, "ClassName", className);
  ini.WriteString(section, "Residence", car.HomeTown.trimmed());
  ini.WriteString(section, "Driver", DriverName(car));
  ini.WriteString(section, "Team", car.TeamName);
  ini.WriteString(section, "Make", car.Make);
  ini.WriteString(section, "Sponsor", car.Sponsor);
  ini.WriteInteger(section, "NumDrivers", int32_t(car.TeamDrivers.size()));
  for (qsizetype k = 0; k < car.TeamDrivers.size(); ++k) {
    const TTeamDriver& driver = car.TeamDrivers[k];
    const QString key = "Driver" + QString::number(k) + "_";
    ini.WriteString(section, key + "DisplayName", driver.DisplayName);
    ini.WriteString(section, key + "Hometown", driver.Hometown);
    ini.WriteString(section, key + "Nationality", driver.Nationality);
    ini.WriteString(section, key + "Grade", driver.Grade);
  }
}

QString ClassEntryListFile(const QString& folder, const QString& className, const QString& extension) {
  return IncludeTrailingSlash(folder) + FileNameFromText(className + extension);
}

QStringList SaveEntryListFiles(const QString& mainFile, const QDateTime& now) {
  const QString folder = QFileInfo(mainFile).absolutePath();
  MoveAside(mainFile, now);
  EntryListText main(mainFile);
  IniFile mainIni(ChangeFileExt(mainFile, ".ini"));
  struct ClassFiles {
    std::unique_ptr<EntryListText> text;
    std::unique_ptr<IniFile> ini;
  };
  std::vector<ClassFiles> classes;
  for (const TClassLeader& leader : ClassLeaders) {
    const QString iniName = ClassEntryListFile(folder, leader.ClassName, ".ini");
    MoveAside(iniName, now);
    classes.push_back({std::make_unique<EntryListText>(ClassEntryListFile(folder, leader.ClassName, ".txt")),
                       std::make_unique<IniFile>(iniName)});
  }
  for (const TCompetitorInfo& car : Competitors) {
    if (car.Number.isEmpty()) continue;
    const QString className = ClassOf(car);
    const QString line = EntryListLine(car, className);
    WriteEntryListKeys(mainIni, car, className);
    main.Line(line);
    if (car.ClassNr < 0 || size_t(car.ClassNr) >= classes.size()) continue;
    ClassFiles& files = classes[car.ClassNr];
    WriteEntryListKeys(*files.ini, car, className);
    files.text->Line(line);
  }
  const QString stamp = "Entry List saved at " + now.toString("yyyy-MM-dd H:mm:ss");
  QStringList failed;
  main.Line(stamp);
  if (!main.Close()) failed.append(mainFile);
  if (!mainIni.UpdateFile()) failed.append(mainIni.FileName());
  for (ClassFiles& files : classes) {
    files.text->Line(stamp);
    if (!files.text->Close()) failed.append(files.text->FileName());
    if (!files.ini->UpdateFile()) failed.append(files.ini->FileName());
  }
  return failed;
}

QList<EntryListDownload> EntryListDownloads(const QString& webFolder) {
  QString base = webFolder;
  if (!base.endsWith(u'/')) base += u'/';
  QList<EntryListDownload> downloads = {{base + "EntryList.txt", "EntryList.txt"},
                                        {base + "EntryList.ini", "EntryList.ini"}};
  for (const TClassLeader& leader : ClassLeaders) {
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(leader.ClassName));
    for (const char* extension : {".txt", ".ini"})
      downloads.append({base + encoded + extension, FileNameFromText(leader.ClassName + extension)});
  }
  return downloads;
}

}  // namespace tarvik
