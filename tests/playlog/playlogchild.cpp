// Helper of tst_playlogcrash: records play log entries through the program's own play log,
// one every few milliseconds like a board reporting fast, and prints each one's number once
// it was handed over. The test kills it at a random moment.
//   playlogchild FOLDER
#include "playlog/playlog.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    PlayLog log;
    log.open(QString::fromLocal8Bit(argv[1]), QDateTime::currentDateTime(), 400);
    for (int n = 1;; ++n) {
        PlayLogEvent e = PlayLogEvent::at(QDateTime::currentDateTime(), PlayLogEvent::Kind::Show);
        e.item = (n - 1) % 40 + 1;
        e.file = QStringLiteral("item%1.bmp").arg(e.item);
        e.note = QString::number(n);
        log.record(e);
        std::printf("%d\n", n);
        std::fflush(stdout);
        QThread::msleep(5);
    }
}
