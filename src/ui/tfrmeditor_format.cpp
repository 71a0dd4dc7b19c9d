// The editor's character and paragraph formats: font, size, style, alignment and colours, and
// how the controls show the format at the caret.

#include "editor/boardrenderer.h"
#include "protocol/picturefile.h"
#include "ui/colourswatch.h"
#include "ui/tfrmeditor.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

QColor TfrmEditor::swatchColour(int index)
{
    return QColor(PictureFile::boardPalette().value(index, qRgb(255, 255, 0)));
}

int TfrmEditor::ColourToSwatch(QColor colour)
{
    const qsizetype at = PictureFile::boardPalette().indexOf(colour.rgb() | 0xFF000000);
    return at < 0 ? 11 : int(at);
}

void TfrmEditor::mergeFormat(const QTextCharFormat& format)
{
    m_edtData->mergeCurrentCharFormat(format);
    // At an empty paragraph the caret takes the format of the paragraph's mark whenever it
    // moves (Ctrl+A, a click) or the text is deleted: the format chosen there is kept in the
    // mark too, so that the text typed next is in it and not in the automatic black.
    QTextCursor cursor = m_edtData->textCursor();
    if (!cursor.hasSelection() && cursor.block().length() == 1)
        cursor.mergeBlockCharFormat(format);
}

void TfrmEditor::cboFontNameClick(int index)
{
    if (index < 0)
        return;
    QTextCharFormat format;
    format.setFontFamilies(QStringList{m_cboFontName->itemText(index)});
    mergeFormat(format);
    RenderBoardImage();
}

void TfrmEditor::edtFontSizeChange(int value)
{
    if (value <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(value);
    mergeFormat(format);
    RenderBoardImage();
}

void TfrmEditor::btnBoldClick()
{
    m_bold = !m_bold;
    m_btnBold->setChecked(m_bold);
    ApplyStyle();
    RenderBoardImage();
}

void TfrmEditor::btnItalicClick()
{
    m_italic = !m_italic;
    m_btnItalic->setChecked(m_italic);
    ApplyStyle();
    RenderBoardImage();
}

void TfrmEditor::btnUnderlineClick()
{
    m_underline = !m_underline;
    m_btnUnderline->setChecked(m_underline);
    ApplyStyle();
    RenderBoardImage();
}

void TfrmEditor::alignmentClick(bool* pressed)
{
    const bool now = !*pressed;
    m_centre = m_left = m_right = false;
    *pressed = now;
    m_btnCenter->setChecked(m_centre);
    m_btnLeft->setChecked(m_left);
    m_btnRight->setChecked(m_right);
    ApplyAlignment();
    RenderBoardImage();
}

void TfrmEditor::btnCenterClick()
{
    alignmentClick(&m_centre);
}

void TfrmEditor::btnLeftClick()
{
    alignmentClick(&m_left);
}

void TfrmEditor::btnRightClick()
{
    alignmentClick(&m_right);
}

void TfrmEditor::pnl1MouseUp(int tag, Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        m_backIndex = tag - 1;
    else
        m_foreIndex = tag - 1;
    ApplyColours();
    RenderBoardImage();
}

void TfrmEditor::ApplyColours()
{
    QTextCharFormat format;
    format.setForeground(swatchColour(m_foreIndex));
    mergeFormat(format);
    QPalette p = m_edtData->palette();
    p.setColor(QPalette::Base, swatchColour(m_backIndex));
    p.setColor(QPalette::Text, BoardRenderer::automaticTextColour());
    m_edtData->setPalette(p);
    updateSwatchCaptions();
}

void TfrmEditor::ApplyStyle()
{
    QTextCharFormat format;
    format.setFontWeight(m_bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(m_italic);
    format.setFontUnderline(m_underline);
    mergeFormat(format);
}

void TfrmEditor::ApplyAlignment()
{
    if (m_centre)
        m_edtData->setAlignment(Qt::AlignHCenter);
    else if (m_right && !m_left)
        m_edtData->setAlignment(Qt::AlignRight);
    else
        m_edtData->setAlignment(Qt::AlignLeft);
}

void TfrmEditor::ReflectSelection()
{
    const Qt::Alignment alignment = m_edtData->alignment();
    m_btnRight->setChecked(alignment.testFlag(Qt::AlignRight));
    m_btnCenter->setChecked(alignment.testFlag(Qt::AlignHCenter));
    m_btnLeft->setChecked(!(alignment & (Qt::AlignRight | Qt::AlignHCenter)));

    const QTextCharFormat format = m_edtData->currentCharFormat();
    const QFont font = format.font().resolve(m_edtData->document()->defaultFont());
    m_btnBold->setChecked(font.bold());
    m_btnItalic->setChecked(font.italic());
    m_btnUnderline->setChecked(font.underline());
    {
        // Showing the selection's font and size changes nothing in the text, so that selecting
        // text of mixed sizes does not make it all one size.
        const QSignalBlocker quietFont(m_cboFontName), quietSize(m_edtFontSize);
        const int at = m_cboFontName->findText(font.family());
        if (at >= 0)
            m_cboFontName->setCurrentIndex(at);
        if (font.pointSizeF() > 0)
            m_edtFontSize->setValue(qRound(font.pointSizeF()));
    }
    // Text without a colour of its own is drawn in the automatic colour: its swatch is marked.
    m_foreIndex = ColourToSwatch(format.foreground().style() == Qt::NoBrush
                                     ? BoardRenderer::automaticTextColour()
                                     : format.foreground().color());
    updateSwatchCaptions();
}

void TfrmEditor::updateSwatchCaptions()
{
    for (int index = 0; index < m_swatches.size(); ++index) {
        const bool fore = index == m_foreIndex, back = index == m_backIndex;
        m_swatches[index]->setText(fore && back ? QStringLiteral("FB")
                                   : fore       ? QStringLiteral("FG")
                                   : back       ? QStringLiteral("BG")
                                                : QString());
    }
}
