#include "editor/specialchars.h"

#include "core/cp949.h"

#include <QList>

namespace SpecialChars {

namespace {

struct CodeRun
{
    quint16 first;
    quint16 last;
};

// Runs of CP949 codes in cell order. Consecutive codes step the second byte from 0xA1 to 0xFE
// and then go on at 0xA1 of the next first byte. A one-byte character is a run of one code.
const QList<QList<CodeRun>>& runs()
{
    static const QList<QList<CodeRun>> table = {
        {{0xA1A2, 0xA1AC},
         {0xA2A6, 0xA2A6},
         {0xA1AE, 0xA1C7},
         {0xA1C9, 0xA2A5},
         {0x3F, 0x3F},
         {0xA2A7, 0xA2BB},
         {0xA2BD, 0xA2E5}},
        {{0xA5A1, 0xA5AA}, {0xA5B0, 0xA5B9}, {0xA5C1, 0xA5D8}, {0xA5E1, 0xA5F8}},
        {{0xAAA1, 0xAAF3}},
        {{0xABA1, 0xABF6}},
        {{0xA8B1, 0xA8F5}, {0xA9B1, 0xA9F5}, {0xA8F6, 0xA8FE}, {0xA9F6, 0xA9FE}},
        {{0xA6A1, 0xA6A9}, {0xA6B3, 0xA6B3}, {0xA6AB, 0xA6B2}, {0xA6BC, 0xA6E4}, {0xA7A1, 0xA7DF}},
    };
    return table;
}

quint16 nextCode(quint16 code)
{
    if ((code & 0xFF) >= 0xFE)
        return quint16(((code >> 8) + 1) << 8 | 0xA1);
    return code + 1;
}

QString character(quint16 code)
{
    if (code < 0x80)
        return QString(QChar(code));
    const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
    return Cp949::decode(QByteArrayView(bytes, 2));
}

} // namespace

QStringList categories()
{
    return {QStringLiteral("일반기호"),       QStringLiteral("로마자"),
            QStringLiteral("일어(히라가나)"), QStringLiteral("일어(카타가나)"),
            QStringLiteral("원/괄호/첨자"),   QStringLiteral("선/단위")};
}

QStringList cells(int category)
{
    QStringList out;
    if (category >= 0 && category < runs().size()) {
        for (const CodeRun& run : runs().at(category)) {
            for (quint16 code = run.first; out.size() < Cells; code = nextCode(code)) {
                out.append(character(code));
                if (code == run.last)
                    break;
            }
        }
    }
    while (out.size() < Cells)
        out.append(QString());
    return out;
}

} // namespace SpecialChars
