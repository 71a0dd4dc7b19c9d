#pragma once

#include "app/boardconfig.h"
#include "protocol/channelstate.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringListModel>

#include <array>
#include <functional>

class BoardLink;

// The communication core: the two transmit queues (lstTx, lstTxDat), the operator log (lstLog),
// the status bar texts, the warning label, the one ChannelState and the tick that moves entries
// to the board and answers back into the queues. Everything runs on the main thread; the window
// only shows this state through the models and signals.
class CommCore : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // Builds the payload of the entry held in the channel (cmdLetter, cmdNumber, cmdLabel) into
    // txBuf/txLen. Returns false with *logText set when the entry cannot be sent: the tick then
    // deletes it with that log line and moves on.
    using Encoder = std::function<bool(ChannelState& channel, QString* logText)>;

    static constexpr int StatusPanels = 6;
    static constexpr int LogLinesMax = 51;
    static constexpr int AnswerTimeoutTicks = 50; // 50 ticks of 100 ms: five seconds

    explicit CommCore(BoardConfig& config, QObject* parent = nullptr);
    ~CommCore() override;

    // Seams: the time source (local time) and the link in use (not owned; null = no link,
    // which is what a TxMode outside 0..2 gives: frames go nowhere and time out).
    void setClock(Clock clock);
    QDateTime now() const;
    void setLink(BoardLink* link);
    BoardLink* link() const;

    BoardConfig& config() { return m_config; }
    ChannelState& channel() { return m_channel; }
    const ChannelState& channel() const { return m_channel; }

    // The queues and the log as list models (line 0 = head / newest log line).
    QStringListModel* txModel() { return &m_tx; }       // lstTx
    QStringListModel* txDatModel() { return &m_txDat; } // lstTxDat
    QStringListModel* logModel() { return &m_log; }     // lstLog
    QStringList txEntries() const { return m_tx.stringList(); }
    QStringList txDatEntries() const { return m_txDat.stringList(); }
    QStringList logLines() const { return m_log.stringList(); }

    void EnqueueCommand(const QString& text);
    void EnqueueData(const QString& text);
    bool IsQueuedData(const QString& text) const;
    void AddLog(const QString& text);

    void SetStatusText(int panel, const QString& text);
    QString statusText(int panel) const;

    // lblNoReply
    QString noReplyText() const { return m_noReplyText; }
    bool isNoReplyVisible() const { return m_noReplyVisible; }
    // lblConWait: shown in TCP server mode until the board first answers.
    bool isConWaitVisible() const { return m_conWaitVisible; }
    void setConWaitVisible(bool visible);

    // The sensor check poll: while on, "r,54,6" (for sensor 1) is queued once a second.
    void setSensorCheck(bool on, int sensor = 1);
    bool isSensorCheckOn() const { return m_sensorCheckOn; }

    // Plug points for the commands and hooks that other parts provide.
    void setEncoder(char letter, Encoder encoder);
    void setPrepareImage(std::function<void(const ChannelState&)> prepare);
    void setCommitSentSchedule(std::function<void()> commit);

public slots:
    // One communication tick; ThreadMain calls it every 100 ms on the main thread.
    void RunTick();
    // Takes received bytes in arrival order (event-driven links connect received() here).
    void feedBytes(const QByteArray& bytes);

public:
    void FeedByte(std::uint8_t byte);
    // Frames the command held in the channel and hands it to the link.
    void SendFrame();
    // Acts on the accepted answer frame in channel().rxBuf.
    void HandleAnswer();
    // The serial link's poll (tick step 1 in mode 0).
    void serialPoll();
    // Can the link in use carry a frame? TxMode outside 0..2 passes (and sends nothing).
    bool linkReady() const;

signals:
    void statusTextChanged(int panel, const QString& text);
    void noReplyChanged(bool visible, const QString& text);
    void conWaitChanged(bool visible);
    void logAdded(const QString& line);
    // Monitor message ("m") as the whole accepted answer frame.
    void monitorMessage(const QByteArray& frame);
    // A memory-read answer ("r") as the whole accepted answer frame.
    void memoryAnswer(const QByteArray& frame);

private:
    void takeNextEntry();
    void completeEntry();
    void cancelEverything();
    void dropEntry();
    QStringListModel& sourceQueueOfCurrent();
    void setNoReply(bool visible, const QString& text);

    BoardConfig& m_config;
    ChannelState m_channel;
    Clock m_clock;
    QPointer<BoardLink> m_link;
    QStringListModel m_tx;
    QStringListModel m_txDat;
    QStringListModel m_log;
    std::array<QString, StatusPanels> m_status;
    QString m_noReplyText;
    bool m_noReplyVisible = false;
    bool m_conWaitVisible = false;
    bool m_sensorCheckOn = false;
    int m_sensorCheckNumber = 1;
    QDateTime m_sensorCheckTime;
    std::array<Encoder, 128> m_encoders{};
    std::function<void(const ChannelState&)> m_prepareImage;
    std::function<void()> m_commitSentSchedule;
};
