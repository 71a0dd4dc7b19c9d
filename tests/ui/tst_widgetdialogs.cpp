#include "ui/filefilters.h"
#include "ui/widgetdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The auto-answer seam is on only for its two documented values; every other value shows the
// real message box.
class TestWidgetDialogs : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { qunsetenv("SORVAK_AUTO_ANSWER"); }
    void onlyYesAndNoAnswerWithoutABox_data();
    void onlyYesAndNoAnswerWithoutABox();
    void fileDialogsListBothLetterCases();
};

void TestWidgetDialogs::onlyYesAndNoAnswerWithoutABox_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("boxShown");
    QTest::addColumn<int>("answer"); // when no box is shown
    QTest::newRow("yes") << QByteArray("yes") << false << int(Dialogs::Answer::Yes);
    QTest::newRow("YES") << QByteArray("YES") << false << int(Dialogs::Answer::Yes);
    QTest::newRow("no") << QByteArray("no") << false << int(Dialogs::Answer::No);
    QTest::newRow("empty") << QByteArray() << true << 0;
    QTest::newRow("1") << QByteArray("1") << true << 0;
    QTest::newRow("true") << QByteArray("true") << true << 0;
    QTest::newRow("yes with a blank") << QByteArray(" yes") << true << 0;
}

void TestWidgetDialogs::onlyYesAndNoAnswerWithoutABox()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, boxShown);
    QFETCH(int, answer);
    qputenv("SORVAK_AUTO_ANSWER", value);
    if (boxShown)
        QTest::ignoreMessage(QtWarningMsg,
                             "SORVAK_AUTO_ANSWER must be yes or no; dialogs are shown");
    WidgetDialogs dialogs;

    // A shown box is answered No from outside, as an operator would.
    bool sawBox = false;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&sawBox] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            sawBox = true;
            box->button(QMessageBox::No)->click();
        }
    });
    closer.start();
    const Dialogs::Answer got =
        dialogs.question(QStringLiteral("종료하시겠습니까?"), QStringLiteral("프로그램 종료"));
    QCOMPARE(sawBox, boxShown);
    QCOMPARE(int(got), boxShown ? int(Dialogs::Answer::No) : answer);
}

void TestWidgetDialogs::fileDialogsListBothLetterCases()
{
    // Filters are written "*.Sch"; noname.sch, tx.sch and files from Windows in capitals must
    // be listed all the same. Qt's own dialog ignores the letter case, but the desktop's (GTK)
    // dialog, which takes the same filters, does not: the filters must name both cases.
    QTemporaryDir dir;
    for (const char* name : {"noname.sch", "SITE.SCH", "b.Sch", "note.txt"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    WidgetDialogs dialogs;
    QStringList listed;
    QStringList filters;
    int polls = 0;
    QTimer poller;
    poller.setInterval(20);
    connect(&poller, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        filters = dialog->nameFilters();
        const auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        listed.clear();
        if (view)
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        // The folder is read in the background: wait for it, but not for ever.
        if (listed.size() >= 3 || ++polls > 150)
            dialog->reject();
    });
    poller.start();
    for (const bool save : {false, true}) {
        listed.clear();
        polls = 0;
        if (save)
            dialogs.saveFileName(QStringLiteral("저장"), dir.path(),
                                 QStringLiteral("스케줄 파일(*.Sch)"), QString());
        else
            dialogs.openFileName(QStringLiteral("열기"), dir.path(),
                                 QStringLiteral("스케줄 파일(*.Sch)"));
        listed.sort();
        QCOMPARE(listed, (QStringList{"SITE.SCH", "b.Sch", "noname.sch"}));
        QCOMPARE(filters, QStringList{QStringLiteral("스케줄 파일(*.Sch *.sch *.SCH)")});
    }
    QCOMPARE(
        caseInsensitiveFilter(QStringLiteral("폰트 이미지 파일(*.Bmp);;RTF 파일(*.rtf *.RTF)")),
        QStringLiteral("폰트 이미지 파일(*.Bmp *.bmp *.BMP);;RTF 파일(*.rtf *.RTF)"));
}

QTEST_MAIN(TestWidgetDialogs)
#include "tst_widgetdialogs.moc"
