// The content library's files, the blank image for the paint program, the check before a
// schedule is sent and the preview of items, each against a small workspace.
#include "core/dialogs.h"
#include "protocol/picturefile.h"
#include "schedule/contentlibrary.h"
#include "schedule/paintlauncher.h"
#include "schedule/schedulecheck.h"
#include "schedule/schedulepreview.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Keeps every message text in the order it was shown, so a test can compare what the preview
// reported. Questions always answer No and both file pickers return an empty name, so no test ever
// waits on a person.
class RecordingDialogs : public Dialogs
{
public:
    QStringList messages;
    void message(const QString& text, Icon, const QString&) override { messages << text; }
    Answer question(const QString&, const QString&, Icon) override { return Answer::No; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
};

// Each Workspace is a fresh temporary directory with the Data, Item and Info folders already made.
// QTemporaryDir removes it with everything in it when the Workspace goes out of scope, so tests
// never see each other's files.
struct Workspace
{
    QTemporaryDir dir;
    Workspace()
    {
        for (const char* folder : {"Data", "Item", "Info"})
            QDir(dir.path()).mkpath(QLatin1String(folder));
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }
    // WriteOnly empties any earlier file first, so the bytes given are the whole content
    // afterwards. A failed QVERIFY here returns only from touch, but QTest still records the
    // failure against the running test.
    void touch(const QString& relative, const QByteArray& bytes = "x") const
    {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A picture whose pixel (x, y) is lit by a pattern, so that stretching shows.
    static QImage pattern(int width, int height)
    {
        // Red where (x + 2y) is a multiple of 3, otherwise yellow where x·y is a multiple of 5,
        // otherwise black. For example (1, 0) is yellow, (1, 1) is red and (2, 1) is black, so a
        // shift or a wrong scale changes many pixels.
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y,
                               (x + 2 * y) % 3 == 0 ? qRgb(255, 0, 0)
                               : (x * y) % 5 == 0   ? qRgb(255, 255, 0)
                                                    : qRgb(0, 0, 0));
        return image;
    }
    void picture(const QString& relative, const QImage& image) const
    {
        QString error;
        // Pictures are written at 24 bits per pixel; the error text from PictureFile::save becomes
        // the failure message.
        QVERIFY2(PictureFile::save(image, path(relative), 24, &error), qPrintable(error));
    }
};

// Lists only plain files, sorted by name, so folders such as "folder.bmp" never show up.
QStringList names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TstContentLibrary : public QObject
{
    Q_OBJECT
private slots:
    void listMatchesBmpInAnyCase();
    void deleteTakesTheEditorsSideFiles_data();
    void deleteTakesTheEditorsSideFiles();
    void scratchImageComesFromABoardSizedTemplate();
    void badTemplateIsLeftAlone();
    void missingTemplateIsMade();
    void checkFindsPicturesTheBoardCannotShow();
    void launcherTakesTheFirstInstalledProgram();
    void previewStretchesBoardPixels();
    void unreadablePicturePreviewsBlackWithItsMessage();
    void dataScreenPreviewDrawsItsScreen();
};

void TstContentLibrary::listMatchesBmpInAnyCase()
{
    Workspace w;
    for (const char* name : {"b.bmp", "A.BMP", "c.Bmp", "note.txt", "bmp", "x.bmp.txt"})
        w.touch(QStringLiteral("Data/") + QString::fromUtf8(name));
    QDir(w.path("Data")).mkpath("folder.bmp");
    // "bmp", "x.bmp.txt", the text file and the folder are all left out. The three pictures come
    // back sorted, with "A.BMP" before "b.bmp". A folder that does not exist gives an empty list
    // rather than an error.
    QCOMPARE(ContentLibrary::listFiles(w.path("Data")), (QStringList{"A.BMP", "b.bmp", "c.Bmp"}));
    QVERIFY(ContentLibrary::listFiles(w.path("Missing")).isEmpty());
}

void TstContentLibrary::deleteTakesTheEditorsSideFiles_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QStringList>("left");
    // Side files match in any letter case, as the list matches pictures.
    const QStringList hello{"hello.rtf", "hello.rtf.bmp", "hello.rtf.ini"};
    const QStringList shout{"SHOUT.RTF.BMP", "Shout.Rtf.Ini", "shout.rtf"};
    const QStringList photo{"photo.bmp", "photo.ini"};
    // Deleting an editor picture "name.rtf.bmp" also takes "name.rtf" and "name.rtf.ini". A plain
    // picture goes alone, so "photo.ini" stays. A name with a folder in it deletes nothing at all.
    QTest::newRow("editor picture") << "hello.rtf.bmp" << shout + photo;
    QTest::newRow("editor picture in capitals") << "SHOUT.RTF.BMP" << hello + photo;
    QTest::newRow("plain image") << "photo.bmp" << hello + shout + QStringList{"photo.ini"};
    QTest::newRow("not a bare name") << "../Data/photo.bmp" << hello + shout + photo;
}

void TstContentLibrary::deleteTakesTheEditorsSideFiles()
{
    QFETCH(QString, deleted);
    QFETCH(QStringList, left);
    Workspace w;
    for (const char* name : {"hello.rtf.bmp", "hello.rtf", "hello.rtf.ini", "photo.bmp",
                             "photo.ini", "SHOUT.RTF.BMP", "shout.rtf", "Shout.Rtf.Ini"})
        w.touch(QStringLiteral("Data/") + QLatin1String(name));
    ContentLibrary::deleteImage(w.path("Data"), deleted);
    // Both lists are sorted before the comparison, because the row order and QDir's order of
    // mixed-case names need not agree.
    QStringList kept = names(w.path("Data"));
    kept.sort();
    left.sort();
    QCOMPARE(kept, left);
}

void TstContentLibrary::scratchImageComesFromABoardSizedTemplate()
{
    Workspace w;
    // The template is 320×64, not board-sized. Both the template and the scratch copy must come
    // out as a black 256×48 picture, and the earlier drawing at the scratch name is overwritten.
    w.picture("Info/imgBackup.bmp", Workspace::pattern(320, 64));
    w.touch("Data/제목없음.bmp", "an earlier drawing");
    const QString scratch = ContentLibrary::prepareScratchImage(w.path("Info"), w.path("Data"));
    QCOMPARE(scratch, w.path("Data/제목없음.bmp"));
    for (const QString& file : {w.path("Info/imgBackup.bmp"), scratch}) {
        const PictureFile::Loaded loaded = PictureFile::load(file);
        QVERIFY2(loaded.ok(), qPrintable(file));
        QCOMPARE(loaded.image.size(), QSize(256, 48));
        QImage black(256, 48, QImage::Format_RGB32);
        black.fill(Qt::black);
        QCOMPARE(loaded.image, black);
    }
    // A board-sized template is copied as it is, every time.
    w.picture("Info/imgBackup.bmp", Workspace::pattern(256, 48));
    ContentLibrary::prepareScratchImage(w.path("Info"), w.path("Data"));
    QCOMPARE(PictureFile::load(scratch).image, Workspace::pattern(256, 48));
}

void TstContentLibrary::badTemplateIsLeftAlone()
{
    Workspace w;
    // The template is not a bitmap at all; it is copied byte for byte and left unchanged.
    w.touch("Info/imgBackup.bmp", "not a bitmap");
    w.touch("Data/제목없음.bmp", "left from before");
    ContentLibrary::prepareScratchImage(w.path("Info"), w.path("Data"));
    // The file is copied as it is (the paint program says what it thinks of it); the template
    // is not replaced.
    QFile template_(w.path("Info/imgBackup.bmp"));
    QVERIFY(template_.open(QIODevice::ReadOnly));
    QCOMPARE(template_.readAll(), QByteArray("not a bitmap"));
    QFile copied(w.path("Data/제목없음.bmp"));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("not a bitmap"));
}

void TstContentLibrary::missingTemplateIsMade()
{
    // A fresh workspace: "이미지 편집" must open a blank board picture, not a missing file.
    Workspace w;
    // Info exists but holds no template. Both the template and the scratch image are then made as
    // black 256×48 pictures.
    w.touch("Data/제목없음.bmp", "left from before");
    ContentLibrary::prepareScratchImage(w.path("Info"), w.path("Data"));
    QImage black(256, 48, QImage::Format_RGB32);
    black.fill(Qt::black);
    for (const char* file : {"Info/imgBackup.bmp", "Data/제목없음.bmp"}) {
        const PictureFile::Loaded loaded = PictureFile::load(w.path(QString::fromUtf8(file)));
        QVERIFY2(loaded.ok(), file);
        QCOMPARE(loaded.image, black);
    }
}

void TstContentLibrary::checkFindsPicturesTheBoardCannotShow()
{
    Workspace w;
    w.picture("Data/ok.bmp", Workspace::pattern(256, 48));
    // These sizes frame the limit: the 624 blocks of edge.bmp pass, while the 640 blocks of
    // wide.bmp are reported.
    w.picture("Data/wide.bmp", Workspace::pattern(640, 64));  // 80 × 8 = 640 blocks
    w.picture("Data/edge.bmp", Workspace::pattern(208, 192)); // 26 × 24 = 624 blocks
    w.touch("Data/text.bmp", "hello");
    QDir(w.path("Data")).mkpath("dir.bmp"); // unreadable as a file, even for root
    // A named pipe at a .bmp name is not a regular file; opening it for reading could block, so
    // the check has to reject it by its type.
    QVERIFY(mkfifo(QFile::encodeName(w.path("Data/fifo.bmp")).constData(), 0600) == 0);
    w.picture("Item/데이타_1.bmp", Workspace::pattern(256, 48));

    Schedule schedule;
    // Names that would reach tx.sch changed, or split their entry, are named too; the
    // pictures of the last two exist, so only their names are wrong.
    w.picture("Data/a,b.bmp", Workspace::pattern(256, 48));
    w.picture("Data/ sp.bmp", Workspace::pattern(256, 48));
    const QStringList files{"ok.bmp",   "missing.bmp",  "wide.bmp",
                            "text.bmp", "dir.bmp",      "fifo.bmp",
                            "edge.bmp", "데이타_1.bmp", "../Item/데이타_1.bmp",
                            "a,b.bmp",  " sp.bmp"};
    // The files fill positions 2 to 12, so the first reported problem is at position 3. Only index
    // 7 (position 9) is a data-screen line, Gubun 2 with Item 1, so its picture is looked for in
    // Item and passes. The same name with "../Item/" in front, on an image line, is reported for
    // its folder.
    for (int i = 0; i < files.size(); ++i)
        schedule.at(i + 2) = {i == 7 ? 2 : 1, i == 7 ? 1 : 0, files[i], 0, 5, 30};
    schedule.at(20).File = QStringLiteral("missing.bmp"); // an empty line is not checked

    QStringList found;
    for (const ScheduleCheck::Problem& p :
         ScheduleCheck::problems(schedule, w.path("Data"), w.path("Item")))
        found << QStringLiteral("%1 %2 %3").arg(QString::number(p.position), p.file, p.reason);
    // Problems come in position order as "position file reason". Lines that pass, such as 2, 8 and
    // 9, leave no entry.
    QCOMPARE(found, (QStringList{"3 missing.bmp 파일 없음", "4 wide.bmp 너무 큼 640x64",
                                 "5 text.bmp BMP 파일이 아님", "6 dir.bmp 파일이 아님",
                                 "7 fifo.bmp 파일이 아님",
                                 "10 ../Item/데이타_1.bmp 파일 이름이 잘못됨: 폴더가 붙은 이름",
                                 "11 a,b.bmp 파일 이름이 잘못됨: 쉼표가 든 이름",
                                 "12  sp.bmp 파일 이름이 잘못됨: 앞뒤에 공백이 있는 이름"}));
    // The question lists each problem as "position: file (reason)" on its own line and ends by
    // asking whether to send anyway.
    const QString question =
        ScheduleCheck::question(ScheduleCheck::problems(schedule, w.path("Data"), w.path("Item")));
    QVERIFY(question.contains(QStringLiteral("3: missing.bmp (파일 없음)\n")));
    QVERIFY(question.endsWith(QStringLiteral("그래도 전송하시겠습니까?")));
}

void TstContentLibrary::launcherTakesTheFirstInstalledProgram()
{
    struct Case
    {
        QStringList installed;
        QStringList failing; // installed but refusing to start
        bool desktopOpens;
        QString started;
    };
    // Each case gives the programs installed, those that fail to start, whether the desktop opener
    // succeeds, and the expected result. In the first case pinta wins over gimp, which comes later
    // in programs(). In the second, kolourpaint fails, so gimp is started. With nothing installed
    // the desktop opener is used and "xdg-open" is returned. If that fails too, the result is
    // empty.
    const QList<Case> cases{
        {{"pinta", "gimp"}, {}, true, "/usr/bin/pinta"},
        {{"kolourpaint", "gimp"}, {"kolourpaint"}, true, "/usr/bin/gimp"},
        {{}, {}, true, "xdg-open"},
        {{}, {}, false, ""},
    };
    for (const Case& c : cases) {
        PaintLauncher launcher;
        QStringList calls;
        launcher.findProgram = [&c](const QString& name) {
            return c.installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        };
        launcher.startDetached = [&](const QString& program, const QStringList& args,
                                     const QString& folder) {
            calls << QStringLiteral("%1 %2 in %3").arg(program, args.join(' '), folder);
            // findProgram hands out full paths, so only the last path segment is compared with the
            // failing names.
            return !c.failing.contains(program.section('/', -1));
        };
        launcher.openWithDesktop = [&](const QString& file) {
            calls << QStringLiteral("open ") + file;
            return c.desktopOpens;
        };
        QCOMPARE(launcher.launch(QStringLiteral("/ws/Data/제목없음.bmp")), c.started);
        // A result starting with '/' is an installed program. It must have been started with the
        // bare file name as its argument, in the file's folder. Any other result must come from
        // opening the full path with the desktop.
        if (c.started.startsWith('/'))
            QCOMPARE(calls.last(), c.started + QStringLiteral(" 제목없음.bmp in /ws/Data"));
        else
            QCOMPARE(calls.last(), QStringLiteral("open /ws/Data/제목없음.bmp"));
    }
    QCOMPARE(PaintLauncher::programs(),
             (QStringList{"kolourpaint", "pinta", "drawing", "mtpaint", "gimp"}));
}

void TstContentLibrary::previewStretchesBoardPixels()
{
    Workspace w;
    const QImage board = Workspace::pattern(256, 48);
    w.picture("Data/hello.rtf.bmp", board);
    RecordingDialogs dialogs;
    SchedulePreview preview(w.path("Data"), w.path("Item"), &dialogs);
    // The 256×48 board picture is shown at 512×96. Each board pixel becomes a 2×2 block, so
    // shown(x, y) equals board(x / 2, y / 2); for example (511, 95) shows board pixel (255, 47).
    const QImage shown = preview.line({1, 0, QStringLiteral("hello.rtf.bmp"), 0, 5, 30});
    QCOMPARE(shown.size(), QSize(512, 96));
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 512; ++x)
            if (shown.pixel(x, y) != board.pixel(x / 2, y / 2))
                QFAIL(qPrintable(
                    QStringLiteral("pixel %1,%2").arg(QString::number(x), QString::number(y))));
    // A smaller picture fills the preview all the same.
    w.picture("Data/small.bmp", Workspace::pattern(128, 24));
    // A 128×24 picture is stretched four times, so preview pixel (511, 95) holds its pixel (127,
    // 23).
    QCOMPARE(preview.image(QStringLiteral("small.bmp")).pixel(511, 95),
             Workspace::pattern(128, 24).pixel(127, 23));
    // Lines without a file, or of no known kind, leave the preview alone.
    QVERIFY(preview.line({1, 0, QString(), 0, 5, 30}).isNull());
    QVERIFY(preview.line({3, 0, QStringLiteral("hello.rtf.bmp"), 0, 5, 30}).isNull());
    QVERIFY(dialogs.messages.isEmpty());
}

void TstContentLibrary::unreadablePicturePreviewsBlackWithItsMessage()
{
    Workspace w;
    // The file starts with "BM" but is not a real bitmap.
    w.touch("Data/broken.bmp", "BM not really");
    RecordingDialogs dialogs;
    SchedulePreview preview(w.path("Data"), w.path("Item"), &dialogs);
    QImage black(512, 96, QImage::Format_RGB32);
    black.fill(Qt::black);
    // Converted first, so the comparison does not depend on the format the preview returns.
    QCOMPARE(preview.image(QStringLiteral("broken.bmp")).convertToFormat(QImage::Format_RGB32),
             black);
    // A data-screen line, Gubun 2, looks for its picture in Item. "데이타_3.bmp" is missing there, so
    // it previews black and adds the second message.
    QCOMPARE(preview.line({2, 3, QStringLiteral("데이타_3.bmp"), 0, 5, 30}), black);
    QCOMPARE(dialogs.messages, (QStringList{"broken.bmp 파일을 읽을 수 없습니다.",
                                            "데이타_3.bmp 파일을 읽을 수 없습니다."}));
}

void TstContentLibrary::dataScreenPreviewDrawsItsScreen()
{
    Workspace w;
    w.picture("Item/데이타_3.bmp", Workspace::pattern(256, 48));
    RecordingDialogs dialogs;
    SchedulePreview preview(w.path("Data"), w.path("Item"), &dialogs);
    QList<int> drawn;
    // The drawer receives the board-sized picture before it is stretched, together with a screen
    // index.
    preview.setDataScreenDrawer([&drawn](QImage& picture, int index) {
        drawn << index;
        picture.setPixel(0, 0, qRgb(0, 255, 0)); // a live field's dot
    });
    const QImage shown = preview.dataScreen(QStringLiteral("데이타_3.bmp"), 3);
    // Screen number 3 reaches the drawer as index 2. The dot drawn at (0, 0) shows at (1, 1) after
    // the 2× stretch.
    QCOMPARE(drawn, QList<int>{2});
    QCOMPARE(shown.pixel(1, 1), qRgb(0, 255, 0));
    QCOMPARE(preview.boardPicture().size(), QSize(256, 48));
    // A picture named after no screen is shown alone.
    preview.dataScreen(QStringLiteral("데이타_3.bmp"), 0);
    QCOMPARE(drawn, QList<int>{2});
}

QTEST_GUILESS_MAIN(TstContentLibrary)
#include "tst_contentlibrary.moc"
