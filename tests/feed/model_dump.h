#pragma once
// A text picture of the whole decoded session: every model global, record by record and field by
// field (one "path=value" line per field that is not at its start-up value, and the size of every
// list), followed by every session database table row by row. Two decodes that leave the same picture
// left the same model and database, so a stored picture catches any change of a result.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

#include "model/model_globals.h"

namespace tarvik {

class ModelDump {
 public:
  // The model globals and the open session database (when one is open).
  static QStringList Take();

 private:
  void Globals();
  void DatabaseTables();

  void Write(const QString& path, const QString& value);
  void Write(const QString& path, const TInternedText& value) { Write(path, value.text()); }
  void Write(const QString& path, QChar value) { Write(path, QString(value)); }
  void Write(const QString& path, bool value);
  void Write(const QString& path, int32_t value);
  void Write(const QString& path, uint32_t value);
  void Write(const QString& path, int64_t value);
  void Write(const QString& path, uint64_t value);
  void Write(const QString& path, double value);
  void Write(const QString& path, const QByteArray& value);
  void Write(const QString& path, const QVariant& value);
  template <typename T>
  void Write(const QString& path, const QList<T>& values) {
    lines_.append(path + QStringLiteral(".size=") + QString::number(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i)
      Write(path + u'[' + QString::number(i) + u']', values.at(i));
  }
  template <typename T>
  void Write(const QString& path, const TRecordList<T>& values) {
    Write(path, values.List());
  }
  void Write(const QString& path, const TLapList& values) { Write(path, values.List()); }
  void Write(const QString& path, const TSortedLapList& values) { Write(path, values.List()); }
  template <typename T, size_t N>
  void Write(const QString& path, const std::array<T, N>& values) {
    for (size_t i = 0; i < N; ++i) Write(path + u'[' + QString::number(i) + u']', values[i]);
  }
  template <typename T>
  void Write(const QString& path, const T& record) {
    Record(path, record);
  }

  void Record(const QString& path, const TSectionTimes& r);
  void Record(const QString& path, const TCrossingInfo& r);
  void Record(const QString& path, const TLapTimes& r);
  void Record(const QString& path, const TTeamDriver& r);
  void Record(const QString& path, const TStint& r);
  void Record(const QString& path, const TTelemetryData& r);
  void Record(const QString& path, const ArrayOfTelemetryData& r);
  void Record(const QString& path, const TCompetitorInfo& r);
  void Record(const QString& path, const TLapInfo& r);
  void Record(const QString& path, const TLineCrossings& r);
  void Record(const QString& path, const TLapDetails& r);
  void Record(const QString& path, const TLineCrossingLists& r);
  void Record(const QString& path, const TValuePair& r);
  void Record(const QString& path, const TSessionInfo& r);
  void Record(const QString& path, const TSectionData& r);
  void Record(const QString& path, const TTimeLine& r);
  void Record(const QString& path, const TTrackData& r);
  void Record(const QString& path, const TScoreboard& r);
  void Record(const QString& path, const TClassLeader& r);
  void Record(const QString& path, const TAnnouncements& r);
  void Record(const QString& path, const TFlagInfo& r);
  void Record(const QString& path, const THeatMap& r);
  void Record(const QString& path, const TReplayState& r);

  QStringList lines_;
};

}  // namespace tarvik
