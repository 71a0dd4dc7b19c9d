/*
 * Keeps an INI document as one byte buffer and one decoded text, with a list of lines whose spans
 * point into both. Reading a value copies nothing, and writing one appends the new line's bytes
 * and text to the buffers and repoints that line. fromBytes builds the lines. Look-ups go through
 * findSection, which keeps a lazy section list, a hash index and a one-entry cache of the last
 * section, and then through findKey within that section's lines. Inserting a line shifts the
 * section list and the cache; removing one drops both, so the next look-up rebuilds them. Bytes
 * left behind by rewritten or removed lines are counted in m_waste until dropWaste compacts the
 * buffers.
 */
#include "inifile.h"

#include "ascii.h"
#include "atomicwrite.h"
#include "cp949.h"
#include "initext.h"
#include "numberedname.h"
#include "safefile.h"

#include <QDir>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

using IniText::FoldedName;
using IniText::needsQuotes;
using IniText::sameName;
using IniText::unquoted;

IniFile IniFile::fromBytes(QByteArrayView bytes)
{
    IniFile ini;
    // The buffer owns a copy, so every span stays valid after the caller's bytes are gone.
    ini.m_bytes = bytes.toByteArray();
    const QByteArrayView all(ini.m_bytes);
    // The document is decoded whole, once. No CP949 character holds a line break, and a lead
    // byte before one decodes alone (to U+FFFD), so the text has its line breaks where the bytes
    // have theirs.
    ini.m_text = Cp949::decode(all);
    const QStringView whole(ini.m_text);
    // One line per LF, plus a last line without one; this overshoots by one when the data ends in
    // LF.
    ini.m_lines.reserve(ini.m_bytes.count('\n') + 1);
    // start walks the bytes and textStart walks the decoded text in step. The byte offsets become
    // raw, and the text offsets become name and value.
    qsizetype start = 0;
    qsizetype textStart = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        qsizetype textEnd = whole.indexOf(u'\n', textStart);
        // A last line without LF ends at the end of the data. When the data ends with LF the loop
        // stops there, so no empty line is added: "a\nb\n" gives two lines.
        const qsizetype next = end < 0 ? all.size() : end + 1;
        const qsizetype textNext = textEnd < 0 ? whole.size() : textEnd + 1;
        if (end < 0)
            end = all.size();
        if (textEnd < 0)
            textEnd = whole.size();
        // One CR before the LF is stripped, so "a=1\r\n" and "a=1\n" give the same raw bytes and
        // the same text.
        if (end > start && all.at(end - 1) == '\r')
            --end;
        if (textEnd > textStart && whole.at(textEnd - 1) == u'\r')
            --textEnd;

        Line line;
        line.raw = {start, end - start};
        const QStringView text = whole.sliced(textStart, textEnd - textStart);
        // Turns a view inside this line into a position in m_text, using its distance from the
        // line's start. An empty part gives a zero span.
        const auto span = [&text, textStart](QStringView part) {
            return part.isEmpty() ? Span{}
                                  : Span{textStart + (part.data() - text.data()), part.size()};
        };
        const QStringView trimmed = text.trimmed();
        const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        // A trimmed line that starts with '[' and has a ']' after it is a section, named by what
        // lies between the first '[' and the last ']'. Example: "[ Main ]" gives close 7 and the
        // name "Main". A '[' line with no ']' falls through to the key test.
        if (trimmed.startsWith(QLatin1Char('[')) && close > 0) {
            line.kind = Line::Section;
            line.name = span(trimmed.sliced(1, close - 1).trimmed());
        } else if (equals > 0 && !trimmed.startsWith(QLatin1Char(';')) &&
                   !trimmed.startsWith(QLatin1Char('#'))) {
            const QStringView key = trimmed.first(equals).trimmed();
            line.name = span(key);
            line.value = span(unquoted(trimmed.sliced(equals + 1).trimmed()));
            if (!key.isEmpty())
                line.kind = Line::Key;
        }
        // Every line is kept whatever its kind, so toBytes writes back the lines the parser did
        // not understand.
        ini.m_lines.append(line);
        start = next;
        textStart = textNext;
    }
    return ini;
}

IniFile IniFile::fromFile(const QString& path)
{
    IniFile ini;
    // Any read failure is dropped here, and the document stays empty.
    fromFileForUpdate(path, &ini, nullptr);
    return ini;
}

bool IniFile::fromFileForUpdate(const QString& path, IniFile* ini, QString* error)
{
    *ini = IniFile();
    QByteArray bytes;
    QString reason;
    bool exists = false;
    // The document is reset before reading, so on failure the caller holds an empty one, never a
    // half-filled one. A path that exists but is a folder, a FIFO, too large or unreadable gives
    // false; only a path reported as absent counts as an empty document.
    if (!readRegularFile(path, MaxFileBytes, &bytes, &reason, &exists)) {
        if (!exists)
            return true; // a missing file is an empty document
        if (error)
            *error =
                QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    *ini = fromBytes(bytes);
    return true;
}

QByteArray IniFile::toBytes() const
{
    // Each line is written as its raw bytes plus CRLF, whatever line break it was read with. The
    // size is reserved up front so that appending does not reallocate.
    qsizetype size = 0;
    for (const Line& line : m_lines)
        size += line.raw.size + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const Line& line : m_lines) {
        bytes.append(rawOf(line));
        bytes.append("\r\n", 2);
    }
    return bytes;
}

bool IniFile::save(const QString& path, QString* error) const
{
    // Serializes the whole document with toBytes first, then hands the bytes to
    // writeFileAtomically.
    return writeFileAtomically(path, toBytes(), error);
}

// Spans are valid only against the current buffers; dropWaste rebases every line's spans when it
// rebuilds them.
QStringView IniFile::nameOf(const Line& line) const
{
    return QStringView(m_text).sliced(line.name.start, line.name.size);
}

QStringView IniFile::valueOf(const Line& line) const
{
    return QStringView(m_text).sliced(line.value.start, line.value.size);
}

QByteArrayView IniFile::rawOf(const Line& line) const
{
    return QByteArrayView(m_bytes).sliced(line.raw.start, line.raw.size);
}

qsizetype IniFile::findSection(QStringView section) const
{
    // The section list is built on the first look-up, and again after a removal. Inserts keep it
    // current, so it is not rebuilt on every call.
    if (!m_sectionIndexValid) {
        m_sectionLines.clear();
        m_sectionIndex.clear();
        m_hashedSections = 0;
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            if (m_lines.at(i).kind == Line::Section)
                m_sectionLines.append(i);
        m_sectionIndexValid = true;
    }
    const QStringView name = section.trimmed();
    // The cache compares the name exactly as given. So "main" after "Main" misses the cache and
    // takes the full search, which still finds the same section.
    if (m_last.nameSize == name.size() && name == QStringView(m_last.name, m_last.nameSize))
        return m_last.line;

    // The ordinal of the first section named as folded, from ordinal from on; -1 if none.
    const FoldedName folded(name);
    const qsizetype count = m_sectionLines.size();
    const auto firstNamed = [&](qsizetype from) -> qsizetype {
        for (qsizetype ordinal = from; ordinal < count; ++ordinal) {
            if (FoldedName(nameOf(m_lines.at(m_sectionLines.at(ordinal)))).view() == folded.view())
                return ordinal;
        }
        return -1;
    };
    // With up to 8 sections, a linear scan of folded names costs less than hashing them all.
    constexpr qsizetype FewSections = 8; // searched without a hash
    qsizetype ordinal = -1;
    if (count <= FewSections) {
        ordinal = firstNamed(0);
    } else {
        // Only sections not hashed yet are added, so sections appended since the last look-up are
        // picked up without rehashing the rest.
        for (; m_hashedSections < count; ++m_hashedSections) {
            const size_t hash =
                FoldedName(nameOf(m_lines.at(m_sectionLines.at(m_hashedSections)))).hash();
            if (!m_sectionIndex.contains(hash)) // the first of equal names wins
                m_sectionIndex.insert(hash, m_hashedSections);
        }
        // A miss here means no section has that name, since every section's hash is in the index.
        const auto found = m_sectionIndex.constFind(folded.hash());
        if (found != m_sectionIndex.cend()) {
            ordinal = found.value();
            // Another name with the same hash came first: this one, if there, comes later.
            if (FoldedName(nameOf(m_lines.at(m_sectionLines.at(ordinal)))).view() != folded.view())
                ordinal = firstNamed(ordinal + 1);
        }
    }
    const qsizetype line = ordinal < 0 ? -1 : m_sectionLines.at(ordinal);
    // A miss is remembered too (line -1), so repeated look-ups of a missing section skip the
    // search. The end is left unknown for sectionEnd to fill.
    remember(name, line, -1);
    return line;
}

void IniFile::remember(QStringView section, qsizetype line, qsizetype end) const
{
    // The cache is cleared first. A name longer than the 32-unit buffer is not cached at all, so
    // every look-up of it searches.
    m_last.nameSize = -1;
    if (section.size() > qsizetype(std::size(m_last.name)))
        return;
    std::transform(section.begin(), section.end(), m_last.name,
                   [](QChar c) { return c.unicode(); });
    m_last.nameSize = section.size();
    m_last.line = line;
    m_last.end = end;
}

qsizetype IniFile::sectionEnd(qsizetype sectionLine) const
{
    const bool remembered = m_last.nameSize >= 0 && m_last.line == sectionLine;
    if (remembered && m_last.end >= 0)
        return m_last.end;
    qsizetype i = sectionLine + 1;
    while (i < m_lines.size() && m_lines.at(i).kind != Line::Section)
        ++i;
    if (remembered)
        m_last.end = i;
    return i;
}

qsizetype IniFile::findKey(qsizetype sectionLine, QStringView key) const
{
    if (sectionLine < 0)
        return -1;
    const QStringView name = key.trimmed();
    const qsizetype end = sectionEnd(sectionLine);
    // The first key whose name matches case-insensitively wins; later duplicates in the section
    // are never found.
    for (qsizetype i = sectionLine + 1; i < end; ++i) {
        const Line& line = m_lines.at(i);
        if (line.kind == Line::Key && sameName(nameOf(line), name))
            return i;
    }
    return -1;
}

IniFile::Line IniFile::appendLine(QStringView before, QStringView name, QStringView between,
                                  QStringView value, QStringView after)
{
    // The new line's text and bytes go at the end of m_text and m_bytes. The content already there
    // does not change, though the buffers may reallocate.
    const qsizetype start = m_text.size();
    m_text.append(before).append(name).append(between).append(value).append(after);
    Line line;
    // Example: before empty, name IP, between =", value " x", after " appends IP=" x"; the name
    // span starts at start with size 2, and the value span at start + 4 with size 2.
    line.name = {start + before.size(), name.size()};
    line.value = {line.name.start + name.size() + between.size(), value.size()};
    const QStringView text = QStringView(m_text).sliced(start);
    const qsizetype at = m_bytes.size();
    // ASCII is the same in CP949, so such a line is copied unit by unit without encoding. Other
    // text goes through Cp949::encode, where a character CP949 lacks becomes '?'.
    if (Ascii::holds(text)) {
        m_bytes.resize(at + text.size());
        std::transform(text.begin(), text.end(), m_bytes.begin() + at,
                       [](QChar c) { return char(c.unicode()); });
    } else {
        m_bytes.append(Cp949::encode(text));
    }
    // raw covers the whole line, including brackets, '=' and quotes. The returned line has kind
    // Other, for the caller to set.
    line.raw = {at, m_bytes.size() - at};
    return line;
}

void IniFile::dropWaste()
{
    // Compaction waits until at least 4096 bytes, and at least half of m_bytes, are unused.
    // Example: 5000 wasted of 9000 compacts; 5000 wasted of 12000 does not.
    if (m_waste < 4096 || m_waste * 2 < m_bytes.size())
        return;
    QByteArray bytes;
    bytes.reserve(m_bytes.size() - m_waste);
    QString text;
    // Lines are copied in document order into fresh buffers, and their spans are rebased. m_text
    // keeps only each line's name and value, the only parts read through its spans.
    for (Line& line : m_lines) {
        const qsizetype rawAt = bytes.size();
        bytes.append(rawOf(line));
        const qsizetype nameAt = text.size();
        text.append(nameOf(line));
        const qsizetype valueAt = text.size();
        text.append(valueOf(line));
        line.raw.start = rawAt;
        line.name.start = nameAt;
        line.value.start = valueAt;
    }
    m_bytes = std::move(bytes);
    m_text = std::move(text);
    m_waste = 0;
}

qsizetype IniFile::findOrAppendSection(QStringView section)
{
    const qsizetype found = findSection(section);
    if (found >= 0)
        return found;
    // Right after the last line: the profile functions write no blank line between sections.
    const QStringView name = section.trimmed();
    Line line = appendLine(u"[", name, u"]", {}, {});
    line.kind = Line::Section;
    // If the section list is not built yet, the next look-up builds it with this line included.
    // The hash index picks the line up by its ordinal later.
    if (m_sectionIndexValid)
        m_sectionLines.append(m_lines.size());
    m_lines.append(line);
    const qsizetype at = m_lines.size() - 1;
    // The new section has no keys yet, so its end is the line right after it, and a following
    // writeValue inserts there without a scan.
    remember(name, at, at + 1);
    return at;
}

bool IniFile::hasSection(QStringView section) const
{
    return findSection(section) >= 0;
}

bool IniFile::hasKey(QStringView section, QStringView key) const
{
    return findKey(findSection(section), key) >= 0;
}

QStringList IniFile::namesIn(qsizetype from, qsizetype to, Line::Kind kind) const
{
    // Each name once, in the order of its first line, whatever its case.
    QStringList names;
    // Names are deduplicated by their folded form, keeping the first spelling: "Font" then "FONT"
    // gives only "Font".
    QSet<QString> seen;
    for (qsizetype i = from; i < to; ++i) {
        const Line& line = m_lines.at(i);
        if (line.kind != kind)
            continue;
        const QStringView name = nameOf(line);
        const qsizetype before = seen.size();
        seen.insert(FoldedName(name).view().toString());
        if (seen.size() != before)
            names.append(name.toString());
    }
    return names;
}

QStringList IniFile::sectionNames() const
{
    return namesIn(0, m_lines.size(), Line::Section);
}

QStringList IniFile::keyNames(QStringView section) const
{
    const qsizetype sectionLine = findSection(section);
    if (sectionLine < 0)
        return {};
    // Keys are listed only from the first section of that name; keys under a later duplicate
    // section are not included.
    return namesIn(sectionLine + 1, sectionEnd(sectionLine), Line::Key);
}

QString IniFile::readString(QStringView section, QStringView key, const QString& defaultValue) const
{
    const qsizetype i = findKey(findSection(section), key);
    // The value is copied out of m_text. The parser has already dropped its quotes and surrounding
    // blanks.
    return i < 0 ? defaultValue : valueOf(m_lines.at(i)).toString();
}

std::optional<int> IniFile::parseInteger(QStringView text)
{
    QStringView digits = text.trimmed();
    // The accepted form is one optional sign, then an optional 0x, then hex or decimal digits
    // only. Example: " -0x1F " gives base 16, the digits 1F, the magnitude 31 and the result -31.
    // "+-5", "0x" and "1 2" give nothing.
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.sliced(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.sliced(2);
    }
    // Digits only from here: no second sign or prefix, no blanks inside.
    const bool digitsOnly = std::all_of(digits.cbegin(), digits.cend(), [base](QChar c) {
        const char16_t u = c.unicode();
        const char16_t lower = u | 0x20;
        return (u >= u'0' && u <= u'9') || (base == 16 && lower >= u'a' && lower <= u'f');
    });
    if (digits.isEmpty() || !digitsOnly)
        return std::nullopt;
    bool ok = false;
    // toLongLong fails past the long long range, and the int check below handles the rest. So
    // -2147483648 is accepted and 2147483648 is not.
    const qlonglong magnitude = digits.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    const qlonglong value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

int IniFile::readInteger(QStringView section, QStringView key, int defaultValue) const
{
    const qsizetype i = findKey(findSection(section), key);
    if (i < 0)
        return defaultValue;
    // A value that is present but not an integer gives the default, the same as a missing key.
    return parseInteger(valueOf(m_lines.at(i))).value_or(defaultValue);
}

double IniFile::readFloat(QStringView section, QStringView key, double defaultValue) const
{
    const qsizetype i = findKey(findSection(section), key);
    if (i < 0)
        return defaultValue;
    bool ok = false;
    // A value that does not parse, or parses to infinity or NaN, falls back to the default.
    const double value = valueOf(m_lines.at(i)).toDouble(&ok);
    return ok && std::isfinite(value) ? value : defaultValue;
}

void IniFile::writeString(QStringView section, QStringView key, const QString& value)
{
    writeValue(section, key, value);
}

void IniFile::writeValue(QStringView section, QStringView key, QStringView value)
{
    // The section is created, if missing, before the key is looked up, so a write always leaves
    // the section in place.
    const qsizetype sectionLine = findOrAppendSection(section);
    // A value must stay on its own line: a line break inside it would start a new key or section.
    QString oneLine;
    QStringView text = value;
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
        oneLine = value.toString();
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        text = oneLine;
    }
    // Quotes are decided after line breaks are replaced. Example: the value " x" is written as ="
    // x" and reads back as " x".
    const bool quoted = needsQuotes(text);
    const QStringView between = quoted ? QStringView(u"=\"") : QStringView(u"=");
    const QStringView after = quoted ? QStringView(u"\"") : QStringView();
    const qsizetype keyLine = findKey(sectionLine, key);
    if (keyLine >= 0) {
        // Keep the key's own spelling; only the value changes. A value written back unchanged
        // keeps its bytes, even those that are not CP949 or its quotes.
        const Line old = m_lines.at(keyLine);
        if (valueOf(old) == text)
            return;
        // Copied out first: appending the new line may move the text the name is in.
        const QStringView oldName = nameOf(old);
        const QVarLengthArray<QChar, 64> name(oldName.begin(), oldName.end());
        Line line = appendLine({}, QStringView(name.data(), name.size()), between, text, after);
        line.kind = Line::Key;
        // The line keeps its slot in m_lines, so no section position or cache entry moves. Only
        // the old raw bytes count as waste; its old text is dropped as well when dropWaste
        // rebuilds.
        m_lines[keyLine] = line;
        m_waste += old.raw.size;
        dropWaste();
        return;
    }
    Line line = appendLine({}, key.trimmed(), between, text, after);
    line.kind = Line::Key;
    // After the section's last key, ahead of the blank lines and comments that trail it.
    qsizetype at = sectionLine + 1;
    // Example: header at 3, a key at 4, a blank line at 5, a comment at 6 and the next header at 7
    // give at = 5, right after the key. With no keys, the new key goes right after the header.
    const qsizetype end = sectionEnd(sectionLine);
    for (qsizetype i = sectionLine + 1; i < end; ++i) {
        if (m_lines.at(i).kind == Line::Key)
            at = i + 1;
    }
    m_lines.insert(at, line);
    // Every section after the new line moves down one; they are in order, and a line is mostly
    // added to the last section.
    for (qsizetype i = m_sectionLines.size() - 1; i >= 0 && m_sectionLines.at(i) >= at; --i)
        ++m_sectionLines[i];
    // The cached section's line and end move with the inserted line, the same way as the section
    // list.
    if (m_last.nameSize >= 0) {
        if (m_last.line >= at)
            ++m_last.line;
        if (m_last.end >= at)
            ++m_last.end;
    }
}

void IniFile::writeInteger(QStringView section, QStringView key, int value)
{
    // NumberedName with an empty prefix is just the decimal digits: -40 gives "-40".
    writeValue(section, key, NumberedName(u"", value));
}

void IniFile::writeFloat(QStringView section, QStringView key, double value)
{
    // std::to_chars without a format writes the shortest text that reads back to the same double,
    // in ASCII, so widening each char to char16_t is exact: 25.5 gives "25.5", and 40.0 gives
    // "40".
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    char16_t text[64];
    std::copy(digits, result.ptr, text);
    writeValue(section, key, QStringView(text, result.ptr - digits));
}

void IniFile::eraseSection(QStringView section)
{
    const qsizetype sectionLine = findSection(section);
    if (sectionLine < 0)
        return;
    const qsizetype end = sectionEnd(sectionLine);
    // The header and every line up to the next header are removed, comments and blank lines
    // included. Only the first section of that name goes, so a later duplicate becomes the one
    // found.
    for (qsizetype i = sectionLine; i < end; ++i)
        m_waste += m_lines.at(i).raw.size;
    m_lines.remove(sectionLine, end - sectionLine);
    // Removal shifts line numbers and section ordinals, so the list, the hash index and the cache
    // are rebuilt on the next look-up rather than adjusted.
    m_sectionIndexValid = false;
    m_last.nameSize = -1;
}

void IniFile::eraseKey(QStringView section, QStringView key)
{
    const qsizetype keyLine = findKey(findSection(section), key);
    if (keyLine >= 0) {
        m_waste += m_lines.at(keyLine).raw.size;
        m_lines.removeAt(keyLine);
        // Every later section moves up one line, so the section list is rebuilt on the next
        // look-up.
        m_sectionIndexValid = false;
        m_last.nameSize = -1;
    }
}
