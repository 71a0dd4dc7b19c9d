// The control words and symbols of RTF that the editor keeps, and the groups it skips.

#include "editor/rtfparser.h"

#include <QSet>
#include <algorithm>

namespace RtfParsing {

namespace {

// Groups whose content is not text. Anything marked "\*" is skipped as well.
const QSet<QByteArray>& skippedDestinations()
{
    // These names are checked only outside skipped groups and before the table-specific words.
    // "panose" and "falt" inside a font table therefore skip their group, keeping those names out
    // of the face name.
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
    // Built once, on first use.
    return names;
}

// Words that stand for one character.
const QHash<QByteArray, char16_t>& symbols()
{
    // Each of these words goes through output, so it is dropped outside text like any other
    // character.
    static const QHash<QByteArray, char16_t> words = {
        {"emdash", 0x2014}, {"endash", 0x2013},    {"bullet", 0x2022},   {"lquote", 0x2018},
        {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}};
    return words;
}

} // namespace

void RtfParser::controlSymbol(char symbol)
{
    switch (symbol) {
    // Escaped braces and backslashes go through textByte as literal bytes, so a font table keeps
    // them in the name.
    case '\\':
    case '{':
    case '}':
        if (!skipping())
            textByte(quint8(symbol));
        break;
    case '~':
        // "\~" is a no-break space and "\_" a non-breaking hyphen (U+2011).
        if (!skipping())
            output(QString(QChar(0x00A0)));
        break;
    case '_':
        if (!skipping())
            output(QString(QChar(0x2011)));
        break;
    // A backslash before a line end ends a paragraph, as \par does.
    case '\n':
    case '\r':
        endParagraph();
        break;
    default: // "\-" optional hyphen, "\:" index entries and the rest: nothing visible
        skipping();
        break;
    }
}

void RtfParser::controlWord(const QByteArray& word, bool hasParameter, qint64 parameter)
{
    // run() caps the parameter at ±0x7FFFFFFF, so this cast never truncates.
    const int value = int(parameter);
    // "\b" and "\b1" turn bold on; only "\b0" turns it off.
    const bool on = !hasParameter || parameter != 0;
    // \bin is handled before the fallback and skip checks, so its data are stepped over even
    // inside skipped groups. A negative length steps over nothing.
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

    // Destinations belong to the current group, so the previous one returns at its '}'.
    if (word == "fonttbl") {
        m_state.destination = Destination::FontTable;
    } else if (word == "colortbl") {
        m_state.destination = Destination::ColourTable;
    } else if (skippedDestinations().contains(word)) {
        m_state.destination = Destination::Skip;
    } else if (word == "u" && m_state.destination != Destination::ColourTable) {
        // Font names may hold \u characters as the text does.
        emitUnicode(parameter);
        m_skip = m_state.unicodeSkip;
    } else if (word == "uc" && m_state.destination != Destination::ColourTable) {
        m_state.unicodeSkip = std::clamp(value, 0, 16);
    } else if (m_state.destination == Destination::FontTable) {
        // In the font table, \f numbers the entry being read; it does not select the text's font.
        if (word == "f")
            m_tableFont = value;
        else if (word == "fcharset") {
            m_tableCharset = std::clamp(value, 0, 255);
            m_tableCharsetRead = true;
        }
    } else if (m_state.destination == Destination::ColourTable) {
        // A component word without a parameter gives 0.
        const int component = std::clamp(value, 0, 255);
        if (word == "red")
            m_red = component;
        else if (word == "green")
            m_green = component;
        else if (word == "blue")
            m_blue = component;
    } else if (word == "ansicpg") {
        // Only code page 949 is kept; any other \ansicpg is read as 1252.
        m_ansiCodePage = value == 949 ? 949 : 1252;
    } else if (word == "deff") {
        m_defaultFont = value;
        // \deff also becomes the text font when no \f has been seen yet.
        if (m_state.fontNumber < 0)
            m_state.fontNumber = value;
    } else if (word == "par") {
        endParagraph();
    } else if (word == "line") {
        output(QString(QChar::LineSeparator));
    } else if (word == "tab") {
        output(QStringLiteral("\t"));
    } else if (const auto symbol = symbols().constFind(word); symbol != symbols().constEnd()) {
        output(QString(QChar(*symbol)));
    } else if (word == "plain") {
        m_state.format = CharFormat{};
        m_state.fontNumber = m_defaultFont;
    } else if (word == "pard") {
        // Alignment is the only paragraph property kept, so \pard resets only it.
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
        // \fs without a parameter, or with 0 or less, is ignored. Large values are capped: \fs9999
        // gives 3276.
        if (hasParameter && value > 0)
            m_state.format.halfPoints = std::min(value, MaxHalfPoints);
    } else if (word == "cf") {
        // Index 0, the automatic entry, and any index outside the table give the automatic colour.
        m_state.format.colour =
            value > 0 && value < m_colours.size() ? m_colours.at(value) : QColor();
    } else if (word == "f") {
        // The number need not be in the table; resolvedFormat then yields an empty name, meaning
        // the default font.
        m_state.fontNumber = value;
    }
    // Every other word changes nothing the editor keeps.
}

} // namespace RtfParsing
