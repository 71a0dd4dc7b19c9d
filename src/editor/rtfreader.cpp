#include "editor/rtfreader.h"

#include "core/cp949.h"

#include <QHash>
#include <QSet>
#include <QTextDocument>
#include <algorithm>

using namespace RtfDocument;

namespace {

// Parameters are capped: RTF's own are 16 or 32 bits; a longer run of digits is hostile.
constexpr qint64 MaxParameter = 0x7FFFFFFF;
constexpr int MaxWordLength = 32;
constexpr int MaxTableEntries = 65536;
constexpr int MaxHalfPoints = 3276; // 1638 points, the rich-edit control's largest size

enum class Destination
{
    Text,
    FontTable,
    ColourTable,
    Skip
};

struct GroupState
{
    Destination destination = Destination::Text;
    CharFormat format;
    int fontNumber = -1; // the \f of the text; -1 before any
    int unicodeSkip = 1; // \ucN
    Alignment alignment = Alignment::Left;
};

struct FontEntry
{
    QString name;
    int charset = 1; // DEFAULT_CHARSET: the document's code page
};

// Groups whose content is not text. Anything marked "\*" is skipped as well.
const QSet<QByteArray>& skippedDestinations()
{
    static const QSet<QByteArray> names = {"stylesheet", "info",
                                           "pict",       "object",
                                           "header",     "headerl",
                                           "headerr",    "headerf",
                                           "footer",     "footerl",
                                           "footerr",    "footerf",
                                           "footnote",   "annotation",
                                           "atnid",      "atnauthor",
                                           "listtable",  "listoverridetable",
                                           "revtbl",     "rsidtbl",
                                           "xmlnstbl",   "filetbl",
                                           "pntext",     "pntxta",
                                           "pntxtb",     "fldinst",
                                           "themedata",  "colorschememapping",
                                           "datastore",  "latentstyles",
                                           "generator",  "nonshppict",
                                           "shppict",    "bkmkstart",
                                           "bkmkend",    "template",
                                           "comment",    "title",
                                           "subject",    "author",
                                           "operator",   "keywords",
                                           "doccomm",    "company",
                                           "creatim",    "revtim",
                                           "printim",    "buptim",
                                           "userprops",  "docvar",
                                           "objdata",    "picprop",
                                           "shp",        "shpinst",
                                           "sp",         "sn",
                                           "sv",         "fchars",
                                           "lchars",     "pgdsctbl",
                                           "ftnsep",     "ftnsepc",
                                           "ftncn",      "aftnsep",
                                           "aftnsepc",   "aftncn",
                                           "xe",         "tc",
                                           "txe",        "background",
                                           "listtext",   "panose",
                                           "falt",       "fontemb",
                                           "fontfile",   "mmathPr"};
    return names;
}

bool isTrailByte(quint8 b)
{
    return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

class Parser
{
public:
    explicit Parser(QByteArrayView bytes) : m_in(bytes) {}
    RtfReader::Result run();

private:
    QByteArrayView m_in;
    qsizetype m_pos = 0;
    QList<GroupState> m_stack;
    GroupState m_state;
    bool m_groupStart = false; // the last token opened a group: "\*" may follow
    int m_skip = 0;            // characters still to skip after a \uN
    int m_ansiCodePage = 1252;
    int m_defaultFont = 0;
    QHash<int, FontEntry> m_fonts;
    QList<QColor> m_colours;
    // A CP949 lead byte waiting for its trail byte, which may come in the next escape, group
    // or raw byte.
    int m_pendingLead = -1;
    // The font table entry being read.
    int m_tableFont = -1;
    int m_tableCharset = 1;
    QByteArray m_nameBytes;
    QString m_nameText;
    // The colour table entry being read.
    int m_red = -1, m_green = -1, m_blue = -1;
    // Output.
    QList<Paragraph> m_paragraphs{Paragraph{}};
    bool m_paragraphPending = false; // a \par seen: the next text opens a new paragraph
    bool m_tooManyParagraphs = false;

    void controlWord(const QByteArray& word, bool hasParameter, qint64 parameter);
    void controlSymbol(char symbol);
    void textByte(quint8 b);
    void output(QString text);
    void emitUnicode(qint64 code);
    void endParagraph();
    void finishFontEntry();
    void finishColourEntry();
    int codePage() const;
    CharFormat resolvedFormat() const;
    bool skipping();
};

int Parser::codePage() const
{
    const auto it = m_fonts.constFind(m_state.fontNumber);
    const int charset = it == m_fonts.constEnd() ? 1 : it->charset;
    if (charset == 129)
        return 949;
    if (charset == 0 || charset == 2 || charset == 77)
        return 1252;
    return m_ansiCodePage;
}

CharFormat Parser::resolvedFormat() const
{
    CharFormat format = m_state.format;
    const int number = m_state.fontNumber >= 0 ? m_state.fontNumber : m_defaultFont;
    format.fontName = m_fonts.value(number).name;
    return format;
}

// True when the next character belongs to the fallback of a \uN and is dropped.
bool Parser::skipping()
{
    if (m_skip <= 0)
        return false;
    --m_skip;
    return true;
}

void Parser::output(QString text)
{
    if (m_state.destination == Destination::FontTable) {
        m_nameText += Cp949::decode(m_nameBytes) + text;
        m_nameBytes.clear();
        return;
    }
    if (m_state.destination != Destination::Text)
        return;
    // Line and paragraph ends come only from \par and \line; other control characters have no
    // place in a board text.
    text.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != u'\t') || c == QChar::ParagraphSeparator ||
               c == QChar::ObjectReplacementCharacter;
    });
    if (text.isEmpty())
        return;
    if (m_paragraphPending) {
        m_paragraphs.append(Paragraph{});
        m_paragraphPending = false;
    }
    Paragraph& paragraph = m_paragraphs.last();
    paragraph.alignment = m_state.alignment;
    const CharFormat format = resolvedFormat();
    if (!paragraph.runs.isEmpty() && paragraph.runs.last().format == format)
        paragraph.runs.last().text += text;
    else
        paragraph.runs.append(Run{std::move(text), format});
}

void Parser::emitUnicode(qint64 code)
{
    if (code < 0)
        code += 65536; // RTF writes code points above 32767 as signed 16-bit numbers
    if (code < 0 || code > 0xFFFF)
        return;
    // Surrogate halves arrive as two \u words; QString keeps them as a pair.
    output(QString(QChar(char16_t(code))));
}

void Parser::textByte(quint8 b)
{
    if (m_state.destination == Destination::Skip)
        return;
    if (m_state.destination == Destination::ColourTable) {
        if (b == ';')
            finishColourEntry();
        return;
    }
    if (m_state.destination == Destination::FontTable) {
        if (b == ';')
            finishFontEntry();
        else
            m_nameBytes.append(char(b));
        return;
    }
    if (codePage() != 949) {
        m_pendingLead = -1;
        output(QString(QChar(char16_t(b))));
        return;
    }
    if (m_pendingLead >= 0) {
        const int lead = std::exchange(m_pendingLead, -1);
        if (isTrailByte(b)) {
            const char pair[2] = {char(lead), char(b)};
            output(Cp949::decode(QByteArrayView(pair, 2)));
            return;
        }
        output(QString(QChar::ReplacementCharacter));
    }
    if (b >= 0x81 && b <= 0xFE)
        m_pendingLead = b;
    else if (b >= 0x80)
        output(QString(QChar::ReplacementCharacter));
    else
        output(QString(QChar(char16_t(b))));
}

void Parser::endParagraph()
{
    if (m_state.destination != Destination::Text)
        return;
    if (m_paragraphPending)
        m_paragraphs.append(Paragraph{});
    if (m_paragraphs.size() > RtfReader::MaxParagraphs)
        m_tooManyParagraphs = true;
    Paragraph& paragraph = m_paragraphs.last();
    paragraph.alignment = m_state.alignment;
    paragraph.markFormat = resolvedFormat();
    m_paragraphPending = true;
}

void Parser::finishFontEntry()
{
    m_nameText += m_tableCharset == 129 || (m_tableCharset == 1 && m_ansiCodePage == 949)
                      ? Cp949::decode(m_nameBytes)
                      : QString::fromLatin1(m_nameBytes);
    m_nameBytes.clear();
    if (m_tableFont >= 0 && m_fonts.size() < MaxTableEntries)
        m_fonts.insert(m_tableFont, FontEntry{m_nameText.trimmed(), m_tableCharset});
    m_nameText.clear();
    m_tableFont = -1;
    m_tableCharset = 1;
}

void Parser::finishColourEntry()
{
    if (m_colours.size() < MaxTableEntries) {
        if (m_red < 0 && m_green < 0 && m_blue < 0)
            m_colours.append(QColor()); // the automatic colour
        else
            m_colours.append(QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
    }
    m_red = m_green = m_blue = -1;
}

void Parser::controlSymbol(char symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        if (!skipping())
            textByte(quint8(symbol));
        break;
    case '~':
        if (!skipping())
            output(QString(QChar(0x00A0)));
        break;
    case '_':
        if (!skipping())
            output(QString(QChar(0x2011)));
        break;
    case '\n':
    case '\r':
        endParagraph();
        break;
    default: // "\-" optional hyphen, "\:" index entries and the rest: nothing visible
        skipping();
        break;
    }
}

void Parser::controlWord(const QByteArray& word, bool hasParameter, qint64 parameter)
{
    const int value = int(parameter);
    const bool on = !hasParameter || parameter != 0;
    if (word == "bin") {
        // Binary data, usually inside a skipped picture or object: step over it, never past
        // the end, so that its bytes are not read as braces and words.
        m_pos += std::min<qint64>(std::max<qint64>(parameter, 0), m_in.size() - m_pos);
        return;
    }
    if (m_skip > 0 && m_state.destination == Destination::Text && word != "u") {
        --m_skip; // a control word in a \u fallback counts as one character
        return;
    }
    if (m_state.destination == Destination::Skip)
        return;

    if (word == "fonttbl") {
        m_state.destination = Destination::FontTable;
    } else if (word == "colortbl") {
        m_state.destination = Destination::ColourTable;
    } else if (skippedDestinations().contains(word)) {
        m_state.destination = Destination::Skip;
    } else if (m_state.destination == Destination::FontTable) {
        if (word == "f")
            m_tableFont = value;
        else if (word == "fcharset")
            m_tableCharset = value;
        else if (word == "u") {
            emitUnicode(parameter);
            m_skip = m_state.unicodeSkip;
        } else if (word == "uc")
            m_state.unicodeSkip = std::clamp(value, 0, 16);
    } else if (m_state.destination == Destination::ColourTable) {
        const int component = std::clamp(value, 0, 255);
        if (word == "red")
            m_red = component;
        else if (word == "green")
            m_green = component;
        else if (word == "blue")
            m_blue = component;
    } else if (word == "ansicpg") {
        m_ansiCodePage = value == 949 ? 949 : 1252;
    } else if (word == "deff") {
        m_defaultFont = value;
        if (m_state.fontNumber < 0)
            m_state.fontNumber = value;
    } else if (word == "u") {
        emitUnicode(parameter);
        m_skip = m_state.unicodeSkip;
    } else if (word == "uc") {
        m_state.unicodeSkip = std::clamp(value, 0, 16);
    } else if (word == "par") {
        endParagraph();
    } else if (word == "line") {
        output(QString(QChar::LineSeparator));
    } else if (word == "tab") {
        output(QStringLiteral("\t"));
    } else if (word == "emdash" || word == "endash" || word == "bullet" || word == "lquote" ||
               word == "rquote" || word == "ldblquote" || word == "rdblquote") {
        static const QHash<QByteArray, char16_t> symbols = {
            {"emdash", 0x2014}, {"endash", 0x2013},    {"bullet", 0x2022},   {"lquote", 0x2018},
            {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}};
        output(QString(QChar(symbols.value(word))));
    } else if (word == "plain") {
        m_state.format = CharFormat{};
        m_state.fontNumber = m_defaultFont;
    } else if (word == "pard") {
        m_state.alignment = Alignment::Left;
    } else if (word == "ql") {
        m_state.alignment = Alignment::Left;
    } else if (word == "qc") {
        m_state.alignment = Alignment::Centre;
    } else if (word == "qr") {
        m_state.alignment = Alignment::Right;
    } else if (word == "qj") {
        m_state.alignment = Alignment::Justify;
    } else if (word == "b") {
        m_state.format.bold = on;
    } else if (word == "i") {
        m_state.format.italic = on;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "uldash" ||
               word == "ulw" || word == "ulwave" || word == "ulth") {
        m_state.format.underline = on;
    } else if (word == "ulnone") {
        m_state.format.underline = false;
    } else if (word == "fs") {
        if (hasParameter && value > 0)
            m_state.format.halfPoints = std::min(value, MaxHalfPoints);
    } else if (word == "cf") {
        m_state.format.colour =
            value > 0 && value < m_colours.size() ? m_colours.at(value) : QColor();
    } else if (word == "f") {
        m_state.fontNumber = value;
    }
    // Every other word changes nothing the editor keeps.
}

RtfReader::Result Parser::run()
{
    RtfReader::Result result;
    if (m_in.size() > RtfReader::MaxBytes) {
        result.error = QStringLiteral("RTF 파일이 너무 큽니다 (%1 바이트).").arg(m_in.size());
        return result;
    }
    qsizetype start = 0;
    while (start < m_in.size() && QChar::isSpace(uchar(m_in[start])))
        ++start;
    if (!m_in.sliced(start).startsWith("{\\rtf")) {
        result.error = QStringLiteral("RTF 문서가 아닙니다.");
        return result;
    }
    m_pos = start;

    while (m_pos < m_in.size()) {
        if (m_tooManyParagraphs) {
            result.error = QStringLiteral("RTF 문서의 문단이 너무 많습니다 (%1개 이상).")
                               .arg(RtfReader::MaxParagraphs);
            return result;
        }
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
            if (m_state.destination == Destination::FontTable &&
                (!m_nameBytes.isEmpty() || !m_nameText.isEmpty()))
                finishFontEntry(); // an entry without its ';'
            if (m_stack.isEmpty())
                break; // the document's closing brace, or one too many: the rest is not text
            m_state = m_stack.takeLast();
            m_groupStart = false;
            m_skip = 0;
            if (m_stack.isEmpty())
                break;
            continue;
        }
        const bool groupStart = std::exchange(m_groupStart, false);
        if (c == '\r' || c == '\n')
            continue;
        if (c != '\\') {
            if (!skipping())
                textByte(quint8(c));
            continue;
        }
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
            if (groupStart || m_state.destination != Destination::Text)
                m_state.destination = Destination::Skip;
            continue;
        }
        if (!QChar::isLetter(uchar(next)) || uchar(next) >= 0x80) {
            ++m_pos;
            controlSymbol(next);
            continue;
        }
        QByteArray word;
        while (m_pos < m_in.size() && uchar(m_in[m_pos]) < 0x80 &&
               QChar::isLetter(uchar(m_in[m_pos]))) {
            if (word.size() < MaxWordLength)
                word.append(m_in[m_pos]);
            ++m_pos;
        }
        bool negative = false;
        if (m_pos + 1 < m_in.size() && m_in[m_pos] == '-' &&
            QChar::isDigit(uchar(m_in[m_pos + 1]))) {
            negative = true;
            ++m_pos;
        }
        bool hasParameter = false;
        qint64 parameter = 0;
        while (m_pos < m_in.size() && m_in[m_pos] >= '0' && m_in[m_pos] <= '9') {
            hasParameter = true;
            parameter = std::min(parameter * 10 + (m_in[m_pos] - '0'), MaxParameter);
            ++m_pos;
        }
        if (negative)
            parameter = -parameter;
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos; // the delimiter belongs to the word
        controlWord(word, hasParameter, parameter);
    }
    if (m_pendingLead >= 0)
        output(QString(QChar::ReplacementCharacter));
    if (!m_paragraphPending && m_paragraphs.size() >= 1) {
        Paragraph& last = m_paragraphs.last();
        if (last.runs.isEmpty())
            last.alignment = m_state.alignment;
        last.markFormat = last.runs.isEmpty() ? resolvedFormat() : last.runs.last().format;
    }
    result.paragraphs = std::move(m_paragraphs);
    return result;
}

} // namespace

RtfReader::Result RtfReader::parse(QByteArrayView rtf)
{
    return Parser(rtf).run();
}

QString RtfReader::read(QByteArrayView rtf, QTextDocument* document)
{
    const Result result = parse(rtf);
    if (result.ok())
        fill(result.paragraphs, document);
    return result.error;
}
