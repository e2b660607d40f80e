#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ks {

// Text files we read: UTF-8 (a leading byte-order mark dropped), or Windows-1252 when the bytes are
// not valid UTF-8. A file cut inside its last character is still UTF-8: that character is dropped.
QString decodeText(const QByteArray& bytes);
bool isValidUtf8(QByteArrayView bytes);
// The offset of the first byte that is not part of valid UTF-8; -1 when all of it is.
qsizetype firstInvalidUtf8(QByteArrayView bytes);
// Length of the part of `bytes` that ends on a whole UTF-8 sequence: what is left is the start of
// a character that more bytes (or none, at the end of a cut file) would complete.
qsizetype completeUtf8Length(QByteArrayView bytes);
QString decodeWindows1252(const QByteArray& bytes);
// Text files we write: UTF-8 without byte-order mark.
QByteArray encodeText(const QString& text);
// Files for readers that assume Windows-1252: a character the set can't hold becomes "?".
// Returns how many characters were replaced.
int appendWindows1252(QStringView text, QByteArray& out);
bool fitsWindows1252(QStringView text);

} // namespace ks
