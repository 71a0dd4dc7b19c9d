#include "../fifoguard.h"
#include "core/cp949.h"
#include "core/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <unistd.h>

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void readsWithProfileRules();
    void readInteger_data();
    void readInteger();
    void readFloat_data();
    void readFloat();
    void writeFloatReadsBack_data();
    void writeFloatReadsBack();
    void writeKeepsUnknownLinesInPlace();
    void newSectionsAppendInOrderWritten();
    void valueWithLineBreakStaysOnOneLine();
    void keepsUndecodableBytesOfUntouchedLines();
    void linesKeepTheirTextWhenDecodedWhole();
    void eraseKeyAndSection();
    void lookUpsFollowEveryEdit();
    void editsKeepEveryOtherLine();
    void lookUpsInManySections();
    void rewritingOftenKeepsTheDocument();
    void fileRoundTrip();
    void fromFileForUpdateRefusesUnreadableFile();
    void quotedValuesLoseOnePairOfQuotes_data();
    void quotedValuesLoseOnePairOfQuotes();
    void valuesWrittenBackUnchangedKeepTheirBytes();
    void writtenValuesReadBackUnchanged_data();
    void writtenValuesReadBackUnchanged();
    void readsRegularFilesOnly();
    void emptyDocumentAndEmptyValues();
};

void TestIniFile::readsWithProfileRules()
{
    const QByteArray bytes = "; comment = not a key\n"
                             "  [ System ]  \r\n"
                             "  txmode  =  1  \r\n"
                             "TXMODE=2\n"
                             "Name=" +
                             Cp949::encode(u"전광판 1") +
                             "\n"
                             "Empty=\n"
                             "junk line without equals\n"
                             "[system]\n"
                             "TxMode=3\n"
                             "Other=x\n"
                             "[Font_1]\n"
                             "Image=a=b.bmp";
    const IniFile ini = IniFile::fromBytes(bytes);
    // Case-insensitive names, blanks ignored, the first section and the first key win.
    QCOMPARE(ini.readString(u"SYSTEM", u"TxMode"), QStringLiteral("1"));
    QCOMPARE(ini.readInteger(u"system", u"TXMODE", -1), 1);
    QCOMPARE(ini.readString(u"SYSTEM", u"Name"), QStringLiteral("전광판 1"));
    QCOMPARE(ini.readString(u"SYSTEM", u"Empty", QStringLiteral("d")), QString());
    QVERIFY(!ini.hasKey(u"SYSTEM", u"Other")); // only in the second, shadowed section
    QCOMPARE(ini.readString(u"SYSTEM", u"Other", QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(ini.readString(u"Font_1", u"Image"), QStringLiteral("a=b.bmp"));
    QCOMPARE(ini.readString(u"Nope", u"Image", QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY(!ini.hasKey(u"SYSTEM", u"; comment"));
    QCOMPARE(ini.sectionNames(), QStringList({QStringLiteral("System"), QStringLiteral("Font_1")}));
    QCOMPARE(ini.keyNames(u"system"), QStringList({QStringLiteral("txmode"), QStringLiteral("Name"),
                                                   QStringLiteral("Empty")}));
}

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << QStringLiteral("3001") << 3001;
    QTest::newRow("negative") << QStringLiteral("-9999") << -9999;
    QTest::newRow("plus") << QStringLiteral("+7") << 7;
    QTest::newRow("hex") << QStringLiteral("0x1F") << 31;
    QTest::newRow("int max") << QStringLiteral("2147483647") << 2147483647;
    QTest::newRow("int min") << QStringLiteral("-2147483648") << std::numeric_limits<int>::min();
    QTest::newRow("too big") << QStringLiteral("2147483648") << -1;
    QTest::newRow("trailing text") << QStringLiteral("12abc") << -1;
    QTest::newRow("real") << QStringLiteral("1.5") << -1;
    QTest::newRow("blank inside") << QStringLiteral("1 2") << -1;
    QTest::newRow("two signs") << QStringLiteral("--1") << -1;
    QTest::newRow("bare hex prefix") << QStringLiteral("0x") << -1;
    QTest::newRow("hex digits without prefix") << QStringLiteral("1F") << -1;
    QTest::newRow("full-width digits") << QStringLiteral("１２") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestIniFile::readInteger()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    IniFile ini;
    ini.writeString(u"S", u"K", text);
    QCOMPARE(ini.readInteger(u"S", u"K", -1), expected);
}

void TestIniFile::readFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("integer") << QStringLiteral("-10") << -10.0;
    QTest::newRow("point") << QStringLiteral("25.5") << 25.5;
    QTest::newRow("exponent") << QStringLiteral("1e3") << 1000.0;
    QTest::newRow("comma is not a point") << QStringLiteral("25,5") << 7.0;
    QTest::newRow("text") << QStringLiteral("warm") << 7.0;
    QTest::newRow("nan") << QStringLiteral("nan") << 7.0;
    QTest::newRow("inf") << QStringLiteral("inf") << 7.0;
    QTest::newRow("empty") << QString() << 7.0;
}

void TestIniFile::readFloat()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    IniFile ini;
    ini.writeString(u"S", u"K", text);
    QCOMPARE(ini.readFloat(u"S", u"K", 7.0), expected);
}

void TestIniFile::writeFloatReadsBack_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("-10") << -10.0 << QStringLiteral("-10");
    QTest::newRow("40") << 40.0 << QStringLiteral("40");
    QTest::newRow("25.5") << 25.5 << QStringLiteral("25.5");
    QTest::newRow("0.1") << 0.1 << QStringLiteral("0.1");
    QTest::newRow("1/3") << 1.0 / 3.0 << QStringLiteral("0.3333333333333333");
}

void TestIniFile::writeFloatReadsBack()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    IniFile ini;
    ini.writeFloat(u"S", u"K", value);
    QCOMPARE(ini.readString(u"S", u"K"), text);
    const IniFile reread = IniFile::fromBytes(ini.toBytes());
    QCOMPARE(reread.readFloat(u"S", u"K", 0), value);
}

void TestIniFile::writeKeepsUnknownLinesInPlace()
{
    IniFile ini = IniFile::fromBytes("; top comment\n"
                                     "[SYSTEM]\n"
                                     "TxMode=0\n"
                                     "Unknown = keep me \n"
                                     "\n"
                                     "[Sensor_2]\n"
                                     "GetMode=5\n"
                                     "[SYSTEM]\n"
                                     "TxMode=9\n");
    ini.writeInteger(u"system", u"TXMODE", 1); // existing key: changed in place, own spelling
    ini.writeString(u"SYSTEM", u"IP", QStringLiteral("10.0.0.7")); // new: after the last key
    ini.writeString(u"Sch", u"File", QStringLiteral("가.sch"));    // new section at the end
    QCOMPARE(ini.toBytes(), QByteArray("; top comment\r\n"
                                       "[SYSTEM]\r\n"
                                       "TxMode=1\r\n"
                                       "Unknown = keep me \r\n"
                                       "IP=10.0.0.7\r\n"
                                       "\r\n"
                                       "[Sensor_2]\r\n"
                                       "GetMode=5\r\n"
                                       "[SYSTEM]\r\n"
                                       "TxMode=9\r\n"
                                       "[Sch]\r\n"
                                       "File=\xb0\xa1.sch\r\n"));
}

void TestIniFile::newSectionsAppendInOrderWritten()
{
    IniFile ini;
    ini.writeString(u"B", u"2", QStringLiteral("x"));
    ini.writeString(u"A", u"1", QStringLiteral("y"));
    ini.writeString(u"B", u"1", QStringLiteral("z"));
    // No blank line between sections: the Windows profile functions write none.
    QCOMPARE(ini.toBytes(), QByteArray("[B]\r\n2=x\r\n1=z\r\n[A]\r\n1=y\r\n"));
}

void TestIniFile::valueWithLineBreakStaysOnOneLine()
{
    IniFile ini;
    ini.writeString(u"S", u"K", QStringLiteral("a\r\n[X]\nb=c"));
    const IniFile reread = IniFile::fromBytes(ini.toBytes());
    QVERIFY(!reread.hasSection(u"X"));
    QCOMPARE(reread.keyNames(u"S"), QStringList(QStringLiteral("K")));
}

void TestIniFile::keepsUndecodableBytesOfUntouchedLines()
{
    const QByteArray odd = "Odd=\xff\x80\xc9\xa1";
    IniFile ini = IniFile::fromBytes("[S]\n" + odd + "\n");
    ini.writeString(u"S", u"New", QStringLiteral("1"));
    QCOMPARE(ini.toBytes(), "[S]\r\n" + odd + "\r\nNew=1\r\n");
}

// The document is decoded at once; each line's text must still start and end where its
// bytes do, also where a line break cuts a two-byte character after its first byte.
void TestIniFile::linesKeepTheirTextWhenDecodedWhole()
{
    const QByteArray pan = Cp949::encode(u"판");
    const QByteArray bytes =
        "[" + pan + "]\r\na=\xb0\r\nb=" + pan + "\xb0\nc=\xff" + pan + "\r\r\n\xb0\n[S]\nk=" + pan;
    const IniFile ini = IniFile::fromBytes(bytes);
    QCOMPARE(ini.sectionNames(), QStringList({QStringLiteral("판"), QStringLiteral("S")}));
    QCOMPARE(ini.keyNames(u"판"),
             QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(ini.readString(u"판", u"a"), QStringLiteral("\uFFFD"));
    QCOMPARE(ini.readString(u"판", u"b"), QStringLiteral("판\uFFFD"));
    QCOMPARE(ini.readString(u"판", u"c"), QStringLiteral("\uFFFD판"));
    QCOMPARE(ini.readString(u"S", u"k"), QStringLiteral("판"));
    QByteArray crlf = bytes;
    crlf.replace("\r\n", "\n").replace("\n", "\r\n");
    QCOMPARE(ini.toBytes(), crlf + "\r\n");
}

void TestIniFile::eraseKeyAndSection()
{
    IniFile ini = IniFile::fromBytes("[A]\nk=1\nj=2\n[B]\nk=3\n[C]\nk=4\n");
    ini.eraseKey(u"a", u"K");
    ini.eraseSection(u"b");
    ini.eraseKey(u"Missing", u"k"); // nothing to do, no harm
    QCOMPARE(ini.toBytes(), QByteArray("[A]\r\nj=2\r\n[C]\r\nk=4\r\n"));
}

// Sections are found through an index of their lines; every insertion and removal moves lines
// under it. Each step reads back every section, so a stale index shows as a wrong value.
void TestIniFile::lookUpsFollowEveryEdit()
{
    IniFile ini = IniFile::fromBytes("[A]\nk=a\n[B]\nk=b\n[a]\nk=second a\n[C]\nk=c\n");
    const auto values = [&ini] {
        QStringList seen;
        for (const char16_t* section : {u"a", u"B", u"c", u"D"})
            seen << ini.readString(section, u"k", QStringLiteral("-"));
        return seen.join(QLatin1Char(' '));
    };
    QCOMPARE(values(), QStringLiteral("a b c -"));
    ini.writeString(u"A", u"new", QStringLiteral("1")); // inserted: B, a, C move down
    QCOMPARE(values(), QStringLiteral("a b c -"));
    ini.writeString(u"D", u"k", QStringLiteral("d")); // appended
    QCOMPARE(values(), QStringLiteral("a b c d"));
    ini.eraseKey(u"A", u"new");
    ini.eraseSection(u"A"); // the second [a] is now the first
    QCOMPARE(values(), QStringLiteral("second a b c d"));
    ini.eraseSection(u"a");
    ini.writeString(u"C", u"k", QStringLiteral("c2"));
    QCOMPARE(values(), QStringLiteral("- b c2 d"));
    QCOMPARE(ini.toBytes(), QByteArray("[B]\r\nk=b\r\n[C]\r\nk=c2\r\n[D]\r\nk=d\r\n"));
}

// Lines point into the document's bytes and text, and the last section looked up is remembered with
// its end. A wrong offset, a stale end or a buffer shared with a copy shows as a wrong value or a
// lost line.
void TestIniFile::editsKeepEveryOtherLine()
{
    const QByteArray hangul = Cp949::encode(u"전광판");
    const QByteArray original = "[A]\nname=" + hangul + "\nk=1\n[B]\nk=2\nj=3\n";
    IniFile ini = IniFile::fromBytes(original);
    const IniFile copy = ini;
    QCOMPARE(ini.readString(u"B", u"j"), QStringLiteral("3"));
    ini.writeString(u"B", u"new", QStringLiteral("4")); // at the end of B, the last section
    ini.writeString(u"A", u"k2", QStringLiteral("전")); // into A: B moves down
    QCOMPARE(ini.readString(u"B", u"new"), QStringLiteral("4"));
    QCOMPARE(ini.readString(u"b", u"J"), QStringLiteral("3"));
    ini.writeString(u"A", u"K2", QStringLiteral("again")); // a written line written again
    ini.writeString(u"a", u"NAME", QStringLiteral(" 판 "));
    QCOMPARE(ini.readString(u"A", u"name"), QStringLiteral(" 판 "));
    QCOMPARE(ini.readString(u"A", u"k"), QStringLiteral("1"));
    QCOMPARE(ini.toBytes(), "[A]\r\nname=\"" + Cp949::encode(u" 판 ") +
                                "\"\r\nk=1\r\nk2=again\r\n[B]\r\nk=2\r\nj=3\r\nnew=4\r\n");
    QCOMPARE(copy.toBytes(), "[A]\r\nname=" + hangul + "\r\nk=1\r\n[B]\r\nk=2\r\nj=3\r\n");
    QCOMPARE(copy.readString(u"A", u"name"), QStringLiteral("전광판"));
}

// Beyond a few sections they are found through a hash of their case-folded names.
void TestIniFile::lookUpsInManySections()
{
    QByteArray bytes;
    for (int n = 1; n <= 12; ++n)
        bytes += QStringLiteral("[Sch_%1]\nk=%1\n").arg(n).toLatin1();
    bytes += "[SCH_5]\nk=second\n[" + Cp949::encode(u"전광판") + "]\nk=hangul\n";
    IniFile ini = IniFile::fromBytes(bytes);
    const auto values = [&ini] {
        QStringList seen;
        for (int n = 1; n <= 13; ++n)
            seen << ini.readString(QStringLiteral("sch_%1").arg(n), u"k", QStringLiteral("-"));
        seen << ini.readString(u"전광판", u"K");
        return seen.join(QLatin1Char(' '));
    };
    QCOMPARE(values(), QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 - hangul"));
    ini.writeString(u"Sch_2", u"j", QStringLiteral("x"));   // inserted: every later section moves
    ini.writeString(u"Sch_13", u"k", QStringLiteral("13")); // appended
    QCOMPARE(values(), QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 hangul"));
    ini.eraseSection(u"SCH_5"); // the second [SCH_5] is now the first
    ini.eraseSection(u"sch_1");
    QCOMPARE(values(), QStringLiteral("- 2 3 4 second 6 7 8 9 10 11 12 13 hangul"));
}

// Lines rewritten leave their old text behind, which is dropped once it is most of the
// document: every line then points into new buffers.
void TestIniFile::rewritingOftenKeepsTheDocument()
{
    const QByteArray name = Cp949::encode(u"전광판");
    IniFile ini = IniFile::fromBytes("; top\n[A]\nName=" + name + "\nk=0\n\n[B]\nk=b\n");
    for (int i = 1; i <= 400; ++i)
        ini.writeString(u"A", u"k", QString(40, QLatin1Char('a' + i % 26)) + QString::number(i));
    ini.writeString(u"C", u"k", QStringLiteral("c"));
    const QByteArray last = QByteArray(40, char('a' + 400 % 26)) + "400";
    QCOMPARE(ini.toBytes(), "; top\r\n[A]\r\nName=" + name + "\r\nk=" + last +
                                "\r\n\r\n[B]\r\nk=b\r\n[C]\r\nk=c\r\n");
    QCOMPARE(ini.readString(u"A", u"name"), QStringLiteral("전광판"));
    QCOMPARE(ini.readString(u"b", u"k"), QStringLiteral("b"));
}

void TestIniFile::fileRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("설정.ini"));
    QVERIFY(IniFile::fromFile(path).sectionNames().isEmpty()); // missing file: empty document

    IniFile ini;
    ini.writeString(u"한글", u"이름", QStringLiteral("값"));
    QString error;
    QVERIFY2(ini.save(path, &error), qPrintable(error));
    QCOMPARE(IniFile::fromFile(path).readString(u"한글", u"이름"), QStringLiteral("값"));
}

void TestIniFile::fromFileForUpdateRefusesUnreadableFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    IniFile ini;
    QString error;
    QVERIFY(IniFile::fromFileForUpdate(path, &ini, &error)); // missing: a new, empty document
    QVERIFY(ini.sectionNames().isEmpty());

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Own]\r\nKey=1\r\n");
    file.close();
    QVERIFY(IniFile::fromFileForUpdate(path, &ini, &error));
    QCOMPARE(ini.readString(u"Own", u"Key"), QStringLiteral("1"));

    // Something that exists but cannot be read must not be taken for an empty file: a folder
    // or a FIFO in its place (unreadable for root too).
    QVERIFY(!IniFile::fromFileForUpdate(dir.path(), &ini, &error));
    QVERIFY2(error.contains(dir.path()), qPrintable(error));
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    QVERIFY(makeFifo(fifo));
    error.clear();
    bool refused = false;
    QVERIFY(returnsWithoutBlocking(
        fifo, [&] { refused = !IniFile::fromFileForUpdate(fifo, &ini, &error); }));
    QVERIFY(refused);
    QVERIFY2(error.contains(fifo), qPrintable(error));
}

void TestIniFile::quotedValuesLoseOnePairOfQuotes_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("read");
    QTest::newRow("double") << QByteArray("\"127.0.0.1\"") << QStringLiteral("127.0.0.1");
    QTest::newRow("single") << QByteArray("'a b'") << QStringLiteral("a b");
    QTest::newRow("blanks outside") << QByteArray("  \" x \"  ") << QStringLiteral(" x ");
    QTest::newRow("only one pair") << QByteArray("\"\"x\"\"") << QStringLiteral("\"x\"");
    QTest::newRow("empty quotes") << QByteArray("\"\"") << QString();
    QTest::newRow("mixed") << QByteArray("\"x'") << QStringLiteral("\"x'");
    QTest::newRow("lone quote") << QByteArray("\"") << QStringLiteral("\"");
    QTest::newRow("inner") << QByteArray("a\"b\"") << QStringLiteral("a\"b\"");
}

void TestIniFile::quotedValuesLoseOnePairOfQuotes()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, read);
    const IniFile ini = IniFile::fromBytes("[SYSTEM]\r\nIP=" + value + "\r\nPort=\"3001\"\r\n");
    QCOMPARE(ini.readString(u"SYSTEM", u"IP"), read);
    QCOMPARE(ini.readInteger(u"SYSTEM", u"Port", 0), 3001);
}

void TestIniFile::valuesWrittenBackUnchangedKeepTheirBytes()
{
    // Bytes another program wrote that are not CP949, and quotes, survive a write of the same
    // value; a changed value is written as CP949.
    const QByteArray odd = "File=\x80\xff\xc9.bmp";
    const QByteArray quoted = "IP=\"10.0.0.9\"";
    IniFile ini = IniFile::fromBytes("[S]\r\n" + odd + "\r\n" + quoted + "\r\nN=1\r\n");
    ini.writeString(u"S", u"File", ini.readString(u"S", u"File"));
    ini.writeString(u"S", u"IP", ini.readString(u"S", u"IP"));
    ini.writeInteger(u"S", u"N", 2);
    QCOMPARE(ini.toBytes(), "[S]\r\n" + odd + "\r\n" + quoted + "\r\nN=2\r\n");
    ini.writeString(u"S", u"IP", QStringLiteral("10.0.0.8"));
    QCOMPARE(ini.readString(u"S", u"IP"), QStringLiteral("10.0.0.8"));
    QVERIFY(ini.toBytes().contains("\r\nIP=10.0.0.8\r\n"));
}

void TestIniFile::writtenValuesReadBackUnchanged_data()
{
    // A value that starts or ends with a blank or a quote is written inside double quotes, which
    // the reader drops again; any other value is written bare, as the Windows program does.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << QStringLiteral("a b") << QByteArray("K=a b");
    QTest::newRow("inner quote") << QStringLiteral("a\"b") << QByteArray("K=a\"b");
    QTest::newRow("empty") << QString() << QByteArray("K=");
    QTest::newRow("leading blank") << QStringLiteral(" 12") << QByteArray("K=\" 12\"");
    QTest::newRow("trailing blank") << QStringLiteral("12 ") << QByteArray("K=\"12 \"");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QByteArray("K=\"   \"");
    QTest::newRow("tab") << QStringLiteral("\t1") << QByteArray("K=\"\t1\"");
    QTest::newRow("single quotes") << QStringLiteral("'ㅇㅇ'") << Cp949::encode(u"K=\"'ㅇㅇ'\"");
    QTest::newRow("double quotes") << QStringLiteral("\"x\"") << QByteArray("K=\"\"x\"\"");
    QTest::newRow("lone quote") << QStringLiteral("\"") << QByteArray("K=\"\"\"");
    QTest::newRow("quote at end") << QStringLiteral("x'") << QByteArray("K=\"x'\"");
}

void TestIniFile::writtenValuesReadBackUnchanged()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, line);
    IniFile ini = IniFile::fromBytes("[S]\r\nK=12\r\n");
    ini.writeString(u"S", u"K", value);
    QCOMPARE(ini.readString(u"S", u"K"), value);
    QCOMPARE(ini.toBytes(), "[S]\r\n" + line + "\r\n");
    QCOMPARE(IniFile::fromBytes(ini.toBytes()).readString(u"S", u"K"), value);
    // Written once more, unchanged, it keeps its bytes.
    IniFile again = IniFile::fromBytes(ini.toBytes());
    again.writeString(u"S", u"K", value);
    QCOMPARE(again.toBytes(), ini.toBytes());
}

void TestIniFile::readsRegularFilesOnly()
{
    // A device gives an empty document at once instead of reading without end.
    QVERIFY(IniFile::fromFile(QStringLiteral("/dev/zero")).sectionNames().isEmpty());
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("tx.sch"));
    QVERIFY(makeFifo(fifo));
    IniFile ini = IniFile::fromBytes("[Left]\r\nOver=1\r\n");
    QVERIFY(returnsWithoutBlocking(fifo, [&] { ini = IniFile::fromFile(fifo); }));
    QVERIFY(ini.sectionNames().isEmpty());
}

void TestIniFile::emptyDocumentAndEmptyValues()
{
    // A null array and a null string carry no data pointer at all; a missing or empty file
    // and a cleared field reach the reader and writer that way.
    IniFile ini = IniFile::fromBytes(QByteArray());
    QVERIFY(ini.sectionNames().isEmpty());
    ini.writeString(u"A", u"k", QString());
    ini.writeString(u"A", u"j", QStringLiteral("x"));
    const IniFile reread = IniFile::fromBytes(ini.toBytes());
    QVERIFY(reread.hasKey(u"A", u"k"));
    QCOMPARE(reread.readString(u"A", u"k", QStringLiteral("d")), QString());
    QCOMPARE(reread.readString(u"A", u"j"), QStringLiteral("x"));
}

QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
