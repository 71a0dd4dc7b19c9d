#include "cp949.h"

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// One iconv conversion descriptor for the length of one call; iconv_open is far too slow to
// pay per character, and a shared descriptor would be mutable global state.
class Converter
{
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        if (!valid())
            qWarning("iconv cannot convert from %s to %s; non-ASCII text is replaced", from, to);
    }
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of [*in, *in + *inLeft) as it can, appending to out. Returns 0 when all
    // input was taken, otherwise errno of the stop (EILSEQ or EINVAL); *in points at the byte
    // that could not be converted.
    int convert(const char** in, size_t* inLeft, QByteArray& out)
    {
        while (*inLeft > 0) {
            char buffer[1024];
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(m_cd, const_cast<char**>(in), inLeft, &outPtr, &outLeft);
            out.append(buffer, outPtr - buffer);
            if (result != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            const int error = errno;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
            return error;
        }
        return 0;
    }

private:
    iconv_t m_cd;
};

// CP949 (unified Hangul code) byte ranges: a two-byte character is a lead byte and a trail byte.
bool isLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}
bool isTrailByte(unsigned char byte)
{
    return (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A) ||
           (byte >= 0x81 && byte <= 0xFE);
}

// Number of bytes of the UTF-8 sequence that starts with lead (at least 1).
int utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

constexpr char Replacement[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// Converts a run of whole CP949 characters. When iconv refuses the run (an unmapped pair in the
// user-defined area), it goes again one character at a time: each refused character becomes one
// U+FFFD, whatever iconv did with the input pointer.
void appendRun(Converter& converter, QByteArrayView run, QByteArray& utf8)
{
    const qsizetype before = utf8.size();
    const char* in = run.data();
    size_t inLeft = static_cast<size_t>(run.size());
    if (converter.valid() && converter.convert(&in, &inLeft, utf8) == 0)
        return;
    utf8.truncate(before);
    qsizetype at = 0;
    while (at < run.size()) {
        const qsizetype length = static_cast<unsigned char>(run[at]) < 0x80 ? 1 : 2;
        const qsizetype mark = utf8.size();
        in = run.data() + at;
        inLeft = static_cast<size_t>(length);
        if (length == 1 && !converter.valid())
            utf8.append(run[at]);
        else if (!converter.valid() || converter.convert(&in, &inLeft, utf8) != 0) {
            utf8.truncate(mark);
            utf8.append(Replacement);
        }
        at += length;
    }
}

} // namespace

namespace Cp949 {

QByteArray encode(QStringView text)
{
    // ASCII is the same bytes in CP949; most lines of the program's files are ASCII only, and
    // opening a converter costs more than converting them.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
    const QByteArray utf8 = text.toUtf8(); // a lone surrogate becomes U+FFFD, then '?'
    QByteArray out;
    out.reserve(utf8.size());
    Converter converter("CP949", "UTF-8");
    const char* in = utf8.constData();
    size_t inLeft = static_cast<size_t>(utf8.size());
    while (inLeft > 0) {
        if (converter.valid() && converter.convert(&in, &inLeft, out) == 0)
            break;
        if (!converter.valid() && static_cast<unsigned char>(*in) < 0x80) {
            out.append(*in);
            ++in;
            --inLeft;
            continue;
        }
        // A character CP949 does not hold: one '?' for the whole UTF-8 sequence.
        const size_t skip =
            std::min<size_t>(utf8SequenceLength(static_cast<unsigned char>(*in)), inLeft);
        out.append('?');
        in += skip;
        inLeft -= skip;
    }
    return out;
}

QString decode(QByteArrayView bytes)
{
    // The bytes are cut into characters here, by the shape of CP949: an ASCII byte, or a lead
    // byte and a trail byte. Runs of such characters go to iconv whole; a byte that starts no
    // character becomes one U+FFFD, so an ASCII byte after a stray lead byte survives. iconv's
    // own error position cannot be trusted for this: on some unmapped pairs glibc steps over
    // the pair before it reports the error.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
        return QString::fromLatin1(bytes.data(), bytes.size());
    QByteArray utf8;
    utf8.reserve(bytes.size() * 3 / 2);
    Converter converter("UTF-8", "CP949");
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size) {
        qsizetype end = at;
        while (end < size) {
            if (byte(end) < 0x80)
                ++end;
            else if (end + 1 < size && isLeadByte(byte(end)) && isTrailByte(byte(end + 1)))
                end += 2;
            else
                break;
        }
        if (end > at)
            appendRun(converter, bytes.sliced(at, end - at), utf8);
        at = end;
        if (at < size) {
            utf8.append(Replacement);
            ++at;
        }
    }
    return QString::fromUtf8(utf8);
}

qsizetype byteLength(QStringView text)
{
    return encode(text).size();
}

bool holds(QStringView text)
{
    return decode(encode(text)) == text;
}

QString truncated(const QString& text, qsizetype maxBytes)
{
    if (maxBytes <= 0)
        return {};
    // Every character is one byte (ASCII, or '?' for what CP949 lacks) or two; only text whose
    // UTF-16 length could exceed the room needs a closer look.
    if (text.size() * 2 <= maxBytes)
        return text;
    const QByteArray whole = encode(text);
    if (whole.size() <= maxBytes)
        return text;

    Converter converter("CP949", "UTF-8");
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype charLength =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ? 2
                : 1;
        qsizetype bytes = 1;
        if (text.at(i).unicode() >= 0x80 && charLength == 1 && !text.at(i).isSurrogate()) {
            const QByteArray utf8 = QStringView(text).mid(i, 1).toUtf8();
            const char* in = utf8.constData();
            size_t inLeft = static_cast<size_t>(utf8.size());
            QByteArray out;
            if (converter.valid() && converter.convert(&in, &inLeft, out) == 0)
                bytes = out.size();
        }
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        i += charLength;
    }
    return text.left(i);
}

} // namespace Cp949
