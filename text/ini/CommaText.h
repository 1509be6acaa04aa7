#pragma once

#include <QString>
#include <QStringList>

// The one-line text form of a string list used for nested values in INI files.
namespace CommaText {
// Items joined with ","; an item holding a character up to U+0020, "," or '"' is quoted with inner
// quotes doubled; one empty item gives "\"\""; an empty list gives "".
QString Join(const QStringList& items);
// The reverse: blanks and control characters between items are skipped, a trailing "," adds an
// empty item.
QStringList Split(const QString& text);
}  // namespace CommaText
