#pragma once

#include "app/workspace.h"
#include "datascreens/digitfont.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

class CommCore;
class DataScreens;
class ScheduleStore;

// The board monitor ("전광판 표출 현황") without its widgets: from each monitor message ("m") the
// board sends unasked, the picture of the item it shows (looked up in the sent schedule; a data
// screen with its live fields and the values last read), "표출 번호 : n" and
// "표출 기능 : <effect>(s.t초)". The window shows picture() in imgMon and the texts in
// lblMonSchNo and lblMonFunc whenever changed() is emitted.
class BoardMonitor : public QObject
{
    Q_OBJECT
public:
    // Everything given must outlive the monitor. Connects itself to comm's monitor messages.
    BoardMonitor(CommCore& comm, const ScheduleStore& schedules, const DataScreens& screens,
                 std::function<const DigitFonts&()> fonts, const WorkspacePaths& paths,
                 QObject* parent = nullptr);

    // The 50-byte answer buffer of a monitor message: byte 7 the item shown, bytes 21 and 22
    // two decimal digits, 0 when the board is dark.
    void ShowMonitor(const QByteArray& frame);

    const QImage& picture() const { return m_picture; } // 256 × 48 until a picture is shown
    const QString& schNoText() const { return m_schNo; }
    const QString& funcText() const { return m_func; }

signals:
    void changed();

private:
    void showLine(int item);

    CommCore& m_comm;
    const ScheduleStore& m_schedules;
    const DataScreens& m_screens;
    std::function<const DigitFonts&()> m_fonts; // up to date at every call
    const WorkspacePaths& m_paths;
    QImage m_picture;
    QString m_schNo = QStringLiteral("표출 번호 : 수신 대기 중");
    QString m_func = QStringLiteral("표출 기능 : 수신 대기 중");
};
