#include "inifile.h"

#include "atomicwrite.h"
#include "cp949.h"
#include "safefile.h"

#include <QDir>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value must stay on its own line: a line break inside it would start a new key or section.
QString oneLine(const QString& value)
{
    QString line = value;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// The profile functions drop one pair of matching quotes around a value: IP="127.0.0.1".
QString unquoted(const QString& value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

// The reader trims blanks around a value and drops one pair of quotes, so a value that starts or
// ends with a blank or a quote is written inside double quotes: it then reads back unchanged,
// here and in the Windows profile functions, which keep a double-quoted value's inside.
QString storedForm(const QString& value)
{
    if (value.isEmpty())
        return value;
    const auto atEdge = [](QChar c) { return c.isSpace() || c == u'"' || c == u'\''; };
    if (!atEdge(value.front()) && !atEdge(value.back()))
        return value;
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

IniFile IniFile::fromBytes(QByteArrayView bytes)
{
    IniFile ini;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        if (end > start && bytes.at(end - 1) == '\r')
            --end;

        Line line;
        line.raw = bytes.sliced(start, end - start).toByteArray();
        const QString text = Cp949::decode(line.raw);
        const QString trimmed = text.trimmed();
        const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (trimmed.startsWith(QLatin1Char('[')) && close > 0) {
            line.kind = Line::Section;
            line.section = trimmed.mid(1, close - 1).trimmed();
        } else if (equals > 0 && !trimmed.startsWith(QLatin1Char(';')) &&
                   !trimmed.startsWith(QLatin1Char('#'))) {
            line.key = trimmed.left(equals).trimmed();
            line.value = unquoted(trimmed.mid(equals + 1).trimmed());
            if (!line.key.isEmpty())
                line.kind = Line::Key;
        }
        ini.m_lines.append(std::move(line));
        start = next;
    }
    return ini;
}

IniFile IniFile::fromFile(const QString& path)
{
    IniFile ini;
    fromFileForUpdate(path, &ini, nullptr);
    return ini;
}

bool IniFile::fromFileForUpdate(const QString& path, IniFile* ini, QString* error)
{
    *ini = IniFile();
    QByteArray bytes;
    QString reason;
    bool exists = false;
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
    QByteArray bytes;
    for (const Line& line : m_lines) {
        bytes.append(line.raw);
        bytes.append("\r\n");
    }
    return bytes;
}

bool IniFile::save(const QString& path, QString* error) const
{
    return writeFileAtomically(path, toBytes(), error);
}

qsizetype IniFile::findSection(QStringView section) const
{
    const QStringView name = section.trimmed();
    if (!m_sectionIndexValid) {
        m_sectionLines.clear();
        m_sectionIndex.clear();
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (m_lines.at(i).kind != Line::Section)
                continue;
            const QString folded = m_lines.at(i).section.toCaseFolded();
            if (!m_sectionIndex.contains(folded)) // the first of equal names wins
                m_sectionIndex.insert(folded, m_sectionLines.size());
            m_sectionLines.append(i);
        }
        m_lastOrdinal = -1;
        m_sectionIndexValid = true;
    }
    if (m_lastOrdinal < 0 || name != m_lastSection) {
        const auto found = m_sectionIndex.constFind(name.toString().toCaseFolded());
        if (found == m_sectionIndex.cend())
            return -1;
        m_lastSection = name.toString();
        m_lastOrdinal = found.value();
    }
    return m_sectionLines.at(m_lastOrdinal);
}

qsizetype IniFile::sectionEnd(qsizetype sectionLine) const
{
    qsizetype i = sectionLine + 1;
    while (i < m_lines.size() && m_lines.at(i).kind != Line::Section)
        ++i;
    return i;
}

qsizetype IniFile::findKey(qsizetype sectionLine, QStringView key) const
{
    if (sectionLine < 0)
        return -1;
    const QStringView name = key.trimmed();
    const qsizetype end = sectionEnd(sectionLine);
    for (qsizetype i = sectionLine + 1; i < end; ++i) {
        if (m_lines.at(i).kind == Line::Key && sameName(m_lines.at(i).key, name))
            return i;
    }
    return -1;
}

qsizetype IniFile::findOrAppendSection(QStringView section)
{
    const qsizetype found = findSection(section);
    if (found >= 0)
        return found;
    // Right after the last line: the profile functions write no blank line between sections.
    Line line;
    line.kind = Line::Section;
    line.section = section.trimmed().toString();
    line.raw = Cp949::encode(QStringLiteral("[%1]").arg(line.section));
    if (m_sectionIndexValid) {
        m_sectionIndex.insert(line.section.toCaseFolded(), m_sectionLines.size());
        m_sectionLines.append(m_lines.size());
    }
    m_lines.append(std::move(line));
    return m_lines.size() - 1;
}

bool IniFile::hasSection(QStringView section) const
{
    return findSection(section) >= 0;
}

bool IniFile::hasKey(QStringView section, QStringView key) const
{
    return findKey(findSection(section), key) >= 0;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Line& line : m_lines) {
        if (line.kind != Line::Section)
            continue;
        const bool seen = std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
            return sameName(name, line.section);
        });
        if (!seen)
            names.append(line.section);
    }
    return names;
}

QStringList IniFile::keyNames(QStringView section) const
{
    QStringList names;
    const qsizetype sectionLine = findSection(section);
    if (sectionLine < 0)
        return names;
    const qsizetype end = sectionEnd(sectionLine);
    for (qsizetype i = sectionLine + 1; i < end; ++i) {
        const Line& line = m_lines.at(i);
        if (line.kind != Line::Key)
            continue;
        const bool seen = std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
            return sameName(name, line.key);
        });
        if (!seen)
            names.append(line.key);
    }
    return names;
}

QString IniFile::readString(QStringView section, QStringView key, const QString& defaultValue) const
{
    const qsizetype i = findKey(findSection(section), key);
    return i < 0 ? defaultValue : m_lines.at(i).value;
}

std::optional<int> IniFile::parseInteger(QStringView text)
{
    QStringView digits = text.trimmed();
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
    return parseInteger(m_lines.at(i).value).value_or(defaultValue);
}

double IniFile::readFloat(QStringView section, QStringView key, double defaultValue) const
{
    bool ok = false;
    const double value = readString(section, key).toDouble(&ok);
    return ok && std::isfinite(value) ? value : defaultValue;
}

void IniFile::writeString(QStringView section, QStringView key, const QString& value)
{
    const qsizetype sectionLine = findOrAppendSection(section);
    const QString text = oneLine(value);
    const qsizetype keyLine = findKey(sectionLine, key);
    if (keyLine >= 0) {
        // Keep the key's own spelling; only the value changes. A value written back unchanged
        // keeps its bytes, even those that are not CP949 or its quotes.
        Line& line = m_lines[keyLine];
        if (line.value == text)
            return;
        line.value = text;
        line.raw = Cp949::encode(QString(line.key + QLatin1Char('=') + storedForm(text)));
        return;
    }
    Line line;
    line.kind = Line::Key;
    line.key = key.trimmed().toString();
    line.value = text;
    line.raw = Cp949::encode(QString(line.key + QLatin1Char('=') + storedForm(text)));
    // After the section's last key, ahead of the blank lines and comments that trail it.
    qsizetype at = sectionLine + 1;
    const qsizetype end = sectionEnd(sectionLine);
    for (qsizetype i = sectionLine + 1; i < end; ++i) {
        if (m_lines.at(i).kind == Line::Key)
            at = i + 1;
    }
    m_lines.insert(at, std::move(line));
    // Every section after the new line moves down one.
    for (qsizetype& line : m_sectionLines)
        if (line >= at)
            ++line;
}

void IniFile::writeInteger(QStringView section, QStringView key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeFloat(QStringView section, QStringView key, double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    writeString(section, key, QString::fromLatin1(buffer, result.ptr - buffer));
}

void IniFile::eraseSection(QStringView section)
{
    const qsizetype sectionLine = findSection(section);
    if (sectionLine < 0)
        return;
    m_lines.remove(sectionLine, sectionEnd(sectionLine) - sectionLine);
    m_sectionIndexValid = false;
}

void IniFile::eraseKey(QStringView section, QStringView key)
{
    const qsizetype keyLine = findKey(findSection(section), key);
    if (keyLine >= 0) {
        m_lines.removeAt(keyLine);
        m_sectionIndexValid = false;
    }
}
