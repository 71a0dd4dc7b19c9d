/*
 * Reads RTF into a QTextDocument. parse runs one RtfParser over the bytes, and read fills the
 * document only when the result has no error, so a refused file leaves the document untouched.
 * fill replaces the content inside one edit block.
 */
#include "editor/rtfreader.h"

#include "editor/rtfparser.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

using namespace RtfDocument;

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

void RtfReader::fill(const QList<Paragraph>& paragraphs, QTextDocument* document)
{
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const Paragraph& paragraph = paragraphs.at(i);
        QTextBlockFormat block;
        block.setAlignment(Qt::Alignment(toQtAlignment(paragraph.alignment)));
        // The cleared document already has one block, so the first paragraph reformats it; each
        // later paragraph inserts a block with its mark format.
        if (i > 0)
            cursor.insertBlock(block, toCharFormat(paragraph.markFormat));
        else {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(toCharFormat(paragraph.markFormat));
        }
        for (const Run& run : paragraph.runs)
            cursor.insertText(run.text, toCharFormat(run.format));
    }
    cursor.endEditBlock();
    // Loading is not undoable, and the document starts unmodified.
    document->clearUndoRedoStacks();
    document->setModified(false);
}
