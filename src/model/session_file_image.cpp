/*
 * Produces the bytes of the open session file and rebuilds such bytes, received from elsewhere,
 * into a fresh database of the program's own layout. The sending side queues the work behind the
 * writes already handed to the session database and passes the result back through a shared
 * future. The receiving side opens the bytes read-only, checks them table by table while copying
 * the rows into an in-memory database, and serializes that copy only after the session has been
 * matched. Failures come out as an empty byte array on both sides.
 */
#include "model/session_file_image.h"

#include <memory>

#include "model/session_database.h"
#include "model/session_schema.h"
#include "platform/database.h"

namespace tarvik {

namespace {

// An image is given once: a write the writing thread runs again (after the storage refused it) finds it
// given.
void Give(std::promise<QByteArray>& image, QByteArray bytes) {
  try {
    image.set_value(std::move(bytes));
  } catch (const std::future_error&) {
  }
}

// Why the image's session table `def` cannot be copied, or empty.
QString MissingFrom(Database& image, const TableDef& def) {
  // Asking for the type also turns down a view that bears the table's name; a missing name yields
  // an empty text and fails the same test.
  if (image.QueryValue(QStringLiteral("SELECT type FROM sqlite_schema WHERE name = ?1"), {def.Name})
          .toString() != u"table")
    return QStringLiteral("it has no table \"%1\"").arg(def.Name);
  const QStringList columns = image.ColumnNames(def.Name);
  for (const ColumnDef& column : def.Columns)
    if (!columns.contains(column.Name))
      return QStringLiteral("its table \"%1\" has no column \"%2\"").arg(def.Name, column.Name);
  return {};
}

// The rows of the table `def` from `image` into `copy`, column by column of the table's layout.
void CopyRows(Database& image, Database& copy, const TableDef& def) {
  QStringList columns, parameters;
  for (const ColumnDef& column : def.Columns) {
    columns.append(Database::QuoteIdentifier(column.Name));
    // Numbered from the list's size before the append, so three columns give ?1,?2,?3.
    parameters.append(u'?' + QString::number(parameters.size() + 1));
  }
  const QString table = Database::QuoteIdentifier(def.Name);
  Statement read = image.Prepare(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), table));
  Statement write = copy.Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table, columns.join(u','), parameters.join(u',')));
  while (read.Step()) {
    // Both statements name the columns in the layout's order, so one index serves both; parameters
    // count from 1, result columns from 0.
    for (int i = 0; i < columns.size(); ++i) write.Bind(i + 1, read.Column(i));
    write.Execute();
  }
}

// Why the image is not the file of `session`, or empty: it holds no "SessionInfo" row of the session's
// code whose event (when it names one) is the session's.
QString OtherSession(Database& image, const TSessionInfo& session) {
  const QString sessionText = session.SessionCode + QStringLiteral(" of \"") + session.EventName + u'"';
  Statement rows = image.Prepare(QStringLiteral("SELECT SessionCode, EventName FROM SessionInfo"));
  QStringList held;
  while (rows.Step()) {
    const QString code = rows.ColumnText(0), event = rows.ColumnText(1);
    if (code == session.SessionCode && (event.isEmpty() || event == session.EventName)) return {};
    held.append(code + QStringLiteral(" of \"") + event + u'"');
  }
  if (held.isEmpty()) return QStringLiteral("it holds no session, not %1").arg(sessionText);
  return QStringLiteral("it is the file of another session (%1), not of %2")
      .arg(held.join(QStringLiteral(", ")), sessionText);
}

}  // namespace

std::shared_future<QByteArray> TakeSessionFileImage() {
  // Shared because both callbacks below hold the promise and may outlive this call.
  auto image = std::make_shared<std::promise<QByteArray>>();
  std::shared_future<QByteArray> taken = image->get_future().share();
  if (!SessionDatabase.IsOpen()) {
    image->set_value({});
    return taken;
  }
  SessionDatabase.Defer(
      [image] {
        QByteArray bytes;
        try {
          // Rows still kept back have to reach the database first, or the serialized bytes would
          // lack them.
          SessionDatabase.WriteKeptBack();
          bytes = SessionDatabase.Serialize();
        } catch (const std::exception&) {
          bytes.clear();
        }
        Give(*image, std::move(bytes));
      },
      [image] { Give(*image, {}); });
  return taken;
}

QByteArray CleanSessionFileImage(const QByteArray& image, const TSessionInfo& session, QString* problem) {
  const auto refuse = [problem](const QString& reason) {
    if (problem != nullptr) *problem = reason;
    return QByteArray();
  };
  try {
    Database source;
    source.OpenReadOnlyImage(image);
    if (source.QueryValue(QStringLiteral("PRAGMA quick_check")).toString() != u"ok")
      return refuse(QStringLiteral("it is damaged"));
    Database copy;
    copy.Open(QStringLiteral(":memory:"));
    // One transaction spans all tables; a refusal returns before the commit, and the in-memory
    // copy goes with it.
    copy.Begin();
    for (const TableDef& def : SessionTableDefs()) {
      const QString missing = MissingFrom(source, def);
      if (!missing.isEmpty()) return refuse(missing);
      for (const QString& statement : CreateTableStatements(def)) copy.Execute(statement);
      CopyRows(source, copy, def);
    }
    // Comes after the loop because its query names SessionInfo columns, which the loop has by then
    // found present.
    const QString other = OtherSession(source, session);
    if (!other.isEmpty()) return refuse(other);
    copy.Commit();
    return copy.Serialize();
  } catch (const std::exception& e) {
    return refuse(QStringLiteral("it is no database of this program: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace tarvik
