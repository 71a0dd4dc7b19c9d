// Answers of the board: "OK"/error answers move the tick, "r" answers bring memory values,
// "m" monitor messages come unasked. Where each answer keeps its data: AnswerOffset.
#include "protocol/commcore.h"
#include "protocol/framecodec.h"
#include "protocol/valuetext.h"

#include <cmath>
#include <limits>

namespace {
constexpr int MemoryCells = 100; // cells 1..99

// Cut toward zero. A value outside the target's range, or not a number, cannot come from a
// sane board; it is held at the nearest bound (0 for not-a-number) instead of overflowing.
template <typename Int> Int truncated(float value)
{
    const double wide = value;
    if (std::isnan(wide))
        return 0;
    const double low = double(std::numeric_limits<Int>::min());
    const double high = double(std::numeric_limits<Int>::max());
    if (wide <= low)
        return std::numeric_limits<Int>::min();
    if (wide >= high)
        return std::numeric_limits<Int>::max();
    return Int(std::trunc(wide));
}
} // namespace

void CommCore::HandleAnswer()
{
    const auto& rx = m_channel.rxBuf;
    const char letter = char(rx[AnswerOffset::Letter]);
    const QString shown(QChar::fromLatin1(letter));
    const auto byteAt = [&rx](int offset) { return QString::number(rx[size_t(offset)]); };

    QString line;
    switch (letter) {
    case 'A':
        line = QStringLiteral("문안(%1 - %2)").arg(shown, byteAt(AnswerOffset::Echo));
        break;
    case 'B':
        line = QStringLiteral("Bright(%1)").arg(shown);
        break;
    case 'C':
        line = QStringLiteral("긴급(%1 - %2)").arg(shown, byteAt(AnswerOffset::Echo));
        break;
    case 'L':
        line = rx[7] == '5' ? QStringLiteral("긴급해제(%1)").arg(shown)
                            : QStringLiteral("Clear(%1)").arg(shown);
        break;
    case 'S':
        line = QStringLiteral("Save(%1)").arg(shown);
        break;
    case 'T':
        line = QStringLiteral("Time(%1)").arg(shown);
        break;
    case 'd':
        line = QStringLiteral("표출 정보(%1 - %2)").arg(shown, byteAt(AnswerOffset::Echo));
        break;
    case 'm':
        line = QStringLiteral("Monitor(%1 - %2)").arg(shown, byteAt(7));
        break;
    case 'r':
        line = QStringLiteral("메모리 읽기(%1)").arg(shown);
        break;
    case 'w':
        line = QStringLiteral("메모리 쓰기(%1)").arg(shown);
        break;
    default:
        line = QStringLiteral("Unknown(%1)").arg(shown);
        break;
    }
    AddLog(line);

    if (letter == 'm') {
        emit monitorMessage(FrameCodec::answerFrame(m_channel));
        hideConWaitInServerMode();
        return;
    }
    if (letter == 'r') {
        handleMemoryAnswer();
        return;
    }
    handleOkAnswer(letter);
}

void CommCore::settleSentEntry(TxState state)
{
    // An answer while nothing is outstanding (a repeated or late answer) would otherwise
    // complete or drop the head entry, which has not been sent yet.
    if (m_channel.txState != TxState::Idle)
        m_channel.txState = state;
}

void CommCore::handleOkAnswer(char letter)
{
    auto& ch = m_channel;
    const auto& rx = ch.rxBuf;
    if (rx[AnswerOffset::Ok] == 'O' && rx[AnswerOffset::Ok + 1] == 'K') {
        // The board echoes the first payload byte; an "OK" for another item or digit is not
        // ours and is left for the time-out.
        const bool echoed = letter == 'A' || letter == 'C' || letter == 'L' || letter == 'S';
        if (echoed && rx[AnswerOffset::Echo] != ch.txBuf[0])
            return;
        settleSentEntry(TxState::Answered);
    } else {
        settleSentEntry(TxState::ErrorAnswer);
    }
    SetStatusText(5, QStringLiteral("Ver %1.%2")
                         .arg(QString::number(rx[AnswerOffset::Version]),
                              QString::number(rx[AnswerOffset::Version + 1])));
    hideConWaitInServerMode();
}

void CommCore::handleMemoryAnswer()
{
    auto& ch = m_channel;
    settleSentEntry(TxState::Answered); // complete whatever the checks below find

    const int firstCell = ch.rxBuf[AnswerOffset::FirstCell];
    const int requested = ch.txBuf[0];
    if (firstCell != requested) {
        AddLog(QStringLiteral("시작 주소 ERROR (요청:%1 / 수신:%2)")
                   .arg(QString::number(requested), QString::number(firstCell)));
        return;
    }
    if (firstCell >= MemoryCells) {
        AddLog(QStringLiteral("시작 주소 ERROR (수신:%1)").arg(firstCell));
        return;
    }
    const QByteArray frame = FrameCodec::answerFrame(ch);
    if (m_memoryViewerHook && m_memoryViewerHook(frame))
        return;
    ApplyMemoryResult(firstCell, ch.rxBuf[AnswerOffset::Count]);
    emit memoryAnswer(frame);
    hideConWaitInServerMode();
}

void CommCore::ApplyMemoryResult(int firstCell, int count)
{
    const QByteArray frame = FrameCodec::answerFrame(m_channel);
    const auto value = [&frame](int i) {
        return ReadSingleLE(frame, AnswerOffset::Values + 4 * i);
    };

    switch (firstCell) {
    case 5:
    case 15:
    case 25: {
        if (count != 2) {
            AddLog(QStringLiteral("(무재해)메모리 응답 개수 에러 (수신:%1)").arg(count));
            return;
        }
        CounterSetting& counter = m_config.Counters[size_t((firstCell - 5) / 10)];
        counter.AchievedDays = truncated<qint64>(value(0));
        counter.AchievementRate = truncated<qint32>(value(1));
        return;
    }
    case 41: {
        if (count != 2) {
            AddLog(QStringLiteral("(온습도)메모리 응답 개수 에러 (수신:%1)").arg(count));
            return;
        }
        m_config.Sensor[0].CurTemp = value(0);
        m_config.Sensor[0].CurHum = value(1);
        return;
    }
    case 54: {
        if (count != 6) {
            AddLog(QStringLiteral("메모리 응답 개수 에러 (수신:%1)").arg(count));
            return;
        }
        m_sensorCheckTexts[0] = ValueText(value(0));
        m_sensorCheckTexts[1] = ValueText(value(1));
        for (int i = 2; i < 6; ++i)
            m_sensorCheckTexts[size_t(i)] = QString::number(truncated<qint64>(value(i)));
        emit sensorCheckTextsChanged();
        return;
    }
    default:
        return; // sensor blocks 61 and 81 and the rest of the map are not kept
    }
}
