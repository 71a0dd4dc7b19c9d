/*
 * Drives RtfReader::parse on hand-written RTF snippets and on fixture files. It checks the text
 * extracted, the character format and paragraph alignment at chosen characters, and which inputs
 * are refused. flatText and probe lay the parsed paragraphs out as one string with '|' between
 * paragraphs, so a table row can give both the expected text and the index of the character to
 * inspect. Further tests fill a QTextDocument through RtfReader::read and RtfReader::fill, check
 * that a refused input leaves the document alone, and hold paragraphs and line breaks together to
 * RtfReader::MaxParagraphs.
 */
#include "editor/rtfreader.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace RtfDocument;

namespace {

// The paragraphs' text joined with '|'.
QString flatText(const QList<Paragraph>& paragraphs)
{
    QStringList lines;
    for (const Paragraph& p : paragraphs) {
        QString line;
        for (const Run& run : p.runs)
            line += run.text;
        // An empty paragraph still adds an entry, so a trailing empty paragraph shows as "a|" and
        // an empty middle one as "||".
        lines << line;
    }
    return lines.join(u'|');
}

// The format and paragraph alignment of the character at index of flatText.
struct Probe
{
    CharFormat format;
    Alignment alignment = Alignment::Left;
};

// Walks the runs in the same order as flatText, subtracting each run's length from index; each
// paragraph separator takes one index, and landing on it or past the end gives nullopt. For
// "a|b|c" and index 4: 'a' leaves 3, the separator 2, 'b' 1, the next separator 0, which falls
// inside "c", so the third paragraph's format and alignment come back.
std::optional<Probe> probe(const QList<Paragraph>& paragraphs, qsizetype index)
{
    for (const Paragraph& p : paragraphs) {
        for (const Run& run : p.runs) {
            if (index < run.text.size())
                return Probe{run.format, p.alignment};
            index -= run.text.size();
        }
        if (index == 0)
            return std::nullopt; // the '|'
        --index;
    }
    return std::nullopt;
}

QByteArray readData(const QString& name)
{
    QFile file(QStringLiteral(SORVAK_TEST_DATA "/") + name);
    // qFatal ends the whole test run, not just the current test, when a fixture file cannot be
    // opened.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return file.readAll();
}

} // namespace

class TstRtfReader : public QObject
{
    Q_OBJECT
private slots:
    void snippets_data();
    void snippets();
    void richEditFixture();
    void fillsDocument();
    void refusedLeavesDocument();
    void malformedFiles_data();
    void malformedFiles();
    void lineBreaksCountAgainstTheCap_data();
    void lineBreaksCountAgainstTheCap();
};

void TstRtfReader::snippets_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at"); // the character whose format is checked; -1 none
    // An empty name is expected where no font table entry is selected.
    QTest::addColumn<QString>("font");
    // Half points as in \fs; rows without \fs expect 24.
    QTest::addColumn<int>("halfPoints");
    QTest::addColumn<QString>("style");  // "b", "i", "u" letters set
    QTest::addColumn<QString>("colour"); // name, or "" for automatic
    QTest::addColumn<int>("alignment");

    const int L = int(Alignment::Left), C = int(Alignment::Centre), R = int(Alignment::Right);
    // f0 is a Latin font with charset 0; f1 has charset 129 and a name written as hex byte
    // escapes, which the rows below expect to read as 굴림체.
    const QByteArray fonts = "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset129 "
                             "\\'b1\\'bc\\'b8\\'b2\\'c3\\'bc;}}";
    // The table starts with an empty entry, so \cf0 means automatic, \cf1 red and \cf2 green.
    const QByteArray colours = "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}";

    // Text with no control words gets an empty font name, 24 half points, no styles, the automatic
    // colour and left alignment.
    QTest::newRow("plain") << QByteArray("{\\rtf1 Hello}") << "Hello" << 0 << "" << 24 << ""
                           << "" << L;
    QTest::newRow("bold on and off")
        << QByteArray("{\\rtf1 a\\b b\\b0 c}") << "abc" << 1 << "" << 24 << "b"
        << "" << L;
    QTest::newRow("bold off") << QByteArray("{\\rtf1 a\\b b\\b0 c}") << "abc" << 2 << "" << 24 << ""
                              << "" << L;
    QTest::newRow("italic, underline")
        << QByteArray("{\\rtf1\\i\\ul x\\ulnone y}") << "xy" << 0 << "" << 24 << "iu"
        << "" << L;
    QTest::newRow("ulnone") << QByteArray("{\\rtf1\\i\\ul x\\ulnone y}") << "xy" << 1 << "" << 24
                            << "i"
                            << "" << L;
    QTest::newRow("ul0") << QByteArray("{\\rtf1\\ul x\\ul0 y}") << "xy" << 1 << "" << 24 << ""
                         << "" << L;
    QTest::newRow("size") << QByteArray("{\\rtf1\\fs40 x}") << "x" << 0 << "" << 40 << ""
                          << "" << L;
    QTest::newRow("colour") << QByteArray("{\\rtf1" + colours + "\\cf1 r\\cf2 g\\cf0 a}") << "rga"
                            << 1 << "" << 24 << ""
                            << "#00ff00" << L;
    QTest::newRow("colour auto") << QByteArray("{\\rtf1" + colours + "\\cf1 r\\cf2 g\\cf0 a}")
                                 << "rga" << 2 << "" << 24 << ""
                                 << "" << L;
    // An index past the colour table falls back to the automatic colour instead of failing the
    // parse.
    QTest::newRow("colour out of table")
        << QByteArray("{\\rtf1" + colours + "\\cf9 x}") << "x" << 0 << "" << 24 << ""
        << "" << L;
    QTest::newRow("font with Korean name")
        << QByteArray("{\\rtf1\\ansi\\ansicpg949" + fonts + "\\f1 x\\f0 y}") << "xy" << 0
        << "굴림체" << 24 << ""
        << "" << L;
    // \deff1 makes f1 apply before any \f appears, and its name still decodes without \ansicpg949,
    // because charset 129 picks the code page for it.
    QTest::newRow("default font") << QByteArray("{\\rtf1\\deff1" + fonts + "x}") << "x" << 0
                                  << "굴림체" << 24 << ""
                                  << "" << L;
    // \plain resets bold, italic, size and colour to the defaults in one step.
    QTest::newRow("plain resets") << QByteArray("{\\rtf1" + colours + "\\b\\i\\fs40\\cf1\\plain x}")
                                  << "x" << 0 << "" << 24 << ""
                                  << "" << L;
    // \par ends a paragraph and \pard returns to left alignment; these three rows probe indexes 0,
    // 2 and 4, one character in each paragraph.
    QTest::newRow("centred") << QByteArray("{\\rtf1\\qc a\\par\\pard b\\par\\qr c}") << "a|b|c" << 0
                             << "" << 24 << ""
                             << "" << C;
    QTest::newRow("pard resets") << QByteArray("{\\rtf1\\qc a\\par\\pard b\\par\\qr c}") << "a|b|c"
                                 << 2 << "" << 24 << ""
                                 << "" << L;
    QTest::newRow("right") << QByteArray("{\\rtf1\\qc a\\par\\pard b\\par\\qr c}") << "a|b|c" << 4
                           << "" << 24 << ""
                           << "" << R;
    QTest::newRow("ql") << QByteArray("{\\rtf1\\qr\\ql a}") << "a" << 0 << "" << 24 << ""
                        << "" << L;
    // \line stays inside the paragraph as U+2028 and \tab becomes a tab character; an at of -1
    // checks only the text.
    QTest::newRow("line and tab") << QByteArray("{\\rtf1 a\\line b\\tab c}")
                                  << QStringLiteral("a\u2028b\tc") << -1 << "" << 0 << ""
                                  << "" << L;
    // A closing \par followed only by a line ending opens no empty paragraph, but a second \par
    // keeps one, giving "a|".
    QTest::newRow("trailing par") << QByteArray("{\\rtf1 a\\par\r\n}") << "a" << -1 << "" << 0 << ""
                                  << "" << L;
    QTest::newRow("empty last paragraph")
        << QByteArray("{\\rtf1 a\\par\\par}") << "a|" << -1 << "" << 0 << ""
        << "" << L;
    // A backslash followed directly by a newline is read as a paragraph break.
    QTest::newRow("backslash newline is par")
        << QByteArray("{\\rtf1 a\\\nb}") << "a|b" << -1 << "" << 0 << ""
        << "" << L;
    // \~ is read as a no-break space.
    QTest::newRow("escaped symbols") << QByteArray("{\\rtf1 \\{\\}\\\\\\~}")
                                     << QStringLiteral("{}\\\u00a0") << -1 << "" << 0 << ""
                                     << "" << L;
    // Under \ansicpg949 each pair of \' escapes forms one character, so four escapes give two.
    QTest::newRow("cp949 escapes") << QByteArray("{\\rtf1\\ansi\\ansicpg949 \\'b0\\'a1\\'b3\\'aa}")
                                   << "가나" << -1 << "" << 0 << ""
                                   << "" << L;
    // A lead byte in one group and its trail byte in the next still join into one character, and
    // that character takes the format in force at the trail byte: no bold, though the lead byte
    // sat in a \b group.
    QTest::newRow("cp949 split across groups")
        << QByteArray("{\\rtf1\\ansi\\ansicpg949 {\\b \\'b0}{\\'a1}}") << "가" << 0 << "" << 24
        << ""
        << "" << L;
    // A trail byte may arrive as plain text: the escaped lead byte and the literal 'c' form one
    // character.
    QTest::newRow("cp949 raw trail byte")
        << QByteArray("{\\rtf1\\ansi\\ansicpg949 \\'8cc}") << "똠" << -1 << "" << 0 << ""
        << "" << L;
    // A lead byte with no valid trail becomes U+FFFD, and the following space stays as text
    // because \' takes exactly two hex digits.
    QTest::newRow("cp949 lone lead") << QByteArray("{\\rtf1\\ansi\\ansicpg949 \\'b0 x}")
                                     << QStringLiteral("\ufffd x") << -1 << "" << 0 << ""
                                     << "" << L;
    QTest::newRow("charset 129 without ansicpg")
        << QByteArray("{\\rtf1\\ansi" + fonts + "\\f1 \\'b0\\'a1}") << "가" << -1 << "" << 0 << ""
        << "" << L;
    // A charset 0 font reads its bytes as Latin even when the document declares \ansicpg949.
    QTest::newRow("charset 0 is Latin")
        << QByteArray("{\\rtf1\\ansi\\ansicpg949" + fonts + "\\f0 caf\\'e9}")
        << QStringLiteral("café") << -1 << "" << 0 << ""
        << "" << L;
    QTest::newRow("u with skip") << QByteArray("{\\rtf1\\uc1\\u44032?x}") << "가x" << -1 << "" << 0
                                 << ""
                                 << "" << L;
    QTest::newRow("u without skip")
        << QByteArray("{\\rtf1\\uc0\\u44032 x}") << "가x" << -1 << "" << 0 << ""
        << "" << L;
    QTest::newRow("u skips escapes")
        << QByteArray("{\\rtf1\\uc2\\u44032\\'b0\\'a1x}") << "가x" << -1 << "" << 0 << ""
        << "" << L;
    QTest::newRow("uc is scoped") << QByteArray("{\\rtf1{\\uc2 a}\\u44032?b}") << "a가b" << -1 << ""
                                  << 0 << ""
                                  << "" << L;
    QTest::newRow("u negative surrogates") << QByteArray("{\\rtf1\\u-10179?\\u-8704?}")
                                           << QStringLiteral("\U0001F600") << -1 << "" << 0 << ""
                                           << "" << L;
    // Groups starting with \* are skipped whole, text included, whatever the destination word.
    QTest::newRow("starred destination")
        << QByteArray("{\\rtf1 a{\\*\\foo hidden}b}") << "ab" << -1 << "" << 0 << ""
        << "" << L;
    QTest::newRow("starred generator")
        << QByteArray("{\\rtf1 a{\\*\\generator Riched20 10.0;}b}") << "ab" << -1 << "" << 0 << ""
        << "" << L;
    // info, stylesheet and pict groups are dropped even without \*.
    QTest::newRow("known destinations") << QByteArray("{\\rtf1{\\info{\\title t}}{\\stylesheet"
                                                      "{\\s0 Normal;}}a{\\pict 0102}b}")
                                        << "ab" << -1 << "" << 0 << ""
                                        << "" << L;
    // Unknown control words, with or without a parameter, are ignored and the text around them
    // kept.
    QTest::newRow("unknown word ignored")
        << QByteArray("{\\rtf1 a\\foo42 b\\lang1042 c}") << "abc" << -1 << "" << 0 << ""
        << "" << L;
    // After {\i c} closes, 'd' at index 3 is bold only; after the outer group closes, 'e' at index
    // 4 is plain again.
    QTest::newRow("nested groups restore")
        << QByteArray("{\\rtf1 a{\\b b{\\i c}d}e}") << "abcde" << 3 << "" << 24 << "b"
        << "" << L;
    QTest::newRow("group end restores")
        << QByteArray("{\\rtf1 a{\\b b{\\i c}d}e}") << "abcde" << 4 << "" << 24 << ""
        << "" << L;
    QTest::newRow("emdash and quotes")
        << QByteArray("{\\rtf1 \\emdash\\lquote x\\rquote}")
        << QStringLiteral("\u2014\u2018x\u2019") << -1 << "" << 0 << ""
        << "" << L;
    QTest::newRow("control characters dropped")
        << QByteArray("{\\rtf1 a\\'0a\\'00\\u8233?\\u13?b\\'09c}") << QStringLiteral("ab\tc") << -1
        << "" << 0 << ""
        << "" << L;
    // Bytes 80 to 9F in a Latin font are read through code page 1252 rather than dropped.
    QTest::newRow("code page 1252 in a Latin font")
        << QByteArray("{\\rtf1\\ansi\\ansicpg949" + fonts +
                      "\\f0 \\'93Hi\\'94 \\'85 \\'80\\'96\\'97\\'91\\'92\\'99\\'9f\\'a9}")
        << QStringLiteral("\u201cHi\u201d \u2026 \u20ac\u2013\u2014\u2018\u2019\u2122\u0178\u00a9")
        << -1 << "" << 0 << ""
        << "" << L;
    // With no \ansicpg and no font, 1252 applies as well; the bytes it leaves undefined are
    // dropped, so "a" and "b" join as "ab".
    QTest::newRow("code page 1252 by default")
        << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'80 a\\'81\\'8d\\'8f\\'90\\'9db}")
        << QStringLiteral("café € ab") << -1 << "" << 0 << ""
        << "" << L;
    // Font names in the table are decoded through 1252 too.
    QTest::newRow("code page 1252 font name")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Caf\\'e9\\'99;}}\\f0 x}") << "x" << 0
        << QStringLiteral("Café\u2122") << 24 << ""
        << "" << L;
    QTest::newRow("frame marks stripped")
        << QByteArray("{\\rtf1 a\\u-560?b\\u-559?c\\u-2?d\\u65535?e}") << "abcde" << -1 << "" << 0
        << ""
        << "" << L;
    // \bin3 skips the three raw bytes after its delimiting space, so the braces among them neither
    // open nor close groups.
    QTest::newRow("bin skipped") << QByteArray("{\\rtf1 a\\bin3 {}}b}") << "ab" << -1 << "" << 0
                                 << ""
                                 << "" << L;
}

void TstRtfReader::snippets()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, at);
    const RtfReader::Result result = RtfReader::parse(rtf);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(flatText(result.paragraphs), text);
    // Rows with an at of -1 stop here, so their format columns are never fetched or checked.
    if (at < 0)
        return;
    QFETCH(QString, font);
    QFETCH(int, halfPoints);
    QFETCH(QString, style);
    QFETCH(QString, colour);
    QFETCH(int, alignment);
    const auto p = probe(result.paragraphs, at);
    // probe gives nullopt for a separator or an index past the end, so a row pointing at '|' fails
    // here.
    QVERIFY(p);
    QCOMPARE(p->format.fontName, font);
    QCOMPARE(p->format.halfPoints, halfPoints);
    QCOMPARE(p->format.bold, style.contains(u'b'));
    QCOMPARE(p->format.italic, style.contains(u'i'));
    QCOMPARE(p->format.underline, style.contains(u'u'));
    // An invalid colour is compared as an empty string, matching the "" used for automatic.
    QCOMPARE(p->format.colour.isValid() ? p->format.colour.name() : QString(), colour);
    QCOMPARE(int(p->alignment), alignment);
}

void TstRtfReader::richEditFixture()
{
    const RtfReader::Result result = RtfReader::parse(readData(QStringLiteral("richedit.rtf")));
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(flatText(result.paragraphs), QStringLiteral("안전제일||무재해 100일"));
    const QList<Paragraph>& p = result.paragraphs;
    QCOMPARE(p.size(), 3);
    QCOMPARE(p[0].alignment, Alignment::Centre);
    QCOMPARE(p[0].runs.size(), 1);
    const CharFormat first = p[0].runs[0].format;
    QCOMPARE(first.fontName, QStringLiteral("굴림체"));
    // 20 half points is 10 points, which fillsDocument sees after filling.
    QCOMPARE(first.halfPoints, 20);
    QVERIFY(first.bold && !first.italic && !first.underline);
    QCOMPARE(first.colour, QColor(0, 255, 0));
    // The empty line keeps the size of its paragraph mark.
    QCOMPARE(p[1].markFormat.halfPoints, 28);
    QCOMPARE(p[2].alignment, Alignment::Right);
    // Runs split wherever the format changes: the last paragraph has three, the middle one in
    // Arial.
    QCOMPARE(p[2].runs.size(), 3);
    QCOMPARE(p[2].runs[0].text, QStringLiteral("무재해 "));
    QCOMPARE(p[2].runs[0].format.colour, QColor(255, 0, 0));
    QVERIFY(p[2].runs[0].format.italic && p[2].runs[0].format.underline);
    QVERIFY(!p[2].runs[0].format.bold);
    QCOMPARE(p[2].runs[1].text, QStringLiteral("100"));
    QCOMPARE(p[2].runs[1].format.fontName, QStringLiteral("Arial"));
    QVERIFY(!p[2].runs[1].format.italic && !p[2].runs[1].format.underline);
    QCOMPARE(p[2].runs[2].format.fontName, QStringLiteral("굴림체"));
}

void TstRtfReader::fillsDocument()
{
    QTextDocument document;
    // An empty return means success; half points become point sizes (20 to 10.0), and Centre and
    // Right become Qt::AlignHCenter and Qt::AlignRight.
    QVERIFY(RtfReader::read(readData(QStringLiteral("richedit.rtf")), &document).isEmpty());
    QCOMPARE(document.blockCount(), 3);
    QCOMPARE(document.toPlainText(), QStringLiteral("안전제일\n\n무재해 100일"));
    const QTextBlock first = document.begin();
    QCOMPARE(first.blockFormat().alignment(), Qt::AlignHCenter);
    const QTextCharFormat format = first.begin().fragment().charFormat();
    QCOMPARE(format.fontFamilies().toStringList(), QStringList{QStringLiteral("굴림체")});
    QCOMPARE(format.fontPointSize(), 10.0);
    QCOMPARE(format.fontWeight(), int(QFont::Bold));
    QCOMPARE(format.foreground().color(), QColor(0, 255, 0));
    // The empty middle block's own character format carries the paragraph mark's 28 half points as
    // 14 points.
    QCOMPARE(first.next().charFormat().fontPointSize(), 14.0);
    QCOMPARE(document.lastBlock().blockFormat().alignment(), Qt::AlignRight);
}

void TstRtfReader::refusedLeavesDocument()
{
    QTextDocument document(QStringLiteral("keep me"));
    // Input without an RTF header is refused with a message, and the document keeps its text.
    const QString error = RtfReader::read("plain text, not RTF", &document);
    QVERIFY(!error.isEmpty());
    QCOMPARE(document.toPlainText(), QStringLiteral("keep me"));
}

void TstRtfReader::malformedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("text"); // what is read when not refused

    // Truncated and unbalanced input is still read, keeping what came before the damage; deep
    // nesting, non-RTF data and too many paragraphs are refused.
    QTest::newRow("truncated") << "truncated.rtf" << false << "안전제";
    QTest::newRow("unbalanced braces") << "unbalanced.rtf" << false << "ab|c";
    QTest::newRow("deep nesting") << "deep.rtf" << true << "";
    QTest::newRow("huge parameters") << "hugeparams.rtf" << false << "xyz";
    QTest::newRow("not rtf") << "notrtf.rtf" << true << "";
    QTest::newRow("too many paragraphs") << "manyparagraphs.rtf" << true << "";
    QTest::newRow("braces in binary data") << "binbraces.rtf" << false << "ac";
    // With an empty expected text only ok() is checked, since any string starts with an empty one.
    QTest::newRow("binary junk") << "junk.rtf" << false << "";
}

void TstRtfReader::malformedFiles()
{
    QFETCH(QString, file);
    QFETCH(bool, refused);
    QFETCH(QString, text);
    const RtfReader::Result result =
        RtfReader::parse(readData(QStringLiteral("malformed/") + file));
    QCOMPARE(!result.ok(), refused);
    if (!refused)
        QVERIFY2(flatText(result.paragraphs).startsWith(text),
                 qPrintable(flatText(result.paragraphs)));
}

void TstRtfReader::lineBreaksCountAgainstTheCap_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("refused");
    const int cap = RtfReader::MaxParagraphs;
    QTest::newRow("line at the cap") << QByteArray("\\line ") << cap << false;
    QTest::newRow("line past the cap") << QByteArray("\\line ") << cap + 1 << true;
    QTest::newRow("u8232 past the cap") << QByteArray("\\u8232?") << cap + 1 << true;
    // Each \par\line adds two lines; the loop runs cap / 2 times, so with an even cap the input is
    // cap + 1 lines long.
    QTest::newRow("par and line past the cap") << QByteArray("\\par\\line ") << cap / 2 + 1 << true;
    // The frame marks add no line, so cap * 2 repetitions still make a single line and are
    // accepted.
    QTest::newRow("frame marks are no lines") << QByteArray("\\u-560?\\u-559?") << cap * 2 << false;
}

// Every line of the document counts, whether a paragraph or a line break inside one.
void TstRtfReader::lineBreaksCountAgainstTheCap()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(int, lines);
    QFETCH(bool, refused);
    QByteArray rtf = "{\\rtf1 ";
    // Builds lines - 1 copies of "x" plus the line end, then a final "x"; for "line at the cap"
    // that is cap - 1 \line words, one paragraph holding cap lines.
    for (int i = 1; i < lines; ++i)
        rtf += 'x' + lineEnd;
    rtf += "x}";
    const RtfReader::Result result = RtfReader::parse(rtf);
    QCOMPARE(!result.ok(), refused);
    if (!refused) {
        QTextDocument document;
        RtfReader::fill(result.paragraphs, &document);
        // After filling, the blocks stay within the cap and the U+2028 separators stay below it,
        // since each block holds at least one line.
        QVERIFY(document.blockCount() <= RtfReader::MaxParagraphs);
        QVERIFY(document.toPlainText().count(QChar::LineSeparator) < RtfReader::MaxParagraphs);
    }
}

QTEST_MAIN(TstRtfReader)
#include "tst_rtfreader.moc"
