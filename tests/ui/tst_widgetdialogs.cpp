#include "ui/widgetdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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

QTEST_MAIN(TestWidgetDialogs)
#include "tst_widgetdialogs.moc"
