// Text encoding of settings and language files. We write UTF-8. Files copied from an old Windows
// installation hold Windows-1252 ("ANSI") text; such a file is recognised by bytes that are not valid
// UTF-8 and is read as Windows-1252 instead.
#pragma once

#include <QByteArray>
#include <QString>

namespace rudavi {

bool IsValidUtf8(const QByteArray& bytes);
QString Windows1252ToString(const QByteArray& bytes);
// The file's bytes as UTF-8: unchanged when already valid UTF-8, else converted from Windows-1252.
QByteArray IniBytesToUtf8(const QByteArray& bytes);
// A value, key or section name of the file (UTF-8) as text. A U+FEFF that begins it is kept: the
// file's byte-order mark is its first bytes only, and a text that lost it would be written back
// different from what was read (QString::fromUtf8 drops it).
QString IniTextToString(const char* utf8);

} // namespace rudavi
