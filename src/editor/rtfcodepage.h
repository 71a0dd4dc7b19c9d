#pragma once

#include <QChar>

// Windows code page 1252, the code page of "\'hh" bytes in Latin-font runs of a rich text.
// Bytes 0xA0 to 0xFF are Latin-1; 0x80 to 0x9F hold the euro sign, curly quotes, dashes and the
// rest, which Latin-1 would read as control characters.
namespace RtfCodePage {

// The character of a 1252 byte. The five bytes Windows leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the C1 control characters of the same value, as Windows decodes them.
char16_t decode1252(quint8 byte);

// The 1252 byte of a character; -1 when code page 1252 cannot hold it. ASCII maps to itself.
int encode1252(char16_t character);

} // namespace RtfCodePage
