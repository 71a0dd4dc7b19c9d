#include "protocol/bulkcommands.h"

#include "protocol/commcore.h"

void btnTxAllDataClick(CommCore& comm)
{
    const BoardConfig& config = comm.config();
    for (int slot = 0; slot < int(config.Fonts.size()); ++slot)
        comm.EnqueueData(QStringLiteral("A,%1,%2").arg(QString::number(50 + slot),
                                                       config.Fonts[size_t(slot)].Image));
    for (int k = 1; k <= 3; ++k) {
        // A start date config.ini holds in a form this program cannot read stands in memory as
        // the time of loading; sending that would restart the board's count from today.
        const QString& unread = config.Counters[size_t(k - 1)].UnreadStart;
        if (!unread.isEmpty()) {
            comm.AddLog(QStringLiteral("무재해 %1 시작일(%2)을 읽을 수 없어 보내지 않았습니다")
                            .arg(QString::number(k), unread));
            continue;
        }
        comm.EnqueueCommand(QStringLiteral("w,%1,무재해_%1").arg(k));
    }
    if (config.Sensor[0].GetMode > 0)
        comm.EnqueueCommand(QStringLiteral("w,7,온습도_1"));
    for (int screen = 1; screen <= 9; ++screen)
        comm.EnqueueCommand(QStringLiteral("d,%1,표출좌표_%1").arg(screen));
}

void btnMemoryReadClick(CommCore& comm)
{
    for (const char* entry : {"r,5,2", "r,15,2", "r,25,2"})
        comm.EnqueueCommand(QString::fromLatin1(entry));
    if (comm.config().Sensor[0].GetMode != 0)
        comm.EnqueueCommand(QStringLiteral("r,41,2"));
    for (int cell = 7; cell <= 10; ++cell)
        comm.EnqueueCommand(QStringLiteral("r,%1,2").arg(cell));
}
