#pragma once

#include <QTextEdit>

// The editing surface of the text editor. Text pasted or dropped from elsewhere comes as plain
// text in the format at the caret: a web page's or a word processor's colours (black on white)
// would hide it on the black surface, and the board shows only its own colours. Text copied on
// the surface keeps its formats.
class EditorSurface : public QTextEdit
{
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
};
