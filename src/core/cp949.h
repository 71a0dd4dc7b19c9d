#pragma once

#include <QByteArray>
#include <QString>

// The board, config.ini and every other stored file speak CP949 (Korean Windows code page 949).
// The program keeps text as Unicode and converts here, at files and the wire.
// The tables are glibc's CP949 (Unified Hangul Code); Qt's codec of that name is IBM-949 and wrong.
namespace Cp949 {

// Unicode → CP949. A character CP949 cannot hold becomes '?'.
QByteArray encode(QStringView text);

// CP949 → Unicode. A byte sequence that is not CP949 becomes U+FFFD; never fails.
QString decode(QByteArrayView bytes);

// Whether CP949 holds every character of text, so that it reads back from a file unchanged.
bool holds(QStringView text);

// Length of the text in CP949 bytes.
qsizetype byteLength(QStringView text);

// The longest prefix of text whose CP949 form is at most maxBytes bytes: cuts between
// characters, never inside one.
QString truncated(const QString& text, qsizetype maxBytes);

} // namespace Cp949
