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

} // namespace

namespace Cp949 {

QByteArray encode(QStringView text)
{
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
    QByteArray utf8;
    utf8.reserve(bytes.size() * 3 / 2);
    Converter converter("UTF-8", "CP949");
    const char* in = bytes.data();
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        if (converter.valid() && converter.convert(&in, &inLeft, utf8) == 0)
            break;
        if (!converter.valid() && static_cast<unsigned char>(*in) < 0x80) {
            utf8.append(*in);
            ++in;
            --inLeft;
            continue;
        }
        // A byte sequence CP949 does not map (or one cut off at the end) becomes one U+FFFD.
        // An unmapped pair of lead and trail byte (the user-defined area) goes as a whole, as
        // Windows takes it; otherwise only the bad byte goes, so an ASCII byte after a stray
        // lead byte survives.
        utf8.append("\xEF\xBF\xBD");
        const size_t skip = inLeft >= 2 && isLeadByte(static_cast<unsigned char>(in[0])) &&
                                    isTrailByte(static_cast<unsigned char>(in[1]))
                                ? 2
                                : 1;
        in += skip;
        inLeft -= skip;
    }
    return QString::fromUtf8(utf8);
}

qsizetype byteLength(QStringView text)
{
    return encode(text).size();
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
