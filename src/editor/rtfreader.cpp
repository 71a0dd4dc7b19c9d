#include "editor/rtfreader.h"

#include "editor/rtfparser.h"

RtfReader::Result RtfReader::parse(QByteArrayView rtf)
{
    return RtfParsing::RtfParser(rtf).run();
}

QString RtfReader::read(QByteArrayView rtf, QTextDocument* document)
{
    const Result result = parse(rtf);
    if (result.ok())
        fill(result.paragraphs, document);
    return result.error;
}
