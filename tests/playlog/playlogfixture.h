#pragma once

#include "playlog/playlogevent.h"

#include <QList>
#include <QTimeZone>

// A fixed day of records (2026-03-02, UTC+9): the program starts at 06:00, three items take
// turns every 20 minutes with the odd item 7 the sent schedule does not name, the board is
// dark over lunch and the link is down for half an hour in the afternoon; the program ends at
// 20:00. A schedule transmission and a clock correction happen in the morning.
inline QList<PlayLogEvent> fixedDay()
{
    const QTimeZone zone(9 * 3600);
    const QDate date(2026, 3, 2);
    QList<PlayLogEvent> events;
    const auto add = [&](int h, int m, PlayLogEvent::Kind kind, int item = 0) -> PlayLogEvent& {
        PlayLogEvent e = PlayLogEvent::at(QDateTime(date, QTime(h, m), zone), kind);
        e.item = item;
        if (kind == PlayLogEvent::Kind::Show) {
            e.file = QStringLiteral("item%1.bmp").arg(item);
            e.effect = QStringLiteral("정지");
            e.hold = 10 * item;
        }
        events.append(e);
        return events.last();
    };
    add(6, 0, PlayLogEvent::Kind::Start);
    add(6, 0, PlayLogEvent::Kind::LinkUp);
    for (const char* line : {"L,3,초기화", "A,1,item1.bmp", "A,2,item2.bmp", "A,3,item3.bmp"}) {
        PlayLogEvent& e = add(6, 1, PlayLogEvent::Kind::Entry);
        e.entry = QString::fromUtf8(line);
        e.outcome = QStringLiteral("confirmed");
        e.transfer = 1;
    }
    PlayLogEvent& store = add(6, 1, PlayLogEvent::Kind::Entry);
    store.entry = QStringLiteral("S,3,저장");
    store.outcome = QStringLiteral("confirmed");
    store.transfer = 1;
    add(6, 2, PlayLogEvent::Kind::Clock).note =
        QStringLiteral("전광판 06:07, PC 06:02 (+5분), 시간 전송");
    int item = 1;
    for (int minutes = 6 * 60 + 2; minutes < 20 * 60; minutes += 20) {
        const int h = minutes / 60;
        const int m = minutes % 60;
        if (h == 12)
            continue; // dark over lunch, below
        if (h == 15 && m < 30)
            continue; // link down, below
        if (h == 17 && m < 20) {
            add(h, m, PlayLogEvent::Kind::Unknown, 7);
            continue;
        }
        add(h, m, PlayLogEvent::Kind::Show, item);
        item = item % 3 + 1;
    }
    // Inserted in time order below.
    const QList<std::tuple<int, int, PlayLogEvent::Kind>> extra{
        {12, 0, PlayLogEvent::Kind::Dark},
        {15, 0, PlayLogEvent::Kind::LinkDown},
        {15, 30, PlayLogEvent::Kind::LinkUp},
        {20, 0, PlayLogEvent::Kind::Stop}};
    for (const auto& [h, m, kind] : extra)
        add(h, m, kind);
    std::stable_sort(events.begin(), events.end(),
                     [](const PlayLogEvent& a, const PlayLogEvent& b) { return a.atMs < b.atMs; });
    return events;
}
