#pragma once

#include "playlog/playlogday.h"

#include <QDate>
#include <QTimer>
#include <QWidget>

class AppCore;
class Dialogs;
class ImageView;
class QDateEdit;
class QTableWidget;

// The fifth tab, "표출 기록": a day of the play log. A day chooser, the day's timeline
// picture, a table per item (times shown, total time on show), the day's transmissions with
// their per-item verdicts, and export of the day to CSV. While it shows today it follows new
// records.
class PlayLogTab : public QWidget
{
    Q_OBJECT
public:
    PlayLogTab(AppCore& core, Dialogs& dialogs, QWidget* parent = nullptr);
    ~PlayLogTab() override;

    QDate day() const;
    void setDay(const QDate& date);
    // Reads the chosen day again and fills the picture and the tables.
    void refresh();
    // Asks for a file name and writes the day as CSV.
    void btnPlayLogCsvClick();

    const PlayLogDay& shownDay() const { return m_day; }
    ImageView* timeline() const { return m_timeline; }
    QTableWidget* itemsTable() const { return m_items; }
    QTableWidget* transfersTable() const { return m_transfers; }

    // Time on show as the table gives it: "h:mm:ss.t".
    static QString durationText(qint64 ms);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fillItems();
    void fillTransfers();

    AppCore& m_core;
    Dialogs& m_dialogs;
    QDateEdit* m_date = nullptr;
    ImageView* m_timeline = nullptr;
    QTableWidget* m_items = nullptr;
    QTableWidget* m_transfers = nullptr;
    QTimer m_follow;
    PlayLogDay m_day;
};
