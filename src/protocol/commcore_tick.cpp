// The communication tick: one entry at a time from lstTx (first) or lstTxDat, each waiting up
// to 50 ticks (five seconds) for its answer.
#include "protocol/commcore.h"
#include "protocol/framecodec.h"
#include "protocol/queueentry.h"

namespace {
const QString NotEnoughInfo = QStringLiteral("전송 정보 부족");
const QString DataStoreEntry = QStringLiteral("S,4,Font & 데이터 저장");
} // namespace

void CommCore::RunTick()
{
    if (m_config.TxMode == 0)
        serialPoll();

    if (m_sensorCheckOn) {
        const qint64 current = monotonicMs();
        // Appended even while an entry waits for its answer or the link is down, but only one
        // at a time: a read still queued or awaiting its answer stands for the next.
        if (current - m_sensorCheckAt >= 1000) {
            const QString read = QStringLiteral("r,%1,6").arg(54 + 20 * (m_sensorCheckNumber - 1));
            if (!m_tx.stringList().contains(read))
                EnqueueCommand(read);
            m_sensorCheckAt = current;
        }
    }

    auto& ch = m_channel;
    if (ch.tickCount < AnswerTimeoutTicks) {
        ++ch.tickCount;
        switch (ch.txState) {
        case TxState::Idle:
            SetStatusText(4, QStringLiteral("전송 대기 중"));
            break;
        case TxState::Waiting:
            // One arg() call, so that a "%2" inside the label is not replaced.
            SetStatusText(4, QStringLiteral("[%1] 응답 대기 중(%2/%3)")
                                 .arg(ch.cmdLabel, QString::number(ch.tickCount / 10),
                                      QString::number(AnswerTimeoutTicks / 10)));
            break;
        case TxState::Answered:
            SetStatusText(4, QStringLiteral("[%1] 응답 수신").arg(ch.cmdLabel));
            ch.tickCount = AnswerTimeoutTicks;
            break;
        case TxState::ErrorAnswer:
            SetStatusText(4, QStringLiteral("[%1] 에러 수신").arg(ch.cmdLabel));
            ch.tickCount = AnswerTimeoutTicks;
            break;
        case TxState::NoAnswer:
            break;
        }
        return;
    }

    switch (ch.txState) {
    case TxState::Idle:
        takeNextEntry();
        break;
    case TxState::Waiting:
        ch.txState = TxState::NoAnswer;
        break;
    case TxState::Answered:
        completeEntry();
        break;
    case TxState::NoAnswer:
        cancelEverything();
        break;
    case TxState::ErrorAnswer:
        dropEntry();
        break;
    }
}

bool CommCore::tickIsIdle() const
{
    // The serial port's bytes wait for the tick's poll.
    return m_config.TxMode != 0 && !m_sensorCheckOn && m_channel.txState == TxState::Idle &&
           m_channel.tickCount >= AnswerTimeoutTicks && m_tx.rowCount() == 0 &&
           m_txDat.rowCount() == 0;
}

void CommCore::takeNextEntry()
{
    QStringListModel* source = nullptr;
    if (m_tx.rowCount() > 0)
        source = &m_tx;
    else if (m_txDat.rowCount() > 0)
        source = &m_txDat;
    else
        return;

    // Entries that cannot be sent are dropped at once so that nothing behind them stalls.
    const QString line = source->index(0).data().toString();
    const quint64 id = headId(*source);
    const std::optional<QueueEntry> entry = QueueEntry::parse(line);
    if (!entry || !m_encoders[size_t(entry->letter)]) {
        deleteHead(*source);
        AddLog(NotEnoughInfo);
        emit entryOutcome(line, EntryOutcome::Refused, id);
        return;
    }

    // The link is down: the entry waits at the head until it is up again.
    if (!linkReady())
        return;

    auto& ch = m_channel;
    ch.cmdLetter = entry->letter;
    ch.cmdNumber = entry->number;
    ch.cmdLabel = entry->label;
    m_currentId = id;

    if (m_prepareImage)
        m_prepareImage(ch);

    QString refusal;
    const Encoder& encoder = m_encoders[size_t(entry->letter)];
    if (!encoder(ch, &refusal) || ch.txLen < 0 || ch.txLen > FrameCodec::PayloadMax) {
        deleteHead(*source);
        AddLog(refusal.isEmpty() ? NotEnoughInfo : refusal);
        emit entryOutcome(line, EntryOutcome::Refused, id);
        return;
    }
    SendFrame();
    if (ch.txState == TxState::Waiting)
        emit entryOutcome(line, EntryOutcome::Sent, id);
}

void CommCore::completeEntry()
{
    auto& ch = m_channel;
    ch.txState = TxState::Idle;
    ch.tickCount = AnswerTimeoutTicks - 1;
    setNoReply(false, m_noReplyText);
    SetStatusText(4, QStringLiteral("[%1] 전송 완료").arg(ch.cmdLabel));

    // The same rule as for a dropped entry says which queue the entry came from.
    QStringListModel& source = sourceQueueOfCurrent();
    const bool fromData = &source == &m_txDat;
    const quint64 id = headId(source);
    m_currentId = id;
    // The board's store of the schedule makes the schedule sent the confirmed one.
    if (ch.cmdLetter == 'S' && !fromData && m_commitSentSchedule)
        m_commitSentSchedule();
    const QString line = headLine(source);
    deleteHead(source);
    emit entryOutcome(line, EntryOutcome::Confirmed, id);
    // Fonts and data screens are kept by the board only after its store command.
    if (ch.cmdLetter == 'A' && fromData && m_txDat.rowCount() == 0)
        EnqueueData(DataStoreEntry);
}

void CommCore::cancelEverything()
{
    auto& ch = m_channel;
    const QString text = QStringLiteral("[%1] 전송 후 응답 없음, 모든 전송 취소").arg(ch.cmdLabel);
    AddLog(text);
    SetStatusText(4, text);
    setNoReply(true, QStringLiteral("[%1] 응답없음, 모든 전송 취소").arg(ch.cmdLabel));
    ch.txState = TxState::Idle;
    ch.tickCount = AnswerTimeoutTicks - 1;
    // The unanswered entry is the head of its queue; everything else queued goes with it.
    QStringListModel& source = sourceQueueOfCurrent();
    const QString timedOut = headLine(source);
    const quint64 timedOutId = headId(source);
    QStringList cancelled = m_tx.stringList() + m_txDat.stringList();
    QList<quint64> cancelledIds = m_txIds + m_txDatIds;
    if (source.rowCount() > 0) {
        const qsizetype at = &source == &m_tx ? 0 : m_tx.rowCount();
        cancelled.removeAt(at);
        if (at < cancelledIds.size())
            cancelledIds.removeAt(at);
    }
    m_txDat.setStringList({});
    m_tx.setStringList({});
    if (!timedOut.isEmpty())
        emit entryOutcome(timedOut, EntryOutcome::TimedOut, timedOutId);
    for (qsizetype i = 0; i < cancelled.size(); ++i)
        emit entryOutcome(cancelled[i], EntryOutcome::Cancelled, cancelledIds.value(i));
}

void CommCore::dropEntry()
{
    auto& ch = m_channel;
    const QString text = QStringLiteral("[%1] 에러 수신").arg(ch.cmdLabel);
    AddLog(text);
    SetStatusText(4, text);
    setNoReply(true, text);
    ch.txState = TxState::Idle;
    ch.tickCount = AnswerTimeoutTicks - 1;
    QStringListModel& source = sourceQueueOfCurrent();
    const QString line = headLine(source);
    const quint64 id = headId(source);
    deleteHead(source);
    emit entryOutcome(line, EntryOutcome::Refused, id);
}
