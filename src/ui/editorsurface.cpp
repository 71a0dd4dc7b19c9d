#include "ui/editorsurface.h"

#include <QMimeData>
#include <QTextDocumentFragment>

namespace {

// Marks what was copied on an editing surface.
const QString SurfaceFormat = QStringLiteral("application/x-sorvak-editor-text");

} // namespace

QMimeData* EditorSurface::createMimeDataFromSelection() const
{
    // Qt's own copy lists a fixed set of formats; this one carries the mark as well.
    const QTextDocumentFragment fragment(textCursor());
    auto* data = new QMimeData;
    data->setHtml(fragment.toHtml());
    data->setText(fragment.toPlainText());
    data->setData(SurfaceFormat, QByteArray("1"));
    return data;
}

void EditorSurface::insertFromMimeData(const QMimeData* source)
{
    if (source->hasFormat(SurfaceFormat)) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData plain;
    plain.setText(source->text());
    QTextEdit::insertFromMimeData(&plain);
}
