#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// An INI document with the semantics of the Windows profile functions, which the stored files
// (config.ini, *.sch, data screen and font side files) rely on:
// - section and key names compare case-insensitively; blanks around names and values are ignored;
// - one pair of matching quotes (single or double) around a value is dropped when reading;
// - the first matching section and the first matching key in it win;
// - lines the program does not know (other sections, keys, comments, blank lines) stay where they
//   stand when the document is written back; a new key goes to the end of its section, a new
//   section to the end of the document, in the order written, without a blank line before it;
// - a value written back unchanged keeps its bytes (bytes that are not CP949, its quotes);
// - a value written reads back unchanged: one that starts or ends with a blank or a quote is
//   written inside double quotes (a line break in it becomes a blank);
// - LF and CRLF are read, CRLF is written; the bytes are CP949.
class IniFile
{
public:
    // Larger files are refused unread: the program's INI files hold a few kilobytes.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

    IniFile() = default;

    // Parses CP949 bytes. Never fails: malformed lines are kept as they are and ignored.
    static IniFile fromBytes(QByteArrayView bytes);
    // Reads a regular file; a missing or unreadable file (a FIFO, a folder, too large) gives
    // an empty document.
    static IniFile fromFile(const QString& path);
    // Reads a file that is about to be updated and saved. A missing file gives an empty
    // document; a file that exists but cannot be read gives false with the reason in *error,
    // so that it is not replaced by a copy without its other sections and keys.
    static bool fromFileForUpdate(const QString& path, IniFile* ini, QString* error);

    QByteArray toBytes() const;
    // Writes atomically (see AtomicWrite). On failure returns false, sets *error to the
    // system's message and leaves the old file as it was.
    bool save(const QString& path, QString* error) const;

    bool hasSection(QStringView section) const;
    bool hasKey(QStringView section, QStringView key) const;
    QStringList sectionNames() const;
    QStringList keyNames(QStringView section) const;

    // The value as stored, blanks trimmed; defaultValue when section or key is missing.
    QString readString(QStringView section, QStringView key,
                       const QString& defaultValue = {}) const;
    // Decimal (or 0x hexadecimal) integer; defaultValue when missing or not an integer.
    int readInteger(QStringView section, QStringView key, int defaultValue) const;
    // The integer rule of readInteger for any text: decimal or 0x hexadecimal, an optional sign,
    // blanks around it; nothing when the text is anything else or does not fit an int.
    static std::optional<int> parseInteger(QStringView text);
    // Real with a point; defaultValue when missing or unreadable.
    double readFloat(QStringView section, QStringView key, double defaultValue) const;

    void writeString(QStringView section, QStringView key, const QString& value);
    void writeInteger(QStringView section, QStringView key, int value);
    // Shortest text that reads back to the same double ("25.5", "-10", "40").
    void writeFloat(QStringView section, QStringView key, double value);

    void eraseSection(QStringView section);
    void eraseKey(QStringView section, QStringView key);

private:
    // A line is three spans, not copies: its bytes in m_bytes, its name (a section's or a key)
    // and its value in m_text. Those hold the document as read (its text decoded once), then
    // the lines written, appended. Reading a schedule file looks up 240 keys and writing it back
    // rewrites as many lines, so per-line copies were most of the cost of both.
    struct Span
    {
        qsizetype start = 0;
        qsizetype size = 0;
    };
    struct Line
    {
        Span raw;   // CP949, without the line break
        Span name;  // trimmed
        Span value; // trimmed and unquoted
        enum Kind
        {
            Other,
            Section,
            Key
        } kind = Other;
    };
    QByteArray m_bytes;
    QString m_text;
    QList<Line> m_lines;
    // Bytes no line points to any more (lines rewritten or removed); dropped when they are most.
    qsizetype m_waste = 0;
    // Where the sections are: m_sectionLines holds the line of every section in order. With
    // more than a few sections, m_sectionIndex maps the hash of a case-folded name to the first
    // section with that hash (filled up to m_hashedSections as look-ups need it). Built on the
    // first look-up, moved along when a line is inserted, rebuilt after a removal. Not safe for
    // look-ups from two threads at once.
    mutable QList<qsizetype> m_sectionLines;
    mutable QHash<size_t, qsizetype> m_sectionIndex;
    mutable qsizetype m_hashedSections = 0;
    mutable bool m_sectionIndexValid = false;
    // The last section looked up, by its name as given (up to 32 characters), with its line (-1:
    // not there) and the end of its lines once known: keys are mostly read and written section
    // by section. Moved along when a line is inserted, forgotten when one is removed.
    struct LastSection
    {
        char16_t name[32];
        qsizetype nameSize = -1;
        qsizetype line = -1;
        qsizetype end = -1;
    };
    mutable LastSection m_last;

    QStringView nameOf(const Line& line) const;
    QStringView valueOf(const Line& line) const;
    QByteArrayView rawOf(const Line& line) const;
    qsizetype findSection(QStringView section) const;
    qsizetype findKey(qsizetype sectionLine, QStringView key) const;
    qsizetype sectionEnd(qsizetype sectionLine) const;
    QStringList namesIn(qsizetype from, qsizetype to, Line::Kind kind) const;
    void remember(QStringView section, qsizetype line, qsizetype end) const;
    qsizetype findOrAppendSection(QStringView section);
    void writeValue(QStringView section, QStringView key, QStringView value);
    Line appendLine(QStringView before, QStringView name, QStringView between, QStringView value,
                    QStringView after);
    void dropWaste();
};
