// A schedule travels over TCP to the virtual board: the picture arrives as the file shows it, and
// the board's confirmation of the store makes the schedule the sent one.
#include "boardtcplistener.h"
#include "core/inifile.h"
#include "link/tcompsocket.h"
#include "protocol/commcore.h"
#include "protocol/imagecommand.h"
#include "protocol/picturefile.h"
#include "schedule/schedulestore.h"
#include "virtualboard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Red, green and yellow strokes on black, with colours that are not exactly the board's.
QImage testPicture()
{
    QImage image(256, 48, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 256; ++x) {
            if ((x + y) % 7 == 0)
                image.setPixel(x, y, qRgb(255, 0, 0));
            else if (x % 11 == y % 5)
                image.setPixel(x, y, qRgb(0, 255, 0));
            else if (x > 200 && y < 10)
                image.setPixel(x, y, qRgb(255, 255, 0));
            else if (x < 8 && y > 40)
                image.setPixel(x, y, qRgb(128, 128, 128));
        }
    return image;
}

// A workspace, the core with its TCP client link, the schedule and the image command, and a
// virtual board listening on a free loopback port.
struct Bench
{
    QTemporaryDir dir;
    VirtualBoard board;
    BoardTcpListener listener{&board, 0, QHostAddress::LocalHost};
    BoardConfig config;
    CommCore core{config};
    TCompSocket socket{config};
    ScheduleStore store{config, dir.filePath("Sch"), dir.filePath("Info"), nullptr};
    ImageCommand images{config};

    Bench()
    {
        for (const char* folder : {"Sch", "Data", "Info", "Item", "Font"})
            QDir(dir.path()).mkdir(QString::fromLatin1(folder));
        config.TxMode = 1;
        config.IP = QStringLiteral("127.0.0.1");
        core.setLink(&socket);
        images.setFolders({dir.filePath("Data"), dir.filePath("Item"), dir.filePath("Font")});
        images.setLineSource(store.lineSource());
        images.attach(core);
    }
    ~Bench() { socket.Drop(); }

    bool listen()
    {
        if (!listener.start())
            return false;
        config.Port = listener.port();
        return true;
    }
    // Connects and ticks until the command queue is empty. Ticks are counted, not timed: after
    // each send the board's answer is awaited before the next tick, however slowly the machine
    // runs.
    void sendAll()
    {
        socket.StartLink();
        QTRY_VERIFY_WITH_TIMEOUT(socket.isReady(), 10000);
        for (int tick = 0; tick < 2000 && !core.txEntries().isEmpty(); ++tick) {
            core.RunTick();
            QTRY_VERIFY_WITH_TIMEOUT(core.channel().txState != TxState::Waiting, 10000);
        }
    }
};

} // namespace

class TestImageTransfer : public QObject
{
    Q_OBJECT
private slots:
    void scheduleReachesBoardAndCommits()
    {
        Bench bench;
        QVERIFY(bench.listen());
        ScheduleStore& store = bench.store;
        bench.config.SchFile = QStringLiteral("noname.sch");
        bench.core.setCommitSentSchedule([&] { QVERIFY(store.CommitSentSchedule()); });

        // The picture as the text editor writes it: a 4-bit BMP in Data.
        const QString picturePath = bench.dir.filePath("Data/인사말.rtf.bmp");
        QString error;
        QVERIFY2(PictureFile::save(testPicture(), picturePath, 4, &error), qPrintable(error));
        QCOMPARE(quint8(fileBytes(picturePath).at(28)), 4);

        store.setCurrentSchFile(QStringLiteral("현장.sch"));
        ScheduleLine& line = store.WorkingSchedule().at(1);
        line.Gubun = 1;
        line.File = QStringLiteral("인사말.rtf.bmp");
        line.Func = 2;
        line.Speed = 5;
        line.Delay = 30;
        QVERIFY(store.SaveSchedule(false));

        bench.core.EnqueueCommand(QStringLiteral("L,3,초기화"));
        bench.core.EnqueueCommand(QStringLiteral("A,1,인사말.rtf.bmp"));
        bench.core.EnqueueCommand(QStringLiteral("S,3,저장"));
        bench.sendAll();
        QVERIFY2(bench.core.txEntries().isEmpty(), qPrintable(bench.core.logLines().join('\n')));
        QVERIFY2(!bench.core.isNoReplyVisible(), qPrintable(bench.core.noReplyText()));

        const std::optional<BoardPicture> received = bench.board.picture(1);
        QVERIFY(received.has_value());
        QCOMPARE(received->header.toHex(' '),
                 QByteArray::fromHex("010000FFFF2006020500051E0005").toHex(' '));
        const PictureFile::Loaded sent = PictureFile::load(picturePath);
        QVERIFY(sent.ok());
        QCOMPARE(received->image.size(), sent.image.size());
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 256; ++x) {
                const QRgb a = sent.image.pixel(x, y);
                const QRgb b = received->image.pixel(x, y);
                if ((qRed(a) >= 128) != (qRed(b) >= 128) ||
                    (qGreen(a) >= 128) != (qGreen(b) >= 128))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(QString::number(x), QString::number(y))));
            }
        QCOMPARE(bench.board.storedSchedule(), QList<int>{1});
        // The store entry that followed blanked the transmit view.
        QCOMPARE(bench.images.imgTx().pixel(0, 0), qRgb(0, 0, 0));

        QCOMPARE(fileBytes(bench.dir.filePath("Info/tx.sch")),
                 fileBytes(bench.dir.filePath("Sch/현장.sch")));
        QCOMPARE(store.SentSchedule(), store.WorkingSchedule());
        QCOMPARE(
            IniFile::fromFile(bench.dir.filePath("Info/config.ini")).readString(u"Sch", u"File"),
            QStringLiteral("현장.sch"));
    }

    void oversizedPictureIsDroppedByTheTick()
    {
        Bench bench;
        QVERIFY(bench.listen());
        QImage big(512, 96, QImage::Format_RGB32);
        big.fill(Qt::red);
        QVERIFY(PictureFile::save(big, bench.dir.filePath("Data/big.bmp"), 4, nullptr));
        QVERIFY(PictureFile::save(testPicture(), bench.dir.filePath("Data/ok.bmp"), 4, nullptr));
        bench.store.WorkingSchedule().at(1) = {1, 0, QStringLiteral("big.bmp"), 0, 5, 30};
        bench.store.WorkingSchedule().at(2) = {1, 0, QStringLiteral("ok.bmp"), 0, 5, 30};
        bench.core.EnqueueCommand(QStringLiteral("A,1,big.bmp"));
        bench.core.EnqueueCommand(QStringLiteral("A,2,ok.bmp"));

        bench.sendAll();
        QVERIFY(bench.core.txEntries().isEmpty());
        QVERIFY(bench.core.logLines().join('\n').contains(
            QStringLiteral("[big.bmp] 이미지가 너무 큽니다 (512x96)")));
        QCOMPARE(bench.board.pictureItems(), QList<int>{2});
    }
};

QTEST_GUILESS_MAIN(TestImageTransfer)
#include "tst_imagetransfer.moc"
