// A data screen laid out in the two editor tabs, transmitted over TCP on loopback to the
// virtual board: the board's own picture of the screen, background from the bitmap it received
// and live fields from its memory, must equal the display-field page's preview pixel for pixel.
#include "app/appcore.h"
#include "boardtcplistener.h"
#include "databench.h"
#include "link/tcompsocket.h"
#include "protocol/bulkcommands.h"
#include "protocol/picturefile.h"
#include "scripteddialogs.h"
#include "ui/backgroundtab.h"
#include "ui/displaytab.h"
#include "ui/koreandesktop.h"
#include "virtualboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Bench
{
    QTemporaryDir home;
    VirtualBoard board;
    BoardTcpListener listener{&board, 0, QHostAddress::LocalHost};
    std::unique_ptr<AppCore> core;
    ScriptedDialogs dialogs;
    std::unique_ptr<BackgroundTab> back;
    std::unique_ptr<DisplayTab> disp;
    QString why;

    bool fail(const QString& step)
    {
        why = step;
        return false;
    }

    // config.ini for the TCP client link, one digit font, a background image in Data; then the
    // core connected and both tabs as the first activation leaves them.
    bool prepare()
    {
        if (!home.isValid() || !listener.start())
            return fail("listener");
        const WorkspacePaths paths = MakeWorkspace(home.path());
        if (const QString why = DataBench::writeDigitFont(DATASCREEN_FIXTURES, paths.Font);
            !why.isEmpty())
            return fail("font " + why);
        QString error;
        if (!QFile::copy(DATASCREEN_FIXTURES "/background.bmp",
                         QDir(paths.Data).filePath("frame.bmp")))
            return fail("background image");
        const BoardConfig config = DataBench::tcpClientConfig(listener.port());
        if (!SaveConfig(config, QDir(paths.Info).filePath("config.ini"), &error))
            return fail("config " + error);

        board.setTemperature(1, 23.5f);
        core = std::make_unique<AppCore>(home.path());
        core->FormCreate();
        core->OpenLink();
        if (!core->errors().isEmpty())
            return fail(core->errors().first().message);
        back = std::make_unique<BackgroundTab>(*core, dialogs);
        disp = std::make_unique<DisplayTab>(*core, dialogs);
        for (QWidget* tab : {static_cast<QWidget*>(back.get()), static_cast<QWidget*>(disp.get())})
            tab->resize(1266, 520);
        back->setUp();
        back->pageReset();
        back->btnReadBackClick();
        disp->setUp();
        disp->pageReset();
        disp->btnReadDispStrClick();
        auto* client = &core->compSocket();
        return QTest::qWaitFor([client] { return client->isReady(); }, 5000) || fail("connect");
    }

    bool runQueues() { return DataBench::runQueues(core->comm()); }

    template <typename W> W* get(QWidget* tab, const char* name)
    {
        return tab->findChild<W*>(QLatin1String(name));
    }

    void addText(const QString& text, int x, int y, int size, void (BackgroundTab::*colour)())
    {
        get<QLineEdit>(back.get(), "edtText")->setText(text);
        get<QSpinBox>(back.get(), "edtXPos")->setValue(x);
        get<QSpinBox>(back.get(), "edtYPos")->setValue(y);
        get<QSpinBox>(back.get(), "edtFontSize")->setValue(size);
        // With a row selected a colour button recolours that row: pick the colour for the
        // new text with none selected.
        get<QListWidget>(back.get(), "lstElement")->clearSelection();
        (back.get()->*colour)();
        back->btnItemInClick();
    }

    void setField(int row, int x, int y, int totalLen, int dotLen, void (DisplayTab::*colour)())
    {
        get<QListWidget>(disp.get(), "lstElemDisp")->setCurrentRow(row);
        get<QCheckBox>(disp.get(), "chkUse")->setChecked(true);
        get<QComboBox>(disp.get(), "cboFontType")->setCurrentIndex(0);
        get<QSpinBox>(disp.get(), "edtDispXPos")->setValue(x);
        get<QSpinBox>(disp.get(), "edtDispYPos")->setValue(y);
        get<QSpinBox>(disp.get(), "edtTotalLen")->setValue(totalLen);
        get<QSpinBox>(disp.get(), "edtDotLen")->setValue(dotLen);
        disp->btnDispModifyClick();
        (disp.get()->*colour)();
    }

    // The board's picture and the page's preview, drawn within one minute of the clock.
    std::pair<QImage, QImage> bothPictures()
    {
        return DataBench::bothPictures(board, [this] {
            disp->btnReadDispStrClick();
            return disp->picture();
        });
    }
};

} // namespace

class TestDataEditorsEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void laidOutScreenIsShownByTheBoard();
};

void TestDataEditorsEndToEnd::laidOutScreenIsShownByTheBoard()
{
    Bench bench;
    QVERIFY2(bench.prepare(), qPrintable(bench.why));
    CommCore& comm = bench.core->comm();

    // The background: an image from Data and two texts.
    bench.dialogs.fileNames.append(QStringLiteral("frame.bmp"));
    bench.back->btnFileFindClick();
    bench.addText(QStringLiteral("무재해"), 4, 4, 10, &BackgroundTab::btnBackRClick);
    bench.addText(QStringLiteral("현재온도"), 100, 26, 12, &BackgroundTab::btnBackYClick);
    bench.back->btnTxBackClick();
    QCOMPARE(comm.txDatEntries(), QStringList{QStringLiteral("A,41,데이타_1.bmp")});

    // The live fields: days achieved, minute and temperature.
    bench.setField(4, 60, 6, 5, 0, &DisplayTab::btnDispGClick);
    bench.setField(7, 200, 6, 2, 0, &DisplayTab::btnDispRClick);
    bench.setField(11, 190, 30, 5, 1, &DisplayTab::btnDispYClick);
    bench.disp->btnTxDispStrClick();
    QCOMPARE(comm.txEntries(), QStringList{QStringLiteral("d,1,표출좌표")});
    QCOMPARE(bench.dialogs.calls.size(), 1); // the file dialog, no message

    // The font and the board's settings, then the values the preview shows from the board.
    btnTxAllDataClick(comm);
    QVERIFY2(bench.runQueues(), qPrintable(comm.logLines().join('\n')));
    comm.EnqueueCommand(QStringLiteral("r,5,2"));
    comm.EnqueueCommand(QStringLiteral("r,41,2"));
    QVERIFY(bench.runQueues());

    const std::optional<BoardPicture> received = bench.board.picture(41);
    QVERIFY(received);
    QCOMPARE(received->image, bench.back->picture());
    QCOMPARE(bench.board.displayFields(1).size(), 3);

    auto [onBoard, preview] = bench.bothPictures();
    QCOMPARE(onBoard.size(), QSize(256, 48));
    QCOMPARE(onBoard, preview);
    // The live fields are really there: the preview differs from the background alone.
    QVERIFY(preview != bench.back->picture());

    // For the documentation (script/screenshot tabs): both pages with the laid-out screen.
    if (const QString dir = qEnvironmentVariable("SORVAK_SCREENSHOT_DIR"); !dir.isEmpty()) {
        InstallKoreanFonts(*qApp);
        bench.get<QListWidget>(bench.back.get(), "lstElement")->setCurrentRow(1);
        bench.get<QListWidget>(bench.disp.get(), "lstElemDisp")->setCurrentRow(11);
        QVERIFY(bench.back->grab().save(QDir(dir).filePath("background-tab.png")));
        QVERIFY(bench.disp->grab().save(QDir(dir).filePath("display-tab.png")));
    }
}

QTEST_MAIN(TestDataEditorsEndToEnd)
#include "tst_dataeditors_e2e.moc"
