#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A whole file's bytes; nothing when it cannot be read.
QByteArray readBytes(const QString &path);
// Writes the bytes as the whole file, flushed; false when any of it failed.
bool writeBytes(const QString &path, const QByteArray &bytes);
// Everything in a folder, hidden and system entries included, by name: a save leaves nothing else
// behind.
QStringList folderEntries(const QString &folder);
