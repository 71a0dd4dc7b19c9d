/*
 * Checks RtfWriter against RtfReader and against exact output bytes. buildDocument puts every
 * attribute the editor keeps into a QTextDocument. roundTrip writes it, reads it back, and
 * compares the two after normalise reduces each block to its alignment, runs and paragraph-mark
 * format. Other tests pin the bytes written for single characters, the header and tables, and the
 * charset chosen per font, and check that the external unrtf tool recovers the same plain text.
 */
#include "core/cp949.h"
#include "editor/rtfdocument.h"
#include "editor/rtfreader.h"
#include "editor/rtfwriter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace RtfDocument;

namespace {

// A character CP949 cannot hold, to exercise the \uN fallback.
const QString NotInCp949 = QStringLiteral("ơ");

// Field order is text, font, points, three style flags, colour; formatOf ignores text, so callers
// pass {} for it.
struct Piece
{
    QString text;
    QString font;
    double points;
    bool bold, italic, underline;
    QColor colour; // invalid: automatic
};

QTextCharFormat formatOf(const Piece& piece)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{piece.font});
    f.setFontPointSize(piece.points);
    f.setFontWeight(piece.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(piece.italic);
    f.setFontUnderline(piece.underline);
    // Only a valid colour sets a foreground, so an automatic piece leaves the property unset
    // instead of storing an invalid colour.
    if (piece.colour.isValid())
        f.setForeground(piece.colour);
    return f;
}

// Every attribute the editor keeps: fonts with Korean and Latin names, sizes, the three styles
// alone and together, colours and the automatic colour, all four alignments, an empty line
// with its own size, line breaks, tabs, RTF's special characters and a non-CP949 character.
void buildDocument(QTextDocument& document)
{
    QTextCursor c(&document);
    const QColor lime(0, 255, 0), red(255, 0, 0), yellow(255, 255, 0);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centre);
    c.insertText(QStringLiteral("안전제일"),
                 formatOf({{}, QStringLiteral("굴림체"), 10, true, false, false, lime}));
    c.insertText(QStringLiteral(" 2026"),
                 formatOf({{}, QStringLiteral("굴림"), 12, false, true, false, red}));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    // The new block gets no text, so its block character format at 14 points is the only size the
    // empty line carries, and normalise compares it as the mark.
    c.insertBlock(right, formatOf({{}, QStringLiteral("굴림체"), 14, false, false, false, {}}));
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    c.insertBlock(left);
    // One run mixes a line separator, the brace and backslash that RTF must escape, and the
    // character outside CP949.
    c.insertText(QStringLiteral("무재해\u2028{중}\\") + NotInCp949,
                 formatOf({{}, QStringLiteral("DejaVu Sans"), 9, false, false, true, yellow}));
    c.insertText(QStringLiteral("\t끝"),
                 formatOf({{}, QStringLiteral("굴림체"), 20, true, true, true, {}}));
    QTextBlockFormat justify;
    justify.setAlignment(Qt::AlignJustify);
    c.insertBlock(justify);
    c.insertText(QStringLiteral("a b"),
                 formatOf({{}, QStringLiteral("굴림"), 8, false, false, false, lime}));
}

struct Normalised
{
    Alignment alignment;
    QList<Run> runs;
    CharFormat mark;
    // Runs are compared by text and format; the mark format only counts for a paragraph with no
    // runs.
    bool operator==(const Normalised& o) const
    {
        if (alignment != o.alignment || runs.size() != o.runs.size())
            return false;
        for (qsizetype i = 0; i < runs.size(); ++i)
            if (runs[i].text != o.runs[i].text || !(runs[i].format == o.runs[i].format))
                return false;
        return runs.isEmpty() ? mark == o.mark : true;
    }
};

QList<Normalised> normalise(const QTextDocument& document)
{
    QList<Normalised> out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        // Both documents pass through fromQtAlignment and fromCharFormat with their default font,
        // so only what the RTF model can hold is compared.
        Normalised n{fromQtAlignment(b.blockFormat().alignment()),
                     {},
                     fromCharFormat(b.charFormat(), document.defaultFont())};
        for (auto it = b.begin(); !it.atEnd(); ++it)
            n.runs.append({it.fragment().text(),
                           fromCharFormat(it.fragment().charFormat(), document.defaultFont())});
        out.append(n);
    }
    return out;
}

QString describe(const QList<Normalised>& paragraphs)
{
    QStringList lines;
    for (const Normalised& n : paragraphs) {
        // Each paragraph becomes one line: the alignment number, each run as text, font, half
        // points, the three style flags and colour, then the mark size, for roundTrip's failure
        // message.
        QString line = QString::number(int(n.alignment)) + u':';
        for (const Run& r : n.runs)
            line += QStringLiteral("[%1 %2 %3 %4%5%6 %7]")
                        .arg(r.text, r.format.fontName, QString::number(r.format.halfPoints),
                             QString::number(r.format.bold), QString::number(r.format.italic),
                             QString::number(r.format.underline),
                             r.format.colour.isValid() ? r.format.colour.name()
                                                       : QStringLiteral("auto"));
        line += QStringLiteral(" mark %1").arg(n.mark.halfPoints);
        lines << line;
    }
    return lines.join(u'\n');
}

// The text of unrtf's HTML output: tags dropped, <br> as line breaks, character references
// decoded. unrtf's plain text output cannot show Korean; its HTML output can.
QString htmlText(QString html)
{
    // Text before <body> is dropped; 6 is the length of "<body>".
    const qsizetype body = html.indexOf(QStringLiteral("<body>"));
    if (body >= 0)
        html = html.mid(body + 6);
    // Source newlines are removed before <br> becomes one, so only <br> marks a line end.
    html.remove(u'\n');
    html.replace(QRegularExpression(QStringLiteral("<br>")), QStringLiteral("\n"));
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    QString out;
    // Matches decimal references and lowercase named ones; a decimal reference becomes its code
    // point, for example &#44032; gives 가.
    static const QRegularExpression entity(QStringLiteral("&(#(\\d+)|[a-z]+);"));
    qsizetype last = 0;
    for (auto it = entity.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out += html.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        if (!m.captured(2).isEmpty()) {
            const char32_t code = m.captured(2).toUInt();
            out += QString::fromUcs4(&code, 1);
        } else {
            static const QHash<QString, QString> named = {
                {QStringLiteral("amp"), QStringLiteral("&")},
                {QStringLiteral("lt"), QStringLiteral("<")},
                {QStringLiteral("gt"), QStringLiteral(">")},
                {QStringLiteral("quot"), QStringLiteral("\"")},
                {QStringLiteral("nbsp"), QStringLiteral("\u00a0")}};
            // An unknown name is kept as written, ampersand and semicolon included.
            out += named.value(m.captured(1), m.captured(0));
        }
    }
    return out + html.mid(last);
}

} // namespace

class TstRtfWriter : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void escapes_data();
    void escapes();
    void richEditHeader();
    void unrtfReadsTheText();
    void eachFontHasItsCharset();
    void charsetReadIsKept();
};

void TstRtfWriter::roundTrip()
{
    QTextDocument original;
    buildDocument(original);
    const QByteArray rtf = RtfWriter::write(original);
    QTextDocument again;
    const QString error = RtfReader::read(rtf, &again);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QList<Normalised> a = normalise(original), b = normalise(again);
    // On failure the message shows both descriptions and the written RTF.
    QVERIFY2(a == b, qPrintable(QStringLiteral("written:\n%1\nread:\n%2\nRTF:\n%3")
                                    .arg(describe(a), describe(b), QString::fromLatin1(rtf))));
    // Writing what was read gives the same bytes: nothing drifts on each save.
    QCOMPARE(RtfWriter::write(again), rtf);
}

void TstRtfWriter::escapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("ascii") << "Hi 1" << QByteArray("Hi 1");
    QTest::newRow("rtf specials") << "{a}\\" << QByteArray("\\{a\\}\\\\");
    // Korean text is written as CP949 byte pairs in \' escapes.
    QTest::newRow("korean") << "가나" << QByteArray("\\'b0\\'a1\\'b3\\'aa");
    QTest::newRow("symbol from picker") << "①" << QByteArray("\\'a8\\'e7");
    QTest::newRow("not in cp949") << NotInCp949 << QByteArray("\\u417?");
    QTest::newRow("fullwidth") << QStringLiteral("\uFF5E") << QByteArray("\\'a2\\'a6");
    QTest::newRow("surrogates") << QStringLiteral("\U0001F600")
                                << QByteArray("\\u-10179?\\u-8704?");
    // \tab and \line take a trailing space to end the control word, and a no-break space becomes
    // \~.
    QTest::newRow("tab, line, nbsp")
        << QStringLiteral("a\tb\u2028c\u00a0") << QByteArray("a\\tab b\\line c\\~");
    QTest::newRow("control characters dropped") << QStringLiteral("a\u0001b") << QByteArray("ab");
}

void TstRtfWriter::escapes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, rtf);
    QCOMPARE(RtfWriter::escape(text), rtf);
}

void TstRtfWriter::richEditHeader()
{
    QTextDocument document;
    QTextCursor(&document).insertText(
        QStringLiteral("가"),
        formatOf({{}, QStringLiteral("굴림체"), 10, true, false, false, QColor(0, 255, 0)}));
    const QByteArray rtf = RtfWriter::write(document);
    // The header declares code page 949 and font 0 as the default; the font table writes the
    // Korean face's name as CP949 escapes with charset 129.
    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg949\\deff0"), rtf.constData());
    QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset129 \\'b1\\'bc\\'b8\\'b2\\'c3\\'bc;}}"));
    // The colour table starts with an empty automatic entry, so the first real colour is \cf1.
    QVERIFY(rtf.contains("{\\colortbl ;\\red0\\green255\\blue0;}"));
    // Each paragraph opens with \pard and its alignment, then every character property is spelt
    // out, off states included; 10 points is written as \fs20.
    QVERIFY(rtf.contains("\\pard\\ql\\f0\\fs20\\b\\i0\\ulnone\\cf1 \\'b0\\'a1\\par"));
    QVERIFY(rtf.endsWith("}\r\n"));
}

void TstRtfWriter::unrtfReadsTheText()
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty())
        QSKIP("unrtf is not installed (script/bootstrap installs it)");
    QTextDocument document;
    buildDocument(document);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(RtfWriter::write(document));
    file.close();

    QProcess process;
    process.start(unrtf, {QStringLiteral("--html"), path});
    // Waits at most 30 seconds for unrtf to finish.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString text = htmlText(QString::fromUtf8(process.readAllStandardOutput()));
    // unrtf pads a tab with no-break spaces to its next tab stop; every paragraph and line
    // ends with a line break.
    QString expected = document.toPlainText() + u'\n';
    // The expected text gains the final line break and loses its tabs, while unrtf's text loses
    // its padding no-break spaces, so neither depends on tab stops.
    expected.remove(u'\t');
    QString got = text;
    got.remove(QChar(0x00A0));
    QCOMPARE(got, expected);
}

// A Latin face is labelled Latin (so that Windows keeps it), a Korean one Korean, and the text
// of each is written in its own code page.
void TstRtfWriter::eachFontHasItsCharset()
{
    QTextDocument document;
    QTextCursor c(&document);
    c.insertText(QStringLiteral("가"),
                 formatOf({{}, QStringLiteral("굴림체"), 10, true, false, false, {}}));
    c.insertText(QStringLiteral("caf\u00e9 \u201cq\u201d \u20ac 가"),
                 formatOf({{}, QStringLiteral("Arial"), 10, true, false, false, {}}));
    c.insertText(QStringLiteral("나"),
                 formatOf({{}, QStringLiteral("NanumGothic"), 10, true, false, false, {}}));
    const QByteArray rtf = RtfWriter::write(document);
    // Fonts are numbered in order of first use, each labelled with its own charset.
    QVERIFY2(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset129 \\'b1\\'bc\\'b8\\'b2\\'c3\\'bc;}"
                          "{\\f1\\fnil\\fcharset0 Arial;}{\\f2\\fnil\\fcharset129 NanumGothic;}}"),
             rtf.constData());
    QVERIFY2(rtf.contains("\\f1 caf\\'e9 \\'93q\\'94 \\'80 \\u-21504?\\f2 \\'b3\\'aa"),
             rtf.constData());
    QTextDocument again;
    QVERIFY(RtfReader::read(rtf, &again).isEmpty());
    QCOMPARE(again.toPlainText(), document.toPlainText());
}

// The charset a file gave a face is written again; a face chosen afterwards gets its own.
void TstRtfWriter::charsetReadIsKept()
{
    QTextDocument document;
    // The Korean charset given to Arial and the Latin one given to Tahoma come from the file;
    // \fswiss is written back as \fnil.
    QVERIFY(RtfReader::read("{\\rtf1\\ansi\\ansicpg949{\\fonttbl{\\f0\\fnil\\fcharset129 Arial;}"
                            "{\\f1\\fswiss\\fcharset0 Tahoma;}}\\f0 \\'b0\\'a1\\f1 b\\par}",
                            &document)
                .isEmpty());
    QByteArray rtf = RtfWriter::write(document);
    QVERIFY2(rtf.contains("{\\f0\\fnil\\fcharset129 Arial;}{\\f1\\fnil\\fcharset0 Tahoma;}"),
             rtf.constData());
    // The first run spells out every property, defaults included (24 half points, \cf0); the
    // second changes only the font.
    QVERIFY2(rtf.contains("\\f0\\fs24\\b0\\i0\\ulnone\\cf0 \\'b0\\'a1\\f1 b"), rtf.constData());

    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextCharFormat face;
    face.setFontFamilies(QStringList{QStringLiteral("Courier New")});
    all.mergeCharFormat(face);
    rtf = RtfWriter::write(document);
    QVERIFY2(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}}"), rtf.constData());
    QVERIFY2(rtf.contains("\\u-21504?b"), rtf.constData());
}

QTEST_MAIN(TstRtfWriter)
#include "tst_rtfwriter.moc"
