/*
 * Checks the Cp949 codec's encode, decode, byteLength, holds and truncated functions against fixed
 * byte rows and against glibc's iconv. Each data-driven slot has a _data function that adds rows,
 * and the slot of the same name fetches and checks each row in turn. roundTrip requires both
 * directions and the byte count to agree. The bad-input rows expect each broken byte or unmapped
 * pair to become one U+FFFD, and each unencodable character to become one '?'. truncated is
 * checked on chosen rows and also for every room from zero to one past the full length. The last
 * slot requires the codec to match iconv on every tested byte pair and on every basic-plane code
 * unit outside the surrogate block.
 */
#include "core/cp949.h"

#include <QTest>
#include <iconv.h>

class TestCp949 : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void badBytesDecodeToReplacement_data();
    void badBytesDecodeToReplacement();
    void unencodableBecomesQuestionMark_data();
    void unencodableBecomesQuestionMark();
    void truncated_data();
    void truncated();
    void truncatedNeverExceedsRoomAndNeverCutsShort();
    void everyCharacterAsGlibcConvertsIt();
};

void TestCp949::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // A null string and a null array must map to each other, and byteLength must report 0 for
    // them.
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii") << QStringLiteral("TxMode=0\t;x") << QByteArray("TxMode=0\t;x");
    QTest::newRow("symbol 0xA1A2") << QStringLiteral("、") << QByteArray::fromHex("a1a2");
    QTest::newRow("extended hangul") << QStringLiteral("똠") << QByteArray::fromHex("8c63");
    QTest::newRow("hangul") << QStringLiteral("한글") << QByteArray::fromHex("c7d1b1db");
    QTest::newRow("mixed") << QStringLiteral("A가1、똠.sch")
                           << QByteArray("A") + QByteArray::fromHex("b0a1") + "1" +
                                  QByteArray::fromHex("a1a28c63") + ".sch";
    QTest::newRow("circled digit") << QStringLiteral("①") << QByteArray::fromHex("a8e7");
    // 3000 two-byte characters plus '!' give 6001 bytes, and byteLength must report exactly that
    // for this row.
    QTest::newRow("longer than one conversion buffer")
        << QString(3000, u'가') + u'!' << QByteArray("\xb0\xa1").repeated(3000) + "!";
    // The length argument is needed: without it the literal would stop at the NUL, and the row
    // would no longer show that a NUL passes through both ways.
    QTest::newRow("nul kept") << QString(QChar(0)) + u'A' << QByteArray("\0A", 2);
}

void TestCp949::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp949::encode(text), bytes);
    QCOMPARE(Cp949::decode(bytes), text);
    // byteLength must equal the encoded size, so callers can measure text without encoding it.
    QCOMPARE(Cp949::byteLength(text), bytes.size());
}

void TestCp949::badBytesDecodeToReplacement_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The literal is split so that the hex escape ends at 0x80; written as one literal, the
    // following B would be read as another hex digit.
    QTest::newRow("lone 0x80") << QByteArray("A\x80"
                                             "B")
                               << QStringLiteral("A\uFFFDB");
    QTest::newRow("0xFF") << QByteArray("\xff") << QStringLiteral("\uFFFD");
    QTest::newRow("lead byte cut off at end") << QByteArray("AB\xb0") << QStringLiteral("AB\uFFFD");
    // The ASCII byte after a broken lead byte is kept.
    QTest::newRow("lead then space") << QByteArray("\xa1 x") << QStringLiteral("\uFFFD x");
    // An unmapped two-byte character goes as one, keeping the text after it aligned.
    QTest::newRow("user-defined area")
        << QByteArray::fromHex("c9a1") + "ok" << QStringLiteral("\uFFFDok");
    // 'z' lies in the trail range 0x61-0x7A, so the lead and 'z' are taken as one unmapped pair
    // and give a single U+FFFD. The space in the row above is outside that range and is kept.
    QTest::newRow("stray lead before a trail-range letter")
        << QByteArray("\xc9z") + "!" << QStringLiteral("\uFFFD!");
    // glibc steps over this unmapped pair before it reports it: nothing after it is lost and
    // nothing is read past the end.
    QTest::newRow("unmapped pair iconv steps over")
        << QByteArray::fromHex("a2e8") + "A" << QStringLiteral("\uFFFDA");
    QTest::newRow("unmapped pair at the end")
        << QByteArray("=") + QByteArray::fromHex("b0a1a2e8") << QStringLiteral("=가\uFFFD");
    // After a bad byte, decoding resumes at the very next byte, so the valid pair that follows
    // still decodes.
    QTest::newRow("good after bad")
        << QByteArray("\xff") + QByteArray::fromHex("b0a1") << QStringLiteral("\uFFFD가");
}

void TestCp949::badBytesDecodeToReplacement()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp949::decode(bytes), text);
}

void TestCp949::unencodableBecomesQuestionMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Every character that cannot be encoded, whatever its UTF-16 length, becomes a single '?',
    // and byteLength counts that one byte.
    QTest::newRow("thai") << QStringLiteral("aกb") << QByteArray("a?b");
    QTest::newRow("emoji is one character") << QStringLiteral("가😀") << QByteArray("\xb0\xa1?");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u'x' << QByteArray("?x");
    QTest::newRow("replacement char") << QString(QChar(0xFFFD)) << QByteArray("?");
    // An invisible language tag is a character too: it does not vanish from a name.
    QTest::newRow("tag character") << QStringLiteral("a\U000E0027b") << QByteArray("a?b");
}

void TestCp949::unencodableBecomesQuestionMark()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp949::encode(text), bytes);
    QCOMPARE(Cp949::byteLength(text), bytes.size());
    QVERIFY(!Cp949::holds(text));
    // holds is false for every row above, while this text holds; its literal '?' is plain ASCII
    // and is not mistaken for a failed character.
    QVERIFY(Cp949::holds(QStringLiteral("무재해 달성 ℃ ? abc")));
}

void TestCp949::truncated_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << QStringLiteral("가나") << 4 << QStringLiteral("가나");
    // Room 5 takes the first two characters for 4 bytes; the third would make 6, so it is dropped
    // whole rather than split.
    QTest::newRow("two-byte char straddling the end is dropped")
        << QStringLiteral("가나다") << 5 << QStringLiteral("가나");
    QTest::newRow("ascii then hangul, room 2") << QStringLiteral("A가") << 2 << QStringLiteral("A");
    QTest::newRow("ascii then hangul, room 3")
        << QStringLiteral("A가B") << 3 << QStringLiteral("A가");
    QTest::newRow("zero room") << QStringLiteral("abc") << 0 << QString();
    // The emoji costs one byte as its '?', and adding the Hangul character would need 1+2=3 bytes,
    // which is more than room 2.
    QTest::newRow("emoji counts as its '?'") << QStringLiteral("😀가") << 2 << QStringLiteral("😀");
    QTest::newRow("long ascii") << QString(60, u'1') << 49 << QString(49, u'1');
}

void TestCp949::truncated()
{
    QFETCH(QString, text);
    QFETCH(int, room);
    QFETCH(QString, expected);
    QCOMPARE(Cp949::truncated(text, room), expected);
}

void TestCp949::truncatedNeverExceedsRoomAndNeverCutsShort()
{
    const QString text = QStringLiteral("a가b、똠😀cก한글.sch");
    const qsizetype total = Cp949::byteLength(text);
    // room runs up to total+1, so both an exact fit and spare room must return the whole text.
    for (qsizetype room = 0; room <= total + 1; ++room) {
        const QString cut = Cp949::truncated(text, room);
        QVERIFY(text.startsWith(cut));
        const qsizetype used = Cp949::byteLength(cut);
        QVERIFY2(used <= room, qPrintable(QStringLiteral("room %1 used %2")
                                              .arg(QString::number(room), QString::number(used))));
        // Along with the check above, this makes the cut maximal: it fits, but taking one more
        // character would not.
        if (cut.size() < text.size()) {
            // One more character (a surrogate pair counts as one) would not have fitted.
            const qsizetype next = text.at(cut.size()).isHighSurrogate() ? 2 : 1;
            QVERIFY(Cp949::byteLength(text.left(cut.size() + next)) > room);
        }
    }
}

// The tables are built into the program; glibc's iconv on this machine is the reference for every
// pair of bytes and every character of the basic plane.
void TestCp949::everyCharacterAsGlibcConvertsIt()
{
    // Opens a new iconv descriptor on each call and writes into a 16-byte buffer. It returns true
    // only when iconv succeeds and consumes all the input, and *out always receives whatever bytes
    // were written.
    const auto convert = [](const char* to, const char* from, QByteArrayView in, QByteArray* out) {
        const iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1))
            return false;
        char buffer[16];
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = size_t(in.size());
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const bool whole =
            iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0;
        iconv_close(cd);
        *out = QByteArray(buffer, outPtr - buffer);
        return whole;
    };
    QByteArray probe;
    // Without the CP949 converter every pair would appear unmapped, so this fails first with a
    // clear message.
    QVERIFY2(convert("UTF-16LE", "CP949", "A", &probe), "glibc's CP949 converter is missing");

    int characters = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x41; trail <= 0xFE; ++trail) {
            // Only trail bytes in 0x41-0x5A, 0x61-0x7A and 0x81-0xFE are compared; pairs with
            // other trail bytes are skipped.
            const bool shape = (trail <= 0x5A) || (trail >= 0x61 && trail <= 0x7A) || trail >= 0x81;
            if (!shape)
                continue;
            const char bytes[] = {char(lead), char(trail)};
            const QByteArray pair(bytes, 2);
            QByteArray utf16;
            // A pair counts as known only when glibc turns it into exactly one UTF-16 unit; in
            // every other case the expected result is U+FFFD.
            const bool known = convert("UTF-16LE", "CP949", pair, &utf16) && utf16.size() == 2;
            const QString expected =
                known ? QString(QChar(char16_t(quint8(utf16[0]) | quint8(utf16[1]) << 8)))
                      : QString(QChar(0xFFFD));
            characters += known;
            if (Cp949::decode(pair) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 decodes to %2, glibc gives %3")
                                     .arg(QString::fromLatin1(pair.toHex()),
                                          QString::number(Cp949::decode(pair).at(0).unicode(), 16),
                                          QString::number(expected.at(0).unicode(), 16))));
        }
    }
    // The number of pairs glibc maps must be exactly this count, so a glibc whose table differs
    // fails here instead of silently changing the reference.
    QCOMPARE(characters, 17048);

    // Each code unit from 0x80 to 0xFFFF is encoded alone, and byteLength must match the length of
    // glibc's bytes.
    for (int unit = 0x80; unit <= 0xFFFF; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue; // lone surrogates: see unencodableBecomesQuestionMark
        const QString text{QChar(char16_t(unit))};
        QByteArray bytes;
        const char16_t in = char16_t(unit);
        // When iconv cannot convert the character, the expected output is the single '?' that
        // Cp949 writes for it.
        if (!convert("CP949", "UTF-16LE", QByteArrayView(reinterpret_cast<const char*>(&in), 2),
                     &bytes))
            bytes = "?";
        if (Cp949::encode(text) != bytes || Cp949::byteLength(text) != bytes.size())
            QFAIL(qPrintable(QStringLiteral("U+%1 encodes to %2, glibc gives %3")
                                 .arg(QString::number(unit, 16),
                                      QString::fromLatin1(Cp949::encode(text).toHex()),
                                      QString::fromLatin1(bytes.toHex()))));
    }
}

QTEST_APPLESS_MAIN(TestCp949)
#include "tst_cp949.moc"
