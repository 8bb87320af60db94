#pragma once
// The feed server list of the settings dialog, most recently used first, kept one address a line in
// "ServerAddress.txt" in the data folder.
#include <QString>
#include <QStringList>

namespace tarvik {

// The list of the file; empty when there is none.
QStringList LoadServerList(const QString& fileName);
// Writes the list whole, lines ended by CR LF. False when it could not be written.
bool SaveServerList(const QString& fileName, const QStringList& servers);

// The address last used goes to the top: a new one is inserted; one further down moves up, and every
// later copy of it and every empty entry is dropped; the first entry stays where it is.
QStringList ServerUsed(QStringList servers, const QString& address);

}  // namespace tarvik
