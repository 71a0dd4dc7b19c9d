/*
 * Builds, once per list, the labels of the cells a live field can show, as "cell,[group] name"
 * strings. The counter list is generated from counterBase, while the clock and sensor lists are
 * fixed.
 */
#include "protocol/boardmemorymap.h"

namespace BoardMemoryMap {

const QStringList& CounterCellNames()
{
    static const QStringList names = [] {
        const QStringList kinds = {QStringLiteral("시작년도"), QStringLiteral("시작월"),
                                   QStringLiteral("시작일"),   QStringLiteral("목표일수"),
                                   QStringLiteral("달성일수"), QStringLiteral("달성율")};
        QStringList list;
        // Six kinds per counter, numbered from counterBase(k): counter 2 gives cells 11 to 16. The
        // list holds 18 entries in counter order.
        for (int k = 1; k <= 3; ++k)
            for (int i = 0; i < kinds.size(); ++i)
                list << QStringLiteral("%1,[무재해] %2")
                            .arg(QString::number(counterBase(k) + i), kinds.at(i));
        return list;
    }();
    return names;
}

const QStringList& ClockCellNames()
{
    static const QStringList names = {
        QStringLiteral("35,[현재시간] 시(24시)"), QStringLiteral("36,[현재시간] 분"),
        QStringLiteral("38,[현재시간] 시(12시)"), QStringLiteral("39,[현재시간] GPS :"),
        QStringLiteral("40,[현재시간] 오전/오후")};
    return names;
}

const QStringList& SensorCellNames()
{
    static const QStringList names = {
        QStringLiteral("41,[온습도] 온도"), QStringLiteral("42,[온습도] 습도"),
        QStringLiteral("61,[온습도] 온도"), QStringLiteral("62,[온습도] 습도"),
        QStringLiteral("81,[온습도] 온도"), QStringLiteral("82,[온습도] 습도")};
    return names;
}

} // namespace BoardMemoryMap
