#include "setup/server_list.h"

#include <QFile>
#include <QSaveFile>

#include "common/text_lines.h"

namespace tarvik {

QStringList LoadServerList(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromLocal8Bit(file.readAll());
  QStringList servers;
  for (const QStringView line : SplitTextLines(text)) servers << line.toString();
  return servers;
}

bool SaveServerList(const QString& fileName, const QStringList& servers) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QString& server : servers) file.write((server + QStringLiteral("\r\n")).toLocal8Bit());
  return file.commit();
}

QStringList ServerUsed(QStringList servers, const QString& address) {
  const qsizetype at = servers.indexOf(address);
  if (at == 0) return servers;
  servers.prepend(address);
  if (at < 0) return servers;
  for (qsizetype i = 1; i < servers.size();) {
    if (servers[i] == address || servers[i].isEmpty()) {
      servers.removeAt(i);
    } else {
      ++i;
    }
  }
  return servers;
}

}  // namespace tarvik
