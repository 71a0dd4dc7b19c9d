#pragma once

#include "editor/editorgeometry.h"

#include <QImage>
#include <QString>

class QTextDocument;

// The editor's three files side by side: the text "name.rtf", its board picture
// "name.rtf.bmp" and its side file "name.rtf.ini". Every write is atomic: a failed save leaves
// the old file whole. Failures come back as a message for the operator; empty means success.
class EditorFiles
{
public:
    // Before a save: refuses when any of the three files exists as a read-only file (no write
    // permission bit at all) or as something other than a file, so that a save never replaces
    // a file the operator protected, and never writes one of the three without the others.
    static QString checkWritable(const QString& textPath);

    // Reads the RTF file at path into document. A missing, unreadable, oversized, non-regular
    // or malformed file leaves the document as it was.
    static QString loadText(const QString& path, QTextDocument* document);
    static QString saveText(const QString& path, const QTextDocument& document);

    // "%s.bmp" of the text file's path, at the colour mode's depth.
    static QString pictureFilePath(const QString& textPath)
    {
        return textPath + QStringLiteral(".bmp");
    }
    static QString savePicture(const QString& textPath, const QImage& board, char colourMode);

    // The side file. Reading never fails: what is missing takes the reset values.
    static EditorGeometry loadGeometry(const QString& textPath, int modulesX, int modulesY);
    static QString saveGeometry(const QString& textPath, const EditorGeometry& geometry);
};
