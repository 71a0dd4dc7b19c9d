/*
 * Holds the transmit queues, the log and the status texts as Qt models, and moves bytes between
 * them and the board link. Entries come in through EnqueueCommand or EnqueueData, and trackIds
 * keeps a parallel id list per queue, so each row keeps a run-unique id through inserts, removals,
 * moves and resets. An encoder registered per command letter builds the payload into the
 * ChannelState; SendFrame seals and sends it and marks the channel waiting. Received bytes, from
 * serialPoll or feedBytes, pass through FrameCodec::feedByte and reach HandleAnswer once a frame
 * is accepted.
 */
#include "protocol/commcore.h"

#include "core/cp949.h"
#include "link/boardlink.h"
#include "protocol/controlcommands.h"
#include "protocol/framecodec.h"
#include "protocol/memorycommands.h"

#include <algorithm>

namespace {
// Entries the store command of the data queue ("S,4") answers for.
bool isDataQueueEntry(char letter, int number)
{
    // "S,4" and any "A" numbered 41 or more count as data-queue entries, so a font image "A,50"
    // does while "A,4" does not; every other entry belongs to lstTx.
    return (letter == 'S' && number == 4) || (letter == 'A' && number >= 41);
}
} // namespace

CommCore::CommCore(BoardConfig& config, QObject* parent)
    : QObject(parent), m_config(config), m_clock([] { return QDateTime::currentDateTime(); })
{
    // monotonicMs falls back on this timer when no clock is set.
    m_steady.start();
    registerControlEncoders();
    // These connections are made before the tickWanted ones below, and Qt calls slots in
    // connection order, so ids exist before anything reacts to the new rows.
    trackIds(m_tx, m_txIds);
    trackIds(m_txDat, m_txDatIds);
    // Entries come in through the two queues alone, however they are added.
    for (QStringListModel* queue : {&m_tx, &m_txDat}) {
        connect(queue, &QAbstractItemModel::rowsInserted, this, &CommCore::tickWanted);
        connect(queue, &QAbstractItemModel::modelReset, this, &CommCore::tickWanted);
    }
}

void CommCore::trackIds(QStringListModel& queue, QList<quint64>& ids)
{
    // One counter serves both queues, so ids never repeat in a run and start at 1, never 0.
    const auto fresh = [this] { return ++m_lastId; };
    connect(&queue, &QAbstractItemModel::rowsInserted, this,
            [&ids, fresh](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row)
                    ids.insert(std::clamp<qsizetype>(row, 0, ids.size()), fresh());
            });
    connect(&queue, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [&ids](const QModelIndex&, int first, int last) {
                const qsizetype from = std::clamp<qsizetype>(first, 0, ids.size());
                // Removes the ids of rows first..last before the model drops them; the clamp trims
                // a range that runs past the end.
                ids.remove(from, std::clamp<qsizetype>(last - first + 1, 0, ids.size() - from));
            });
    connect(&queue, &QAbstractItemModel::rowsMoved, this,
            [&ids](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                const QList<quint64> moved = ids.mid(first, last - first + 1);
                ids.remove(first, moved.size());
                // Qt's destination row counts positions before the move. When moving down, taking
                // the block out shifts that position back by its size. Example: rows 1..2 of six
                // moved to 5 are reinserted at 3 and 4, just before the old row 5.
                const qsizetype at = to > last ? to - moved.size() : to;
                for (qsizetype i = 0; i < moved.size(); ++i)
                    ids.insert(std::clamp<qsizetype>(at + i, 0, ids.size()), moved[i]);
            });
    // A whole new list: new entries.
    connect(&queue, &QAbstractItemModel::modelReset, this, [&ids, &queue, fresh] {
        // A reset gives every row a new id, so ids from before it match no row any more.
        ids.clear();
        for (int row = 0; row < queue.rowCount(); ++row)
            ids.append(fresh());
    });
}

quint64 CommCore::headId(const QStringListModel& queue) const
{
    // value(0) gives 0 on an empty queue, an id no entry has.
    return (&queue == &m_tx ? m_txIds : m_txDatIds).value(0);
}

CommCore::~CommCore() = default;

void CommCore::registerControlEncoders()
{
    // A payload that does not fit txBuf cannot come from these four; the check keeps the
    // contract all the same.
    auto encodeWith = [](char letter, auto payload) {
        // Sets cmdLetter, then copies the built payload into txBuf through setPayload. A false
        // return lets the tick delete the entry with the log text.
        return [letter, payload](ChannelState& channel, QString* logText) {
            channel.cmdLetter = letter;
            if (FrameCodec::setPayload(channel, payload(channel)))
                return true;
            if (logText)
                *logText = QStringLiteral("전송 정보 부족");
            return false;
        };
    };
    // The time is read when the entry is encoded, so a clock given to setClock decides what is
    // sent.
    setEncoder('T', encodeWith('T', [this](const ChannelState&) { return EncodeTime(now()); }));
    setEncoder('B',
               encodeWith('B', [this](const ChannelState&) { return EncodeBright(m_config); }));
    setEncoder('L', encodeWith('L', [](const ChannelState& ch) {
                   return EncodeClearOrStore(ch.cmdNumber);
               }));
    setEncoder('S', encodeWith('S', [](const ChannelState& ch) {
                   return EncodeClearOrStore(ch.cmdNumber);
               }));
    setEncoder('r', encodeWith('r', [](const ChannelState& ch) {
                   return EncodeMemoryRead(ch.cmdNumber, ch.cmdLabel);
               }));
    // A number that names no counter or sensor is dropped after its log line; left in the
    // queue it would be offered again on every tick.
    setEncoder('w', [this](ChannelState& channel, QString* logText) {
        channel.cmdLetter = 'w';
        const std::optional<QByteArray> payload = fnTxMemoryInfo(m_config, channel.cmdNumber);
        // A missing payload and one too large for txBuf end with the same log line.
        if (payload && FrameCodec::setPayload(channel, *payload))
            return true;
        if (logText)
            *logText = QStringLiteral("fnTxMemoryInfo : ERROR");
        return false;
    });
}

void CommCore::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

QDateTime CommCore::now() const
{
    // An empty function given to setClock falls back to the system time.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void CommCore::setLink(BoardLink* link)
{
    // Drops all five connections to the previous link; on the first call they are default
    // Connections, and disconnecting those has no effect.
    disconnect(m_linkReceived);
    disconnect(m_linkStatus);
    disconnect(m_linkLog);
    disconnect(m_linkReset);
    disconnect(m_linkReady);
    m_link = link;
    emit tickWanted(); // a serial port is polled on every tick
    emit linkReadinessChanged();
    if (!link)
        return;
    m_linkReady = connect(link, &BoardLink::readyChanged, this, &CommCore::linkReadinessChanged);
    m_linkStatus = connect(link, &BoardLink::statusText, this, &CommCore::SetStatusText);
    m_linkLog = connect(link, &BoardLink::logLine, this, &CommCore::AddLog);
    m_linkReset = connect(link, &BoardLink::connectionReset, this, &CommCore::resetAnswerAssembly);
    // Polled links deliver their bytes through serialPoll's takeReceived instead, so only one path
    // feeds the assembler.
    if (!link->isPolled())
        m_linkReceived = connect(link, &BoardLink::received, this, &CommCore::feedBytes);
}

BoardLink* CommCore::link() const
{
    return m_link.data();
}

quint64 CommCore::EnqueueCommand(const QString& text)
{
    const int row = m_tx.rowCount();
    // The trackIds handler runs inside insertRows, so the new row's id exists when it is read
    // below. The row is inserted empty and its text is set afterwards.
    m_tx.insertRows(row, 1);
    m_tx.setData(m_tx.index(row), text);
    return m_txIds.value(row);
}

quint64 CommCore::EnqueueData(const QString& text)
{
    // A text already queued, or a prefix of a queued line, is not queued again and gets id 0.
    if (IsQueuedData(text))
        return 0;
    const int row = m_txDat.rowCount();
    m_txDat.insertRows(row, 1);
    m_txDat.setData(m_txDat.index(row), text);
    return m_txDatIds.value(row);
}

bool CommCore::IsQueuedData(const QString& text) const
{
    // Byte for byte in CP949 over the length of the text: "A,4" counts as queued while
    // "A,41,데이타_1.bmp" waits.
    const QByteArray wanted = Cp949::encode(text);
    const QStringList lines = m_txDat.stringList();
    return std::any_of(lines.cbegin(), lines.cend(), [&wanted](const QString& line) {
        return Cp949::encode(line).startsWith(wanted);
    });
}

void CommCore::AddLog(const QString& text)
{
    // The list is cleared as a whole once it holds more than 50 lines: at most 51 are shown.
    if (m_log.rowCount() > LogLinesMax - 1)
        m_log.setStringList({});
    const QString line =
        QStringLiteral("[%1] %2").arg(now().time().toString(QStringLiteral("HH:mm:ss")), text);
    m_log.insertRows(0, 1);
    m_log.setData(m_log.index(0), line);
    emit logAdded(line);
}

void CommCore::SetStatusText(int panel, const QString& text)
{
    // Panels outside 0..5 are ignored both when set and when read.
    if (panel < 0 || panel >= StatusPanels)
        return;
    m_status[size_t(panel)] = text;
    emit statusTextChanged(panel, text);
}

QString CommCore::statusText(int panel) const
{
    if (panel < 0 || panel >= StatusPanels)
        return {};
    return m_status[size_t(panel)];
}

void CommCore::setNoReply(bool visible, const QString& text)
{
    m_noReplyVisible = visible;
    m_noReplyText = text;
    emit noReplyChanged(visible, text);
}

void CommCore::setConWaitVisible(bool visible)
{
    // Emits only on a change, whereas setNoReply signals on every call.
    if (m_conWaitVisible == visible)
        return;
    m_conWaitVisible = visible;
    emit conWaitChanged(visible);
}

void CommCore::hideConWaitInServerMode()
{
    // Only TxMode 2 hides the wait label here.
    if (m_config.TxMode == 2)
        setConWaitVisible(false);
}

void CommCore::setSensorCheck(bool on, int sensor)
{
    m_sensorCheckOn = on;
    m_sensorCheckNumber = sensor;
    // Any call restarts the one-second spacing from now; only turning the check on wakes the tick.
    m_sensorCheckAt = monotonicMs();
    if (on)
        emit tickWanted();
}

void CommCore::setMonotonicClock(MonotonicClock clock)
{
    m_monotonic = std::move(clock);
}

qint64 CommCore::monotonicMs() const
{
    return m_monotonic ? m_monotonic() : m_steady.elapsed();
}

void CommCore::setEncoder(char letter, Encoder encoder)
{
    const auto index = static_cast<unsigned char>(letter);
    // Letters 128 and above become indexes 128..255, past the 128-slot table, so they are dropped.
    if (index < m_encoders.size())
        m_encoders[index] = std::move(encoder);
}

void CommCore::setPrepareImage(std::function<void(const ChannelState&)> prepare)
{
    m_prepareImage = std::move(prepare);
}

void CommCore::setCommitSentSchedule(std::function<void()> commit)
{
    m_commitSentSchedule = std::move(commit);
}

void CommCore::setMemoryViewerHook(std::function<bool(const QByteArray&)> hook)
{
    m_memoryViewerHook = std::move(hook);
}

QStringList CommCore::sensorCheckTexts() const
{
    return QStringList(m_sensorCheckTexts.begin(), m_sensorCheckTexts.end());
}

bool CommCore::linkReady() const
{
    if (m_config.TxMode < 0 || m_config.TxMode > 2)
        return true; // no link in this mode: frames are built and go nowhere
    return m_link && m_link->isReady();
}

void CommCore::SendFrame()
{
    if (!linkReady())
        return;
    // The header is sealed from the channel first; the body goes out as a second write after it.
    const QByteArray header = FrameCodec::sealFrame(m_channel);
    if (header.isEmpty())
        return; // a payload beyond txBuf: the encoders refuse these before we get here
    // m_link is checked again because in modes outside 0..2 linkReady passes without a link.
    if (m_link && m_config.TxMode >= 0 && m_config.TxMode <= 2) {
        m_link->send(header);
        m_link->send(FrameCodec::body(m_channel));
    }
    SetStatusText(4, QStringLiteral("응답 대기 중"));
    // Waiting with tickCount 0 starts the answer time-out, AnswerTimeoutTicks ticks from here.
    m_channel.txState = TxState::Waiting;
    m_channel.tickCount = 0;
}

void CommCore::feedBytes(const QByteArray& bytes)
{
    for (const char byte : bytes)
        FeedByte(std::uint8_t(byte));
}

void CommCore::FeedByte(std::uint8_t byte)
{
    // Only an accepted frame reaches HandleAnswer; a BCC mismatch is logged with both values in
    // hex.
    const FrameCodec::FeedResult result = FrameCodec::feedByte(m_channel, byte);
    switch (result.kind) {
    case FrameCodec::FeedResult::Pending:
        return;
    case FrameCodec::FeedResult::BccError:
        AddLog(
            QString::asprintf("Bcc Error(Calc : %02X - Rx : %02X)", result.calc, result.received));
        return;
    case FrameCodec::FeedResult::Accepted:
        HandleAnswer();
        return;
    }
}

void CommCore::resetAnswerAssembly()
{
    // Clears every assembly field, while serialPoll's link-down path clears only rxPos and rxIdle.
    m_channel.rxPos = 0;
    m_channel.rxIdle = 0;
    m_channel.rxLen = 0;
    m_channel.rxEnd = 0;
}

void CommCore::serialPoll()
{
    if (!m_link || !m_link->isReady()) {
        m_channel.rxPos = 0;
        m_channel.rxIdle = 0;
        return;
    }
    // Five polls (about half a second) without a byte drop a half-received answer.
    if (m_channel.rxIdle > 0) {
        // Each byte sets rxIdle to 5. After five polls without a byte it reaches 0 and rxPos
        // returns to 0, so the next byte starts a new frame. The count drops before this poll's
        // bytes are read, so a byte arriving now sets it back to 5.
        --m_channel.rxIdle;
        if (m_channel.rxIdle <= 0)
            m_channel.rxPos = 0;
    }
    const QByteArray bytes = m_link->takeReceived();
    for (const char byte : bytes) {
        m_channel.rxIdle = 5;
        FeedByte(std::uint8_t(byte));
    }
}

QStringListModel& CommCore::sourceQueueOfCurrent()
{
    // The source queue is judged from the current letter and number alone.
    return isDataQueueEntry(m_channel.cmdLetter, m_channel.cmdNumber) ? m_txDat : m_tx;
}

void CommCore::deleteHead(QStringListModel& queue)
{
    // An empty queue is left as it is.
    if (queue.rowCount() > 0)
        queue.removeRows(0, 1);
}

QString CommCore::headLine(const QStringListModel& queue)
{
    return queue.rowCount() > 0 ? queue.index(0).data().toString() : QString();
}
