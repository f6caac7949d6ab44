#pragma once

#include "encoding.h"
#include "importer.h"
#include "records.h"

#include <QStringList>

// The contact files' default code page, and the text encoding of the same name.
const CodePage &cp1251();
TextEncoding windows1251();

// The importer run on bytes held in memory, as on a file of that name; the contact files' code
// page is windows-1251 unless the options name another.
ImportResult importBytes(const QByteArray &bytes, const QString &fileName,
                         ImportOptions options = {});

// Each warning as "line: name: text" (the name left out when there is none).
QStringList warningTexts(const std::vector<Warning> &warnings);
