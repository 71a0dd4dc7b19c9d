/*
 * Covers the editor's file layer. Saving writes an RTF text file plus a picture and an ini side
 * file, named by appending .bmp and .ini to the text path, and each file loads back. The tests
 * check these round trips and the per-field fallback when the side file holds absent or unusable
 * values. They also check that a failed save leaves what was on disk in place with no temporary
 * file, and that the writability check and the text loader report errors as the file name followed
 * by ": ".
 */
#include "core/inifile.h"
#include "editor/editorfiles.h"
#include "protocol/picturefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

class TstEditorFiles : public QObject
{
    Q_OBJECT
private slots:
    void savesThreeFiles();
    void sideFileDefaults_data();
    void sideFileDefaults();
    void failedSaveKeepsOldFile();
    void readOnlyFilesAreNotReplaced();
    void unreadableTexts_data();
    void unreadableTexts();
};

void TstEditorFiles::savesThreeFiles()
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("hello.rtf"));
    QTextDocument document(QStringLiteral("안녕"));
    QImage board(256, 48, QImage::Format_RGB32);
    board.fill(Qt::black);
    board.setPixel(3, 4, qRgb(0, 255, 0));
    // reset(16, 3) gives the 16 by 3 counts that appear under both [Module] and [Real Module] in
    // the expected ini; the shifts and spacing are then set away from their defaults so that
    // loadGeometry must read them back rather than fall back.
    EditorGeometry geometry = EditorGeometry::reset(16, 3);
    geometry.shiftX = 3;
    geometry.shiftY = -2;
    geometry.lineSpacing = 2;

    QCOMPARE(EditorFiles::saveText(text, document), QString());
    // The picture goes to the text path with .bmp appended; loaded by that name below, it comes
    // back at 4 bits per pixel with pixels equal to the board, the single green pixel included.
    QCOMPARE(EditorFiles::savePicture(text, board, '3'), QString());
    QCOMPARE(EditorFiles::saveGeometry(text, geometry), QString());

    QTextDocument again;
    QCOMPARE(EditorFiles::loadText(text, &again), QString());
    QCOMPARE(again.toPlainText(), QStringLiteral("안녕"));
    const PictureFile::Loaded picture =
        PictureFile::load(dir.filePath(QStringLiteral("hello.rtf.bmp")));
    QVERIFY(picture.ok());
    QCOMPARE(picture.bitsPerPixel, 4);
    QCOMPARE(picture.image, board);
    QFile ini(dir.filePath(QStringLiteral("hello.rtf.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The side file is compared byte for byte: CRLF line ends, and sections in the order module
    // counts, real module counts, dot shift, then the spacing under [Option].
    QCOMPARE(ini.readAll(), QByteArray("[Module]\r\nWidth=16\r\nHeight=3\r\n[Real Module]\r\n"
                                       "Width=16\r\nHeight=3\r\n[Shift Dot]\r\nX=3\r\nY=-2\r\n"
                                       "[Option]\r\nValue=2\r\n"));
    QCOMPARE(EditorFiles::loadGeometry(text, 16, 3), geometry);
}

void TstEditorFiles::sideFileDefaults_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QList<int>>("expected"); // the seven fields in file order
    // Each field falls back on its own. With no side file the defaults are the counts passed to
    // fromIni (16, 3) for both module and real module, shift 0 and spacing 1; the partial row
    // keeps X=-5 and Value=2 and defaults the rest.
    QTest::newRow("missing") << QByteArray() << QList<int>{16, 3, 16, 3, 0, 0, 1};
    QTest::newRow("partial") << QByteArray("[Shift Dot]\nX=-5\n[Option]\nValue=2\n")
                             << QList<int>{16, 3, 16, 3, -5, 0, 2};
    // Non-numeric, empty and exponent-form values are all rejected and replaced by the defaults.
    QTest::newRow("junk values") << QByteArray("[Module]\nWidth=abc\nHeight=\n[Shift Dot]\nY=1e3\n")
                                 << QList<int>{16, 3, 16, 3, 0, 0, 1};
    // A zero or negative module count and a spacing of 7 are rejected just as junk is, while the
    // partial row shows a spacing of 2 being kept.
    QTest::newRow("unsound module counts and spacing")
        << QByteArray("[Module]\nWidth=0\nHeight=-4\n[Option]\nValue=7\n")
        << QList<int>{16, 3, 16, 3, 0, 0, 1};
    // Only the width of 100000 is refused; the sound height of 4 is kept, and the real module
    // counts stay at 16 and 3 because the file has no [Real Module] section.
    QTest::newRow("huge module count")
        << QByteArray("[Module]\nWidth=100000\nHeight=4\n") << QList<int>{16, 4, 16, 3, 0, 0, 1};
}

void TstEditorFiles::sideFileDefaults()
{
    QFETCH(QByteArray, ini);
    QFETCH(QList<int>, expected);
    const EditorGeometry g = EditorGeometry::fromIni(IniFile::fromBytes(ini), 16, 3);
    QCOMPARE((QList<int>{g.moduleWidth, g.moduleHeight, g.realModuleWidth, g.realModuleHeight,
                         g.shiftX, g.shiftY, g.lineSpacing}),
             expected);
}

void TstEditorFiles::failedSaveKeepsOldFile()
{
    // A folder where the picture should go cannot be replaced by a file (this holds as root).
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("busy.rtf"));
    // A folder takes the .bmp name, so the save cannot put its file there.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("busy.rtf.bmp")));
    QImage board(256, 48, QImage::Format_RGB32);
    board.fill(Qt::black);
    const QString error = EditorFiles::savePicture(text, board, '3');
    // The error begins with the bare picture file name and ": ", and the folder is still there
    // afterwards.
    QVERIFY(error.startsWith(QStringLiteral("busy.rtf.bmp: ")));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("busy.rtf.bmp"))).isDir());
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TstEditorFiles::readOnlyFilesAreNotReplaced()
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("kept.rtf"));
    // With nothing on disk yet the check passes, and it still passes once a writable ini side file
    // exists.
    QCOMPARE(EditorFiles::checkWritable(text), QString());
    QFile ini(EditorGeometry::sideFilePath(text));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Module]\r\nWidth=2\r\n");
    ini.close();
    QCOMPARE(EditorFiles::checkWritable(text), QString());
    // Permission bits, not access(): the check holds for root as well.
    QVERIFY(ini.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The message names the read-only side file, not the text file.
    QCOMPARE(EditorFiles::checkWritable(text),
             QStringLiteral("kept.rtf.ini: 읽기 전용 파일입니다."));
    // Owner write is given back before the folder is made, so the next message can only come from
    // the folder at the text path.
    QVERIFY(ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("kept.rtf")));
    QCOMPARE(EditorFiles::checkWritable(text), QStringLiteral("kept.rtf: 일반 파일이 아닙니다."));
}

void TstEditorFiles::unreadableTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "missing.rtf";
    QTest::newRow("folder") << "folder.rtf";
    QTest::newRow("not rtf") << "plain.rtf";
}

void TstEditorFiles::unreadableTexts()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    // All three cases are set up in every row: a name never created, a folder, and a file holding
    // plain text that is not RTF; the row's name picks which one is loaded.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.rtf")));
    QFile plain(dir.filePath(QStringLiteral("plain.rtf")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("just text");
    plain.close();
    QTextDocument document(QStringLiteral("kept"));
    const QString error = EditorFiles::loadText(dir.filePath(name), &document);
    QVERIFY(error.startsWith(name + QStringLiteral(": ")));
    // A failed load leaves the document's earlier contents untouched.
    QCOMPARE(document.toPlainText(), QStringLiteral("kept"));
}

QTEST_MAIN(TstEditorFiles)
#include "tst_editorfiles.moc"
