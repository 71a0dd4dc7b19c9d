// The editor's controls, its palette and its layout.

#include "ui/colourswatch.h"
#include "ui/editorsurface.h"
#include "ui/tfrmeditor.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The surface's panel starts under the tool rows and the swatches; the window is 195 pixels
// taller than its panels.
constexpr int PanelTop = 175;
// LayoutEditor adds this to the panels' height to get the window's fixed height.
constexpr int ExtraHeight = 195;

// Text sits beside the icon, so the check mark that lineSpacingAction sets as an icon shows next
// to the button's text.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setGeometry(geometry);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

// Callers that keep no pointer still get a label, because the parent owns it.
QLabel* label(QWidget* parent, const QString& text, QRect geometry)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

// The accessible name gives a spin box without its own caption a name for assistive tools.
QSpinBox* spinBox(QWidget* parent, const char* name, const QString& accessible, int low, int high,
                  QRect geometry)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(accessible);
    box->setRange(low, high);
    box->setGeometry(geometry);
    return box;
}

} // namespace

void TfrmEditor::buildControls()
{
    // First tool row at y = 4; each button is placed absolutely by its rectangle.
    m_btnNew = toolButton(this, "btnNew", QStringLiteral("초기화"), {4, 4, 76, 32});
    m_btnOpen = toolButton(this, "btnOpen", QStringLiteral("열기"), {84, 4, 76, 32});
    m_btnSave = toolButton(this, "btnSave", QStringLiteral("저장"), {164, 4, 76, 32});
    m_btnSpecial = toolButton(this, "btnSpecial", QStringLiteral("특수 문자"), {244, 4, 90, 32});
    m_edtExit = toolButton(this, "edtExit", QStringLiteral("종료"), {338, 4, 76, 32});

    // Module counts: 0 is ignored; more than 64 modules would be four boards wide.
    label(this, QStringLiteral("X 모듈"), {4, 44, 42, 26});
    // The range starts at 0 so the box can show 0, but edtXmdlChange and edtYmdlChange ignore any
    // value of 0 or less.
    m_edtXmdl = spinBox(this, "edtXmdl", QStringLiteral("X 모듈"), 0, EditorGeometry::MaxModules,
                        {46, 44, 54, 26});
    label(this, QStringLiteral("Y 모듈"), {106, 44, 42, 26});
    m_edtYmdl = spinBox(this, "edtYmdl", QStringLiteral("Y 모듈"), 0, EditorGeometry::MaxModules,
                        {148, 44, 54, 26});
    label(this, QStringLiteral("폰트"), {208, 44, 30, 26});
    m_cboFontName = new QComboBox(this);
    m_cboFontName->setObjectName(QStringLiteral("cboFontName"));
    m_cboFontName->setAccessibleName(QStringLiteral("폰트"));
    m_cboFontName->setGeometry(238, 44, 180, 26);
    label(this, QStringLiteral("크기"), {424, 44, 30, 26});
    // Sizes in points up to the rich-edit control's largest.
    m_edtFontSize =
        spinBox(this, "edtFontSize", QStringLiteral("크기"), 1, 1638, {454, 44, 60, 26});
    // Left empty here; updatePosLabel writes the shift coordinates.
    m_lblPos = label(this, QString(), {524, 44, 164, 26});
    m_lblPos->setObjectName(QStringLiteral("lblPos"));

    m_btnBaseLineGap =
        toolButton(this, "btnBaseLineGap", QStringLiteral("기본 줄 간격"), {4, 80, 104, 30});
    m_btnSmallLineGap =
        toolButton(this, "btnSmallLineGap", QStringLiteral("좁은 줄 간격"), {110, 80, 104, 30});
    label(this, QStringLiteral("효과"), {220, 80, 30, 30});
    m_btnBold = toolButton(this, "btnBold", QStringLiteral("가"), {250, 80, 28, 30});
    m_btnItalic = toolButton(this, "btnItalic", QStringLiteral("가"), {280, 80, 28, 30});
    m_btnUnderline = toolButton(this, "btnUnderline", QStringLiteral("가"), {310, 80, 28, 30});
    // Each of the three style buttons shows its own effect in its caption font.
    QFont f = m_btnBold->font();
    f.setBold(true);
    m_btnBold->setFont(f);
    f = m_btnItalic->font();
    f.setItalic(true);
    m_btnItalic->setFont(f);
    f = m_btnUnderline->font();
    f.setUnderline(true);
    m_btnUnderline->setFont(f);
    m_btnBold->setAccessibleName(QStringLiteral("굵게"));
    m_btnItalic->setAccessibleName(QStringLiteral("기울임"));
    m_btnUnderline->setAccessibleName(QStringLiteral("밑줄"));
    label(this, QStringLiteral("정렬"), {344, 80, 30, 30});
    m_btnCenter = toolButton(this, "btnCenter", QStringLiteral("중"), {374, 80, 30, 30});
    m_btnLeft = toolButton(this, "btnLeft", QStringLiteral("좌"), {406, 80, 30, 30});
    m_btnRight = toolButton(this, "btnRight", QStringLiteral("우"), {438, 80, 30, 30});
    m_btnCenter->setAccessibleName(QStringLiteral("가운데 정렬"));
    m_btnLeft->setAccessibleName(QStringLiteral("왼쪽 정렬"));
    m_btnRight->setAccessibleName(QStringLiteral("오른쪽 정렬"));
    // The check state is set in code by the click handlers and by ReflectSelection, so it follows
    // the text at the caret.
    for (QToolButton* b :
         {m_btnBold, m_btnItalic, m_btnUnderline, m_btnCenter, m_btnLeft, m_btnRight})
        b->setCheckable(true);
    label(this, QStringLiteral("X 좌표"), {470, 80, 44, 30});
    m_btnPosXM = toolButton(this, "btnPosXM", QStringLiteral("-1"), {514, 80, 30, 30});
    m_btnPosXP = toolButton(this, "btnPosXP", QStringLiteral("+1"), {546, 80, 30, 30});
    label(this, QStringLiteral("Y 좌표"), {580, 80, 44, 30});
    m_btnPosYM = toolButton(this, "btnPosYM", QStringLiteral("-1"), {624, 80, 30, 30});
    m_btnPosYP = toolButton(this, "btnPosYP", QStringLiteral("+1"), {656, 80, 30, 30});

    // SetupPalette sizes the swatches from this 684-pixel width.
    m_pnlColor = new QFrame(this);
    m_pnlColor->setObjectName(QStringLiteral("pnlColor"));
    m_pnlColor->setFrameShape(QFrame::StyledPanel);
    m_pnlColor->setGeometry(4, 116, 684, 54);
    // Must follow the panel's creation, because every swatch is made as its child.
    buildSwatches();

    m_pnlData = new QFrame(this);
    m_pnlData->setObjectName(QStringLiteral("pnlData"));
    m_pnlData->setFrameShape(QFrame::StyledPanel);
    // The scroll bars are hidden below, but their values still follow the caret, and
    // RenderBoardImage reads them.
    m_edtData = new EditorSurface(m_pnlData);
    m_edtData->setObjectName(QStringLiteral("edtData"));
    m_edtData->setAccessibleName(QStringLiteral("문안"));
    m_edtData->setFrameShape(QFrame::NoFrame);
    m_edtData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edtData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // LayoutEditor fixes the widget to the board width, so lines break at the board's pixel width.
    m_edtData->setLineWrapMode(QTextEdit::WidgetWidth);
    m_edtData->setAcceptRichText(true);
    // A zero margin starts the text at pixel 0 of the capture.
    m_edtData->document()->setDocumentMargin(0);
    // 굴림체 of 13 pixels (10 points), bold, drawn without smoothing as on the board.
    QFont surfaceFont(QStringLiteral("굴림체"));
    surfaceFont.setPointSize(10);
    surfaceFont.setBold(true);
    surfaceFont.setStyleStrategy(QFont::NoAntialias);
    m_edtData->setFont(surfaceFont);
    // Set on the document too, because ReflectSelection resolves the caret's format against the
    // document's default font.
    m_edtData->document()->setDefaultFont(surfaceFont);

    m_grpPreview = new QGroupBox(this);
    m_grpPreview->setObjectName(QStringLiteral("grpPreview"));
    m_imgPreview = new QLabel(m_grpPreview);
    m_imgPreview->setObjectName(QStringLiteral("imgPreview"));
    m_imgPreview->setAccessibleName(QStringLiteral("미리보기"));

    // Hidden; RenderBoardImage still fills it with each capture.
    m_imgCap = new QLabel(this);
    m_imgCap->setObjectName(QStringLiteral("imgCap"));
    m_imgCap->setAccessibleName(QStringLiteral("캡처"));
    m_imgCap->hide();

    connect(m_btnNew, &QToolButton::clicked, this, &TfrmEditor::btnNewClick);
    connect(m_btnOpen, &QToolButton::clicked, this, &TfrmEditor::btnOpenClick);
    connect(m_btnSave, &QToolButton::clicked, this, &TfrmEditor::btnSaveClick);
    connect(m_btnSpecial, &QToolButton::clicked, this, &TfrmEditor::btnSpecialClick);
    connect(m_edtExit, &QToolButton::clicked, this, &TfrmEditor::edtExitClick);
    // valueChanged also fires on setValue from code; ResetEditor relies on this, and btnOpenClick
    // blocks it.
    connect(m_edtXmdl, &QSpinBox::valueChanged, this, &TfrmEditor::edtXmdlChange);
    connect(m_edtYmdl, &QSpinBox::valueChanged, this, &TfrmEditor::edtYmdlChange);
    // activated fires only on a user choice, so setting the index from code never applies a font.
    connect(m_cboFontName, &QComboBox::activated, this, &TfrmEditor::cboFontNameClick);
    connect(m_edtFontSize, &QSpinBox::valueChanged, this, &TfrmEditor::edtFontSizeChange);
    connect(m_btnBold, &QToolButton::clicked, this, &TfrmEditor::btnBoldClick);
    connect(m_btnItalic, &QToolButton::clicked, this, &TfrmEditor::btnItalicClick);
    connect(m_btnUnderline, &QToolButton::clicked, this, &TfrmEditor::btnUnderlineClick);
    connect(m_btnCenter, &QToolButton::clicked, this, &TfrmEditor::btnCenterClick);
    connect(m_btnLeft, &QToolButton::clicked, this, &TfrmEditor::btnLeftClick);
    connect(m_btnRight, &QToolButton::clicked, this, &TfrmEditor::btnRightClick);
    connect(m_btnBaseLineGap, &QToolButton::clicked, this, &TfrmEditor::btnBaseLineGapClick);
    connect(m_btnSmallLineGap, &QToolButton::clicked, this, &TfrmEditor::btnSmallLineGapClick);
    connect(m_btnPosXM, &QToolButton::clicked, this, &TfrmEditor::btnPosXMClick);
    connect(m_btnPosXP, &QToolButton::clicked, this, &TfrmEditor::btnPosXPClick);
    connect(m_btnPosYM, &QToolButton::clicked, this, &TfrmEditor::btnPosYMClick);
    connect(m_btnPosYP, &QToolButton::clicked, this, &TfrmEditor::btnPosYPClick);
    // Every edit, typing included, renders the board picture again.
    connect(m_edtData, &QTextEdit::textChanged, this, &TfrmEditor::edtDataChange);
    // Both caret moves and selection changes bring the controls in line with the text under them.
    connect(m_edtData, &QTextEdit::cursorPositionChanged, this,
            &TfrmEditor::edtDataSelectionChange);
    connect(m_edtData, &QTextEdit::selectionChanged, this, &TfrmEditor::edtDataSelectionChange);
    // The surface scrolls to the caret after the text has changed: the picture follows it.
    connect(m_edtData->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TfrmEditor::RenderBoardImage);
    connect(m_edtData->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &TfrmEditor::RenderBoardImage);
}

void TfrmEditor::buildSwatches()
{
    // 16 swatches; each tag is its index + 1, and pnl1MouseUp subtracts the 1 again.
    for (int index = 0; index < 16; ++index) {
        auto* swatch = new ColourSwatch(index + 1, swatchColour(index), m_pnlColor);
        connect(swatch, &ColourSwatch::released, this, &TfrmEditor::pnl1MouseUp);
        m_swatches.append(swatch);
    }
}

void TfrmEditor::SetupPalette()
{
    // With the 684-pixel panel, full mode gives (684 - 6) / 8 = 84 pixels per swatch.
    const int width = m_pnlColor->width();
    QList<int> shown;
    // Mode 'F' shows all 16 in two rows 25 pixels apart, each swatch 24 high.
    if (ColourMode == 'F') {
        // Two rows of eight, as the window's design puts them.
        const int w = (width - 6) / 8;
        for (int index = 0; index < 16; ++index) {
            m_swatches[index]->setGeometry(2 + (index % 8) * w, 2 + (index / 8) * 25, w, 24);
            m_swatches[index]->show();
        }
    } else {
        // Other modes show one row of chosen swatches. '3' shows 4, each (684 - 6) / 4 = 169 wide;
        // 'B' shows 5, each 135 wide; any other mode shows 8, each 84 wide.
        shown = ColourMode == '3'   ? QList<int>{0, 9, 10, 11}
                : ColourMode == 'B' ? QList<int>{0, 9, 10, 11, 12}
                                    : QList<int>{0, 9, 10, 11, 12, 13, 14, 15};
        // All are hidden first, so swatches from a fuller mode do not stay on screen.
        for (ColourSwatch* swatch : m_swatches)
            swatch->hide();
        const int w = (width - 6) / int(shown.size());
        for (qsizetype k = 0; k < shown.size(); ++k) {
            m_swatches[shown[k]]->setGeometry(2 + int(k) * w, 2, w, 48);
            m_swatches[shown[k]]->show();
        }
    }
    // Each swatch's caption takes the colour of the swatch at the mirrored index, 15 - index.
    for (int index = 0; index < 16; ++index)
        m_swatches[index]->setCaptionColour(swatchColour(15 - index));
}

void TfrmEditor::LayoutEditor()
{
    // The surface is exactly board-width, so the capture matches the board's pixels.
    const int surfaceWidth = m_geometry.boardWidth();
    const int surfaceHeight = m_geometry.surfaceHeight();
    // 20 pixels of panel around the surface, used again for centring below.
    const int panelHeight = surfaceHeight + 20;
    m_edtData->setFixedSize(surfaceWidth, surfaceHeight);
    int clientWidth = 0, clientHeight = 0, panelWidth = 0;
    // An upright board has more module rows than columns.
    if (m_geometry.moduleHeight > m_geometry.moduleWidth) {
        // An upright board: surface and preview side by side.
        panelWidth = surfaceWidth + 20;
        m_pnlData->setGeometry(0, PanelTop, panelWidth, panelHeight);
        m_grpPreview->setGeometry(panelWidth, PanelTop, panelWidth, panelHeight);
        clientWidth = 2 * panelWidth;
        clientHeight = panelHeight + ExtraHeight;
    } else {
        // A wide board uses the width set by btnOpenClick or edtXmdlChange, never less than 692.
        panelWidth = m_panelWidth;
        // The preview is 40 pixels taller than the board, leaving room for the group's title.
        const int previewHeight = m_geometry.boardHeight() + 40;
        m_pnlData->setGeometry(0, PanelTop, panelWidth, panelHeight);
        m_grpPreview->setGeometry(0, PanelTop + panelHeight, panelWidth, previewHeight);
        clientWidth = panelWidth;
        // For example, a 48-pixel surface gives a 68 panel. A 48-pixel board gives an 88 preview,
        // so the window is 68 + 88 + 195 = 351 high.
        clientHeight = panelHeight + previewHeight + ExtraHeight;
    }
    // Centres the surface in its panel, 10 pixels in on each side.
    m_edtData->move((panelWidth - surfaceWidth) / 2, (panelHeight - surfaceHeight) / 2);
    // The tool rows stay whole however narrow the board.
    setFixedSize(std::max(clientWidth, 692), clientHeight);
    // Sized to the board here; RenderBoardImage sizes it again to the rendered m_board and centres
    // it the same way.
    m_imgPreview->setFixedSize(m_geometry.boardWidth(), m_geometry.boardHeight());
    m_imgPreview->move((m_grpPreview->width() - m_imgPreview->width()) / 2,
                       (m_grpPreview->height() - m_imgPreview->height()) / 2 + 5);
}
