/*
 * Checks the demo workspace in two ways: a fresh path must receive a workspace the program can
 * play, and an existing path must be refused untouched. For a fresh path the test loads the
 * configuration, schedule, data-screen fields, fonts and background, and checks the pictures'
 * size, colours and content. For each existing kind of path it takes a snapshot, calls
 * DemoWorkspace::create and the sorvak-demo program, and requires both to fail. The snapshot must
 * match afterwards, and no extra entries may appear next to the path. A snapshot records each
 * entry's permissions, kind and file bytes, so any change to any of them shows.
 */
#include "core/boardconfig.h"
#include "core/inifile.h"
#include "datascreens/datascreenfiles.h"
#include "datascreens/digitfont.h"
#include "demoworkspace.h"
#include "protocol/picturefile.h"
#include "schedule/schedulefile.h"

#include <QDirIterator>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace {

// Every entry under root: relative path -> kind, permissions and bytes.
QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> entries;
    const QFileInfo top(root);
    entries.insert(QStringLiteral("."),
                   QByteArray::number(int(top.permissions())) + (top.isDir() ? " dir" : " file"));
    // A path that is a plain file is recorded under "." with its bytes, and no directory walk is
    // done.
    if (top.isFile()) {
        QFile file(root);
        if (file.open(QIODevice::ReadOnly))
            entries[QStringLiteral(".")] += file.readAll();
        return entries;
    }
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray value = QByteArray::number(int(info.permissions()));
        if (info.isFile()) {
            QFile file(path);
            // A file that cannot be opened is recorded as " unreadable" instead of being left out,
            // so the entry stays in the map.
            value += file.open(QIODevice::ReadOnly) ? " file " + file.readAll() : " unreadable";
        } else {
            value += " dir";
        }
        // Keys are relative to root, so two snapshots of the same path compare entry by entry.
        entries.insert(QDir(root).relativeFilePath(path), value);
    }
    return entries;
}

bool isBoardColour(QRgb pixel)
{
    static const QSet<QRgb> colours{qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0),
                                    qRgb(255, 255, 0)};
    // ORing in full alpha compares colours by RGB alone, whatever alpha the pixel carries.
    return colours.contains(pixel | 0xFF000000);
}

// The number of lit (board-coloured, not black) pixels; -1 when another colour is in it.
int litPixels(const QImage& image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Returning -1 at the first foreign colour makes the "> 100" and "> 0" checks fail for
            // any picture that uses such a colour.
            if (!isBoardColour(p))
                return -1;
            lit += (p | 0xFF000000) != qRgb(0, 0, 0);
        }
    return lit;
}

const QString demoProgram = QStringLiteral(SORVAK_BIN_DIR "/sorvak-demo");

} // namespace

class TestDemoWorkspace : public QObject
{
    Q_OBJECT
private slots:
    void createsAWorkspaceThatPlays();
    void existingPathIsLeftAlone_data();
    void existingPathIsLeftAlone();
};

void TestDemoWorkspace::createsAWorkspaceThatPlays()
{
    QTemporaryDir parent;
    const QString home = parent.filePath(QStringLiteral("demo"));
    QString error;
    // home does not exist yet, so create must make it itself.
    QVERIFY2(DemoWorkspace::create(home, &error), qPrintable(error));
    const QDir root(home);

    // Nothing of the staging folder is left beside it.
    QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("demo")});
    for (const char* name :
         {"Info/config.ini", "Sch/noname.sch", "Item/데이타_1.ini", "Item/데이타_1_str.ini",
          "Item/데이타_1.bmp", "Font/digits_8x16.bmp", "Font/digits_8x16.ini",
          "Font/digits_16x24.bmp", "Font/digits_16x24.ini", "Data/안전제일.rtf",
          "Data/안전제일.rtf.ini", "Data/무재해.rtf", "Data/환영.rtf"})
        QVERIFY2(QFileInfo(root.filePath(QString::fromUtf8(name))).isFile(), name);

    BoardConfig config;
    QVERIFY(LoadConfig(config, root.filePath(QStringLiteral("Info/config.ini")),
                       QDateTime::currentDateTime())
                .errors.isEmpty());
    QCOMPARE(config.SchFile, QStringLiteral("noname.sch"));
    QCOMPARE(config.BrightMode, 2);
    QCOMPARE(std::count_if(config.Bright.begin(), config.Bright.end(),
                           [](const BrightSlot& s) { return s.Use == 1; }),
             3);

    // Every line names a picture that is there, in board colours only, with something on it;
    // the lines use different effects.
    const Schedule schedule = ScheduleFile::read(root.filePath(QStringLiteral("Sch/noname.sch")));
    QCOMPARE(schedule.usedCount(), 5);
    QSet<int> effects;
    bool hasDataScreen = false;
    // Schedule lines are one-based, from at(1) to at(usedCount()).
    for (int p = 1; p <= schedule.usedCount(); ++p) {
        const ScheduleLine& line = schedule.at(p);
        effects.insert(line.Func);
        hasDataScreen |= line.Gubun == 2;
        // Data-screen lines (Gubun 2) use item 1 and take their picture from Item. All other lines
        // use item 0 and read from Data.
        QCOMPARE(line.Item, line.Gubun == 2 ? 1 : 0);
        const QString folder = line.Gubun == 2 ? QStringLiteral("Item") : QStringLiteral("Data");
        const PictureFile::Loaded picture =
            PictureFile::load(root.filePath(folder + '/' + line.File));
        QVERIFY2(picture.ok(), qPrintable(line.File + ": " + picture.error));
        QCOMPARE(picture.image.size(), QSize(256, 48));
        QVERIFY2(litPixels(picture.image) > 100, qPrintable(line.File));
    }
    QVERIFY(hasDataScreen);
    QVERIFY(effects.size() >= 4);

    // The data screen's live fields: counter 1's days, the temperature, the hour and the minute,
    // drawn with fonts the configuration names and the board can use.
    const DisplayFields fields = DataScreenFiles::readDisplayFieldFile(
        DataScreenFiles::displayFieldFilePath(root.filePath(QStringLiteral("Item")), 0));
    // Each field sits in the slot the display-field editor ties to its cell.
    const std::map<int, int> slotOfCell{{5, 4}, {35, 6}, {36, 7}, {41, 11}};
    QSet<int> cells;
    // The index i is the field's slot, which must match slotOfCell for its cell. Unused slots are
    // skipped.
    for (int i = 0; i < int(fields.size()); ++i) {
        const DisplayField& field = fields[size_t(i)];
        if (!field.Use)
            continue;
        cells.insert(field.MemAddr);
        QVERIFY(slotOfCell.count(field.MemAddr));
        QCOMPARE(i, slotOfCell.at(field.MemAddr));
        // FontType is one-based into config.Fonts.
        const FontSlot& slot = config.Fonts[size_t(field.FontType - 1)];
        QString fontError;
        const DigitFont font =
            DigitFont::load(root.filePath(QStringLiteral("Font")), slot, &fontError);
        QVERIFY2(font.isUsable(), qPrintable(fontError));
        // The gap is the advance from one character to the next: the digits of a field must
        // not run into each other, and the board receives pictures in blocks of 8 rows.
        QVERIFY(font.gap() > font.cellWidth());
        QCOMPARE(font.cellHeight() % 8, 0);
        // The side file "파일 찾기" reads the slot from.
        const IniFile side = IniFile::fromFile(
            root.filePath(QStringLiteral("Font/") + slot.Image.chopped(3) + QStringLiteral("ini")));
        QCOMPARE(side.readInteger(u"Font", u"Width", 0), slot.Width);
        QCOMPARE(side.readInteger(u"Font", u"Height", 0), slot.Height);
        QCOMPARE(side.readInteger(u"Font", u"Gap", 0), slot.Gap);
        // Every glyph has lit pixels, and "8" lights more than "1".
        const auto glyphLit = [&](int cell) {
            // Drops the alpha channel of the cut glyph before counting it in board colours.
            return litPixels(
                font.cutGlyph(cell, ColorCodes::Red).convertToFormat(QImage::Format_RGB32));
        };
        for (int cell = 0; cell < DigitFont::CellCount; ++cell)
            QVERIFY2(glyphLit(cell) > 0, qPrintable(QString::number(cell)));
        QVERIFY(glyphLit(8) > glyphLit(1));
    }
    QCOMPARE(cells, (QSet<int>{5, 41, 35, 36}));
    const DataBackground background = DataScreenFiles::readBackgroundFile(
        DataScreenFiles::backgroundFilePath(root.filePath(QStringLiteral("Item")), 0));
    // The background file of screen 0 must have something in its first element.
    QVERIFY(!background.Elements[0].isFree());
}

void TestDemoWorkspace::existingPathIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty folder") << "empty";
    QTest::newRow("workspace of the operator") << "workspace";
    QTest::newRow("a file of that name") << "file";
}

void TestDemoWorkspace::existingPathIsLeftAlone()
{
    QFETCH(QString, kind);
    QTemporaryDir parent;
    const QString home = parent.filePath(QStringLiteral("demo"));
    // For the file case the path exists as a plain file. For the other cases it is created as a
    // folder.
    if (kind == QLatin1String("file")) {
        QFile file(home);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    } else {
        QVERIFY(QDir().mkpath(home));
    }
    if (kind == QLatin1String("workspace")) {
        QVERIFY(QDir(home).mkpath(QStringLiteral("Sch")));
        QFile schedule(QDir(home).filePath(QStringLiteral("Sch/noname.sch")));
        QVERIFY(schedule.open(QIODevice::WriteOnly));
        schedule.write("[Sch_1]\r\nGubun=1\r\nFile=mine.bmp\r\n");
        schedule.close();
        QFile config(QDir(home).filePath(QStringLiteral("config.ini")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[SYSTEM]\r\nTxMode=0\r\n");
        config.close();
        // Makes the configuration file owner-read-only, so the snapshot also holds a non-default
        // permission that any rewrite or chmod would change.
        QVERIFY(config.setPermissions(QFile::ReadOwner));
    }
    const auto before = snapshot(home);

    QString error;
    QVERIFY(!DemoWorkspace::create(home, &error));
    // The error must name the path that was refused.
    QVERIFY(error.contains(home));
    // The program script/run calls says so and fails the same way.
    QProcess demo;
    // Runs the built program on the same path; it must exit normally with code 1 within 30
    // seconds.
    demo.start(demoProgram, {home});
    QVERIFY(demo.waitForFinished(30000));
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(demo.exitCode(), 1);

    // Neither call may change any entry's bytes, kind or permissions.
    QCOMPARE(snapshot(home), before);
    QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("demo")});
}

QTEST_MAIN(TestDemoWorkspace)
#include "tst_demoworkspace.moc"
