#pragma once

#include "core/boardconfig.h"
#include "protocol/channelstate.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringListModel>
#include <array>
#include <functional>

class BoardLink;

// What became of one queue entry, reported with its line as it stood in its queue.
enum class EntryOutcome
{
    Sent,      // the frame went out; its answer is awaited
    Confirmed, // the board answered "OK"
    Refused,   // the board refused it, or it could not be built and was deleted
    TimedOut,  // no answer within five seconds; every other entry is cancelled with it
    Cancelled, // emptied from its queue by another entry's time-out
};

// The communication core: the two transmit queues (lstTx, lstTxDat), the operator log (lstLog),
// the status bar texts, the warning label, the one ChannelState and the tick that moves entries
// to the board and answers back into the queues. Everything runs on the main thread; the window
// only shows this state through the models and signals.
class CommCore : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // Milliseconds on a clock that only moves forward (not the wall clock, which the operator
    // or the network may set back).
    using MonotonicClock = std::function<qint64()>;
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
    // What spaces the sensor check's reads; a steady timer from construction by default.
    void setMonotonicClock(MonotonicClock clock);
    qint64 monotonicMs() const;
    // Connects the link's statusText to SetStatusText, its logLine to AddLog, its
    // connectionReset to resetAnswerAssembly and, for links
    // that are not polled, its received to feedBytes; the previous link is disconnected.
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

    // Every entry queued gets an id of its own for the run (never 0), so that identical lines
    // are told apart: outcomes carry it. EnqueueData returns 0 when the text was queued already.
    quint64 EnqueueCommand(const QString& text);
    quint64 EnqueueData(const QString& text);
    // The id of the entry the channel holds: set when an entry is taken for sending and when it
    // is completed, so that the encoders and the commit of a schedule know which entry it is.
    quint64 currentEntryId() const { return m_currentId; }
    // Whether the entry of this id is still in lstTx (queued or awaiting its answer).
    bool isQueued(quint64 id) const { return m_txIds.contains(id); }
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

    // The sensor check poll: while on, "r,54,6" (for sensor 1) is queued once a second on the
    // monotonic clock, but never while the last one still waits in lstTx (queued or sent), so
    // at most one read is outstanding. The check runs on while the link is down, until the
    // operator stops it; its read then waits at the head of lstTx for the link.
    void setSensorCheck(bool on, int sensor = 1);
    bool isSensorCheckOn() const { return m_sensorCheckOn; }

    // Plug points for the commands and hooks that other parts provide.
    // The tick calls the encoder of the entry's letter and then SendFrame. "T", "B", "L" and
    // "S" are registered by the constructor; a letter without an encoder is deleted from its
    // queue with "전송 정보 부족". Letters outside ASCII are ignored.
    void setEncoder(char letter, Encoder encoder);
    // Called for every entry, after cmdLetter/cmdNumber/cmdLabel are set and before the encoder.
    void setPrepareImage(std::function<void(const ChannelState&)> prepare);
    // Called when the board confirms an "S" entry with a number other than 4.
    void setCommitSentSchedule(std::function<void()> commit);
    // The memory viewer: given the 50-byte answer buffer of an "r" answer whose first cell
    // passed the checks, returns true when the viewer was waiting for it (readPending) and has
    // taken it; false lets ApplyMemoryResult store the values.
    void setMemoryViewerHook(std::function<bool(const QByteArray& frame)> hook);

    // Stores the values of the accepted "r" answer in the channel (first cell 5/15/25 counters,
    // 41 sensor 1, 54 the sensor check texts); a wrong count is logged and stores nothing.
    void ApplyMemoryResult(int firstCell, int count);
    // The sensor check texts of the last "r,54,6" answer, in the order lblChkTemp1..3,
    // lblChkHum1..3; empty until the first answer.
    QStringList sensorCheckTexts() const;

    // Whether the ticks from now on would change nothing: no entry queued or waiting for its
    // answer, the last state text shown, no sensor check, no serial port to poll. The tick
    // thread may then pause until tickWanted().
    bool tickIsIdle() const;

public slots:
    // One communication tick; ThreadMain calls it every 100 ms on the main thread.
    void RunTick();
    // Takes received bytes in arrival order (event-driven links connect received() here).
    void feedBytes(const QByteArray& bytes);
    // Drops a half-assembled answer; the link's connectionReset() is connected here.
    void resetAnswerAssembly();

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
    // Something the tick must act on came up while it may be paused (see tickIsIdle).
    void tickWanted();
    // The link in use was replaced, or its isReady() changed.
    void linkReadinessChanged();
    void statusTextChanged(int panel, const QString& text);
    void noReplyChanged(bool visible, const QString& text);
    void conWaitChanged(bool visible);
    void logAdded(const QString& line);
    // Monitor message ("m"): the 50-byte answer buffer, zero past the frame's end.
    void monitorMessage(const QByteArray& frame);
    // A memory-read answer ("r") that reached ApplyMemoryResult (not taken by the memory
    // viewer), after the values were stored: the 50-byte answer buffer.
    void memoryAnswer(const QByteArray& frame);
    // The sensor check texts changed (sensorCheckTexts()).
    void sensorCheckTextsChanged();
    // One entry moved on (see EntryOutcome), with its id. Entries of both queues are reported.
    void entryOutcome(const QString& entry, EntryOutcome outcome, quint64 id);

private:
    void takeNextEntry();
    void completeEntry();
    void cancelEverything();
    void dropEntry();
    QStringListModel& sourceQueueOfCurrent();
    void setNoReply(bool visible, const QString& text);
    void registerControlEncoders();
    void handleMemoryAnswer();
    void handleOkAnswer(char letter);
    void settleSentEntry(TxState state);
    void hideConWaitInServerMode();
    static void deleteHead(QStringListModel& queue);
    static QString headLine(const QStringListModel& queue);
    // Keeps ids parallel to the lines of queue through every change of the model.
    void trackIds(QStringListModel& queue, QList<quint64>& ids);
    quint64 headId(const QStringListModel& queue) const;

    BoardConfig& m_config;
    ChannelState m_channel;
    Clock m_clock;
    QPointer<BoardLink> m_link;
    QStringListModel m_tx;
    QStringListModel m_txDat;
    QStringListModel m_log;
    QList<quint64> m_txIds;
    QList<quint64> m_txDatIds;
    quint64 m_lastId = 0;
    quint64 m_currentId = 0;
    std::array<QString, StatusPanels> m_status;
    QString m_noReplyText;
    bool m_noReplyVisible = false;
    bool m_conWaitVisible = false;
    bool m_sensorCheckOn = false;
    int m_sensorCheckNumber = 1;
    qint64 m_sensorCheckAt = 0; // monotonic ms of the start or the last poll
    QElapsedTimer m_steady;
    MonotonicClock m_monotonic;
    std::array<Encoder, 128> m_encoders{};
    std::function<void(const ChannelState&)> m_prepareImage;
    std::function<void()> m_commitSentSchedule;
    std::function<bool(const QByteArray&)> m_memoryViewerHook;
    std::array<QString, 6> m_sensorCheckTexts;
    QMetaObject::Connection m_linkReceived;
    QMetaObject::Connection m_linkStatus;
    QMetaObject::Connection m_linkLog;
    QMetaObject::Connection m_linkReset;
    QMetaObject::Connection m_linkReady;
};
