/*
 * Reads RTF bytes in one pass. Braces push and pop a GroupState. Control words and symbols go to
 * controlWord and controlSymbol; every other byte goes to textByte. textByte decodes bytes in the
 * code page of the current font and hands the characters to output. output and endParagraph build
 * the paragraph list, opening a new paragraph lazily after each \par. Font and colour table
 * entries come through the same byte path, are finished at ';' and are consulted later by codePage
 * and resolvedFormat. Size, depth and paragraph limits end the run with an error and no
 * paragraphs.
 */
#include "editor/rtfparser.h"

#include "core/cp949.h"
#include "editor/rtfcodepage.h"

#include <algorithm>

namespace RtfParsing {

namespace {

bool isTrailByte(quint8 b)
{
    // Bytes outside these ranges cannot complete a CP949 pair. textByte then emits a replacement
    // character for the lead and reads the byte again on its own.
    return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

QString decode1252(QByteArrayView bytes)
{
    // Code page 1252 is single-byte, so the text has exactly one character per byte.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(RtfCodePage::decode1252(quint8(bytes[i])));
    return text;
}

// Characters with no place in a board text: control characters (C0 but the tab, and C1),
// the paragraph separator (paragraphs end only at \par), embedded objects, and the
// noncharacters, two of which (U+FDD0, U+FDD1) Qt's documents take for frame borders that
// break paragraphs.
bool isDropped(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F) || u == QChar::ParagraphSeparator ||
           u == QChar::ObjectReplacementCharacter || (u >= 0xFDD0 && u <= 0xFDEF) || u >= 0xFFFE;
}

} // namespace

int RtfParser::codePage() const
{
    // A font number missing from the table counts as set 1, which falls through to the document's
    // \ansicpg.
    const auto it = m_fonts.constFind(m_state.fontNumber);
    const int charset = it == m_fonts.constEnd() ? 1 : it->charset;
    if (charset == KoreanCharset)
        return 949;
    // Sets 2 and 77 are also read as 1252; every other set follows the document's code page.
    if (charset == LatinCharset || charset == 2 || charset == 77)
        return 1252;
    return m_ansiCodePage;
}

CharFormat RtfParser::resolvedFormat() const
{
    CharFormat format = m_state.format;
    // Text before any \f uses the \deff font.
    const int number = m_state.fontNumber >= 0 ? m_state.fontNumber : m_defaultFont;
    // An unknown font number yields an empty FontEntry: an empty name, meaning the default font,
    // and an unread charset.
    const FontEntry font = m_fonts.value(number);
    format.fontName = font.name;
    // -1 when the table gave no \fcharset, so the face name decides the set later.
    format.charset = font.charsetRead ? font.charset : -1;
    return format;
}

// True when the next character belongs to the fallback of a \uN and is dropped.
bool RtfParser::skipping()
{
    if (m_skip <= 0)
        return false;
    --m_skip;
    return true;
}

void RtfParser::output(QString text)
{
    if (m_state.destination == Destination::FontTable) {
        m_nameText += Cp949::decode(m_nameBytes) + text;
        m_nameBytes.clear();
        return;
    }
    // Colour tables and skipped groups drop text.
    if (m_state.destination != Destination::Text)
        return;
    // Line and paragraph ends come only from \par and \line (or U+2028).
    text.removeIf(isDropped);
    if (text.isEmpty())
        return;
    // Line breaks count towards the paragraph limit, since each is a line of the document.
    m_lineBreaks += int(text.count(QChar::LineSeparator));
    // Only a flag is set here; run() stops at its next token and reports the error.
    if (m_paragraphs.size() + m_lineBreaks > RtfReader::MaxParagraphs)
        m_tooManyParagraphs = true;
    // A paragraph is opened only when text arrives, so a final \par adds no empty paragraph.
    if (m_paragraphPending) {
        m_paragraphs.append(Paragraph{});
        m_paragraphPending = false;
    }
    Paragraph& paragraph = m_paragraphs.last();
    // The paragraph takes the alignment in force at its latest text, so an alignment word later in
    // the paragraph still applies.
    paragraph.alignment = m_state.alignment;
    const CharFormat format = resolvedFormat();
    // Consecutive text in an equal format joins the last run: "ab" followed by "cd" in one format
    // gives one run "abcd".
    if (!paragraph.runs.isEmpty() && paragraph.runs.last().format == format)
        paragraph.runs.last().text += text;
    else
        paragraph.runs.append(Run{std::move(text), format});
}

void RtfParser::emitUnicode(qint64 code)
{
    if (code < 0)
        code += 65536; // RTF writes code points above 32767 as signed 16-bit numbers
    // Values beyond 16 bits, even after the correction, are dropped.
    if (code < 0 || code > 0xFFFF)
        return;
    // Surrogate halves arrive as two \u words; QString keeps them as a pair.
    output(QString(QChar(char16_t(code))));
}

void RtfParser::textByte(quint8 b)
{
    if (m_state.destination == Destination::Skip)
        return;
    if (m_state.destination == Destination::ColourTable) {
        // Colour components arrive as words; the ';' closes the entry.
        if (b == ';')
            finishColourEntry();
        return;
    }
    if (m_state.destination == Destination::FontTable) {
        // Name bytes are kept raw until ';', when finishFontEntry decodes them by the entry's
        // \fcharset.
        if (b == ';')
            finishFontEntry();
        else
            m_nameBytes.append(char(b));
        return;
    }
    // Under a non-Korean font, a lead byte still pending from a Korean run is discarded without a
    // replacement character.
    if (codePage() != 949) {
        m_pendingLead = -1;
        output(QString(QChar(RtfCodePage::decode1252(b))));
        return;
    }
    // Example: the escapes \'b0 and \'a1 give lead 0xB0, then trail 0xA1, and the pair is decoded
    // together.
    if (m_pendingLead >= 0) {
        const int lead = std::exchange(m_pendingLead, -1);
        if (isTrailByte(b)) {
            const char pair[2] = {char(lead), char(b)};
            output(Cp949::decode(QByteArrayView(pair, 2)));
            return;
        }
        // A lead not followed by a trail gives U+FFFD; the current byte is then handled below as a
        // fresh byte.
        output(QString(QChar::ReplacementCharacter));
    }
    // 0x80 and 0xFF are neither ASCII nor a lead byte.
    if (b >= 0x81 && b <= 0xFE)
        m_pendingLead = b;
    else if (b >= 0x80)
        output(QString(QChar::ReplacementCharacter));
    else
        output(QString(QChar(char16_t(b))));
}

void RtfParser::endParagraph()
{
    // \par inside a table or a skipped group ends nothing.
    if (m_state.destination != Destination::Text)
        return;
    // A second \par in a row first opens the empty paragraph the first one left pending.
    if (m_paragraphPending)
        m_paragraphs.append(Paragraph{});
    if (m_paragraphs.size() + m_lineBreaks > RtfReader::MaxParagraphs)
        m_tooManyParagraphs = true;
    Paragraph& paragraph = m_paragraphs.last();
    paragraph.alignment = m_state.alignment;
    // The mark format is taken at \par, so an empty line gets the height of the format in force
    // there.
    paragraph.markFormat = resolvedFormat();
    m_paragraphPending = true;
}

void RtfParser::finishFontEntry()
{
    // A Korean set, or the default set under code page 949, decodes as CP949; anything else
    // decodes as 1252.
    m_nameText += m_tableCharset == KoreanCharset ||
                          (m_tableCharset == DefaultCharset && m_ansiCodePage == 949)
                      ? Cp949::decode(m_nameBytes)
                      : decode1252(m_nameBytes);
    m_nameBytes.clear();
    // Entries without an \f number are dropped, and the table stops growing at MaxTableEntries. An
    // entry that reuses a number replaces the earlier one.
    if (m_tableFont >= 0 && m_fonts.size() < MaxTableEntries)
        m_fonts.insert(m_tableFont,
                       FontEntry{m_nameText.trimmed(), m_tableCharset, m_tableCharsetRead});
    m_nameText.clear();
    // Resets for the next entry, which may omit \f or \fcharset.
    m_tableFont = -1;
    m_tableCharset = DefaultCharset;
    m_tableCharsetRead = false;
}

void RtfParser::finishColourEntry()
{
    if (m_colours.size() < MaxTableEntries) {
        // The leading ';' with no components is table entry 0, the automatic colour. A partial
        // entry such as "\red255;" gets 0 for the missing components.
        if (m_red < 0 && m_green < 0 && m_blue < 0)
            m_colours.append(QColor()); // the automatic colour
        else
            m_colours.append(QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
    }
    m_red = m_green = m_blue = -1;
}

RtfReader::Result RtfParser::run()
{
    RtfReader::Result result;
    // The size is checked before any byte is looked at, so an oversized file costs no parsing.
    if (m_in.size() > RtfReader::MaxBytes) {
        result.error = QStringLiteral("RTF 파일이 너무 큽니다 (%1 바이트).").arg(m_in.size());
        return result;
    }
    qsizetype start = 0;
    // Whitespace before "{\rtf" is allowed.
    while (start < m_in.size() && QChar::isSpace(uchar(m_in[start])))
        ++start;
    if (!m_in.sliced(start).startsWith("{\\rtf")) {
        result.error = QStringLiteral("RTF 문서가 아닙니다.");
        return result;
    }
    m_pos = start;

    while (m_pos < m_in.size()) {
        // Checked at every token, so parsing stops right after the limit is crossed.
        if (m_tooManyParagraphs)
            break;
        const char c = m_in[m_pos++];
        if (c == '{') {
            if (m_stack.size() >= RtfReader::MaxDepth) {
                result.error = QStringLiteral("RTF 문서의 중첩이 너무 깊습니다 (%1 단계 이상).")
                                   .arg(RtfReader::MaxDepth);
                return result;
            }
            m_stack.append(m_state);
            m_groupStart = true;
            m_skip = 0;
            continue;
        }
        if (c == '}') {
            // A font entry whose group closes without ';' is still kept.
            if (m_state.destination == Destination::FontTable &&
                (!m_nameBytes.isEmpty() || !m_nameText.isEmpty()))
                finishFontEntry(); // an entry without its ';'
            if (m_stack.isEmpty())
                break; // the document's closing brace, or one too many: the rest is not text
            m_state = m_stack.takeLast();
            m_groupStart = false;
            m_skip = 0;
            // Popping back to an empty stack means the document's outer group has closed; bytes
            // after it are ignored.
            if (m_stack.isEmpty())
                break;
            continue;
        }
        // Read and cleared on every token, so "\*" counts as a group start only when it is the
        // group's first token.
        const bool groupStart = std::exchange(m_groupStart, false);
        // Raw line ends are formatting only; only "\par" and a backslash followed by a line end
        // make paragraphs.
        if (c == '\r' || c == '\n')
            continue;
        if (c != '\\') {
            if (!skipping())
                textByte(quint8(c));
            continue;
        }
        // A lone backslash at the end of the input ends parsing.
        if (m_pos >= m_in.size())
            break;
        const char next = m_in[m_pos];
        if (next == '\'') {
            // \'hh: one byte in the code page of the current font.
            const QByteArrayView hex =
                m_in.sliced(m_pos + 1, std::min<qsizetype>(2, m_in.size() - m_pos - 1));
            m_pos += 1 + hex.size();
            bool ok = false;
            const int b = hex.size() == 2 ? QByteArray(hex.data(), 2).toInt(&ok, 16) : 0;
            if (ok && !skipping())
                textByte(quint8(b));
            continue;
        }
        if (next == '*') {
            ++m_pos;
            // "\*" at a group start, or anywhere in a table, skips the rest of the group. In
            // running text elsewhere it is ignored.
            if (groupStart || m_state.destination != Destination::Text)
                m_state.destination = Destination::Skip;
            continue;
        }
        // Any non-letter or non-ASCII byte after '\' is a one-character control symbol.
        if (!QChar::isLetter(uchar(next)) || uchar(next) >= 0x80) {
            ++m_pos;
            controlSymbol(next);
            continue;
        }
        QByteArray word;
        while (m_pos < m_in.size() && uchar(m_in[m_pos]) < 0x80 &&
               QChar::isLetter(uchar(m_in[m_pos]))) {
            // Letters past MaxWordLength are still consumed but not kept, so an overlong word
            // matches nothing.
            if (word.size() < MaxWordLength)
                word.append(m_in[m_pos]);
            ++m_pos;
        }
        bool negative = false;
        // A minus sign counts only when a digit follows it.
        if (m_pos + 1 < m_in.size() && m_in[m_pos] == '-' &&
            QChar::isDigit(uchar(m_in[m_pos + 1]))) {
            negative = true;
            ++m_pos;
        }
        bool hasParameter = false;
        qint64 parameter = 0;
        while (m_pos < m_in.size() && m_in[m_pos] >= '0' && m_in[m_pos] <= '9') {
            hasParameter = true;
            // Capping each step keeps the value within ±0x7FFFFFFF, so later int conversions fit.
            parameter = std::min(parameter * 10 + (m_in[m_pos] - '0'), MaxParameter);
            ++m_pos;
        }
        if (negative)
            parameter = -parameter;
        // Only one space is consumed; any further spaces are text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos; // the delimiter belongs to the word
        controlWord(word, hasParameter, parameter);
    }
    // A lead byte still waiting at the end of the input becomes U+FFFD.
    if (m_pendingLead >= 0)
        output(QString(QChar::ReplacementCharacter));
    if (m_tooManyParagraphs) {
        result.error = QStringLiteral("RTF 문서의 문단과 줄이 너무 많습니다 (%1개 이상).")
                           .arg(RtfReader::MaxParagraphs);
        return result;
    }
    // The last paragraph, if \par did not close it, takes its mark format from its last run, or
    // from the current format when it has no runs.
    if (!m_paragraphPending && m_paragraphs.size() >= 1) {
        Paragraph& last = m_paragraphs.last();
        if (last.runs.isEmpty())
            last.alignment = m_state.alignment;
        last.markFormat = last.runs.isEmpty() ? resolvedFormat() : last.runs.last().format;
    }
    // m_paragraphs starts with one paragraph, so a successful result always has at least one.
    result.paragraphs = std::move(m_paragraphs);
    return result;
}

} // namespace RtfParsing
