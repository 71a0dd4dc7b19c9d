/*
 * Drives the text editor window through its controls and checks what it shows and writes. Each
 * test gets a fresh editor over a temporary folder and a ScriptedDialogs object: file names queued
 * in its fileNames answer the file dialogs in order, and every dialog is recorded in calls. The
 * editor is given a 16 × 3 module board before it is shown, so the surface starts at 256 × 48
 * pixels (16 pixels per module). Most checks compare the surface, the preview label, boardImage()
 * and the saved picture against each other or against BoardRenderer's output.
 */
#include "editor/boardrenderer.h"
#include "editor/koreanfonts.h"
#include "protocol/picturefile.h"
#include "scripteddialogs.h"
#include "ui/colourswatch.h"
#include "ui/tfrmeditor.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Looks a control up by object name; a missing name stops the whole run through qFatal, so callers
// never get a null pointer back.
template <typename T> T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The colours of an image's pixels, each once.
QSet<QRgb> coloursOf(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) | 0xFF000000);
    return colours;
}

// Types text as key presses; characters without a key of their own (Hangul) come as key
// events that carry the text, as from an input method's commit.
void type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // ASCII characters go through keyClick as real key presses; anything from 0x80 up, such as
        // "가", is sent as a key event with Key_unknown that carries the character as text.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString iniText(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty string, so a comparison against it fails instead of
    // stopping the run; the bytes are taken as Latin-1.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

class TstTfrmEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { KoreanFonts::installSubstitutions(); }
    void init();
    void cleanup();
    void newTextFromTheLibrary();
    void saveWritesThreeFilesAndOpenRestores();
    void narrowSpacingGrowsTheSurface();
    void uprightBoardPutsPreviewBeside();
    void swatchClicks();
    void styleAndAlignment();
    void selectionIsReflected();
    void previewIsTheBoardPicture();
    void captureEqualsTheSurface();
    void moduleCountZeroIsIgnored();
    void textLongerThanTheBoardIsSavedWithAWarning();
    void failedOpenAndSave();
    void deletingEverythingKeepsTheSurfaceFormat_data();
    void deletingEverythingKeepsTheSurfaceFormat();
    void escapeDoesNotClose();
    void pictureIsTheScrolledSurface_data();
    void pictureIsTheScrolledSurface();
    void automaticColourIsShownAndMarked();
    void pasteFromElsewhereTakesTheSurfaceFormat();

private:
    // The three members are created in init and deleted in cleanup for each test, so no state
    // passes between tests.
    QTemporaryDir* m_dir = nullptr;
    ScriptedDialogs* m_dialogs = nullptr;
    TfrmEditor* m_editor = nullptr;
    // Looks the surface up by name on every call.
    QTextEdit* surface() { return child<QTextEdit>(*m_editor, "edtData"); }
    void click(const char* name) { child<QToolButton>(*m_editor, name)->click(); }
    // The surface as drawn on the screen, without the text cursor.
    QImage shownSurface()
    {
        // The zero cursor width stays set on the surface after the call, so the caret never shows
        // in this or any later grab.
        surface()->setCursorWidth(0);
        // The grab is converted to RGB32 so it can be compared with boardImage() and BoardRenderer
        // output as pixel values.
        return surface()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

void TstTfrmEditor::init()
{
    m_dir = new QTemporaryDir;
    m_dialogs = new ScriptedDialogs;
    // The editor keeps references to the dialogs and the folder path, which is why cleanup deletes
    // it first.
    m_editor = new TfrmEditor(m_dir->path(), *m_dialogs);
    // What the schedule tab sets before showing it.
    m_editor->DefaultModulesX = 16;
    m_editor->DefaultModulesY = 3;
    m_editor->ImageFolder = m_dir->path();
    m_editor->ColourMode = '3';
    // Module counts, folder and colour mode are all set before SetupPalette and show, so the first
    // showing already has the 16 × 3 surface and the palette for mode '3'.
    m_editor->SetupPalette();
    m_editor->show();
    // Waiting for exposure makes sizes, visibility and viewport grabs reflect the window as drawn.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
}

void TstTfrmEditor::cleanup()
{
    // Deleting in reverse order of creation: the editor before the dialogs and folder it was
    // given.
    delete m_editor;
    delete m_dialogs;
    delete m_dir;
}

void TstTfrmEditor::newTextFromTheLibrary()
{
    // 16 modules × 16 pixels = 256 wide, 3 × 16 = 48 high.
    QCOMPARE(surface()->size(), QSize(256, 48));
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("텍스트 편집기 [ noname.rtf ][Ver 1.0]"));
    QCOMPARE(child<QGroupBox>(*m_editor, "grpPreview")->title(),
             QStringLiteral("미리보기 (16모듈 x 3모듈)(256 x 48 픽셀)"));
    QCOMPARE(child<QLabel>(*m_editor, "lblPos")->text(), QStringLiteral("좌표 [0, 0]"));
    QStringList visible;
    // Only swatches 1, 10, 11 and 12 are expected visible: background mark on 1, foreground mark
    // on 11.
    for (int tag = 1; tag <= 16; ++tag) {
        auto* swatch = child<ColourSwatch>(*m_editor, qPrintable(QStringLiteral("pnl%1").arg(tag)));
        if (swatch->isVisible())
            visible << QStringLiteral("%1:%2").arg(QString::number(tag), swatch->text());
    }
    QCOMPARE(visible, (QStringList{"1:BG", "10:", "11:FG", "12:"}));
    QCOMPARE(child<QComboBox>(*m_editor, "cboFontName")->currentText(), QStringLiteral("굴림체"));
    QCOMPARE(child<QSpinBox>(*m_editor, "edtFontSize")->value(), 10);
    QVERIFY(child<QToolButton>(*m_editor, "btnBold")->isChecked());
    QVERIFY(child<QToolButton>(*m_editor, "btnLeft")->isChecked());
    QVERIFY(!child<QToolButton>(*m_editor, "btnBaseLineGap")->icon().isNull());
    // The icon marks the line spacing in use, so only the base spacing button has one at the
    // start.
    QVERIFY(child<QToolButton>(*m_editor, "btnSmallLineGap")->icon().isNull());
    // A second showing starts the same way, bold included.
    surface()->insertPlainText(QStringLiteral("old"));
    // Hiding and showing again must empty the surface and turn bold back on.
    m_editor->hide();
    m_editor->show();
    QCOMPARE(surface()->toPlainText(), QString());
    QVERIFY(child<QToolButton>(*m_editor, "btnBold")->isChecked());
}

void TstTfrmEditor::saveWritesThreeFilesAndOpenRestores()
{
    surface()->insertPlainText(QStringLiteral("안전제일"));
    // Three presses right and two up give the shift [3, -2] that the INI file and the reopened
    // geometry must carry.
    for (int i = 0; i < 3; ++i)
        click("btnPosXP");
    click("btnPosYM");
    click("btnPosYM");
    QCOMPARE(child<QLabel>(*m_editor, "lblPos")->text(), QStringLiteral("좌표 [3, -2]"));
    click("btnSmallLineGap");

    const QString base = m_dir->filePath(QStringLiteral("hello"));
    // The name has no extension; the save adds ".rtf" and names the picture and INI files after
    // the full ".rtf" name.
    m_dialogs->fileNames << base;
    click("btnSave");
    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("텍스트 편집기 [ hello.rtf ][Ver 1.0]"));
    QVERIFY(QFileInfo::exists(base + QStringLiteral(".rtf")));
    const PictureFile::Loaded picture = PictureFile::load(base + QStringLiteral(".rtf.bmp"));
    QVERIFY(picture.ok());
    QCOMPARE(picture.image.size(), QSize(256, 48));
    // The saved picture is 4 bits per pixel yet must equal boardImage() pixel for pixel.
    QCOMPARE(picture.bitsPerPixel, 4);
    QCOMPARE(picture.image, m_editor->boardImage());
    // The INI holds the module counts twice, the dot shift, and Value=2 for the narrow line
    // spacing chosen above, with CRLF line ends.
    QCOMPARE(iniText(base + QStringLiteral(".rtf.ini")),
             QStringLiteral("[Module]\r\nWidth=16\r\nHeight=3\r\n[Real Module]\r\nWidth=16\r\n"
                            "Height=3\r\n[Shift Dot]\r\nX=3\r\nY=-2\r\n[Option]\r\nValue=2\r\n"));

    QVERIFY(m_dialogs->calls.last().kind == QStringLiteral("save")); // no warning: it fits

    click("btnNew");
    QCOMPARE(surface()->toPlainText(), QString());
    // New resets line spacing to 1, so the geometry check after opening shows that the spacing
    // came back from the file.
    QCOMPARE(m_editor->geometry().lineSpacing, 1);
    m_dialogs->fileNames << base + QStringLiteral(".rtf");
    click("btnOpen");
    QCOMPARE(surface()->toPlainText(), QStringLiteral("안전제일"));
    // The last field is the line spacing, 2 from the narrow button; the surface grows to 72 with
    // it, as in the narrow-spacing test.
    QCOMPARE(m_editor->geometry(), (EditorGeometry{16, 3, 16, 3, 3, -2, 2}));
    QCOMPARE(child<QLabel>(*m_editor, "lblPos")->text(), QStringLiteral("좌표 [3, -2]"));
    QCOMPARE(surface()->height(), 72);
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("텍스트 편집기 [ hello.rtf ][Ver 1.0]"));
    QCOMPARE(m_editor->boardImage(), picture.image);
}

void TstTfrmEditor::narrowSpacingGrowsTheSurface()
{
    click("btnSmallLineGap");
    // Narrow spacing makes the surface 1.5 times as tall (48 → 72) while the preview and board
    // picture stay at the board's 256 × 48.
    QCOMPARE(surface()->height(), 72);
    QCOMPARE(child<QLabel>(*m_editor, "imgPreview")->size(), QSize(256, 48));
    QCOMPARE(m_editor->boardImage().size(), QSize(256, 48));
    QVERIFY(child<QToolButton>(*m_editor, "btnBaseLineGap")->icon().isNull());
    QVERIFY(!child<QToolButton>(*m_editor, "btnSmallLineGap")->icon().isNull());
    click("btnBaseLineGap");
    QCOMPARE(surface()->height(), 48);
}

void TstTfrmEditor::uprightBoardPutsPreviewBeside()
{
    auto* panel = child<QFrame>(*m_editor, "pnlData");
    auto* preview = child<QGroupBox>(*m_editor, "grpPreview");
    // With a wide board the preview sits below the data panel.
    QVERIFY(preview->y() > panel->y()); // stacked for 16 × 3
    child<QSpinBox>(*m_editor, "edtXmdl")->setValue(2);
    child<QSpinBox>(*m_editor, "edtYmdl")->setValue(4);
    // 2 × 4 modules at 16 pixels give a 32 × 64 surface, taller than wide, and the preview moves
    // to the right of the panel at the same height.
    QCOMPARE(surface()->size(), QSize(32, 64));
    QCOMPARE(preview->y(), panel->y());
    QCOMPARE(preview->x(), panel->x() + panel->width());
    QCOMPARE(preview->title(), QStringLiteral("미리보기 (2모듈 x 4모듈)(32 x 64 픽셀)"));
    QCOMPARE(m_editor->boardImage().size(), QSize(32, 64));
}

void TstTfrmEditor::swatchClicks()
{
    auto* red = child<ColourSwatch>(*m_editor, "pnl10");
    // A right click sets the background; swatch tags count from 1 and indexes from 0, so pnl10 is
    // index 9.
    QTest::mouseClick(red, Qt::RightButton);
    QCOMPARE(m_editor->backIndex(), 9);
    QCOMPARE(red->text(), QStringLiteral("BG"));
    QCOMPARE(surface()->palette().color(QPalette::Base), QColor(255, 0, 0));
    QCOMPARE(m_editor->boardImage().pixel(0, 0), qRgb(255, 0, 0));
    // A left click on the background swatch makes it the foreground too, marked "FB", and clears
    // the marks on pnl11 and pnl1.
    QTest::mouseClick(red, Qt::LeftButton);
    QCOMPARE(red->text(), QStringLiteral("FB"));
    QCOMPARE(child<ColourSwatch>(*m_editor, "pnl11")->text(), QString());
    QCOMPARE(child<ColourSwatch>(*m_editor, "pnl1")->text(), QString());
}

void TstTfrmEditor::styleAndAlignment()
{
    // Bold starts checked, so this click turns it off.
    click("btnBold"); // off
    click("btnItalic");
    click("btnUnderline");
    click("btnCenter");
    surface()->insertPlainText(QStringLiteral("가"));
    // The format is read from the first fragment of the first block, the character just typed.
    const QTextCharFormat format = surface()->document()->begin().begin().fragment().charFormat();
    QCOMPARE(format.fontWeight(), int(QFont::Normal));
    QVERIFY(format.fontItalic());
    QVERIFY(format.fontUnderline());
    QCOMPARE(surface()->document()->begin().blockFormat().alignment(), Qt::AlignHCenter);
    QVERIFY(!child<QToolButton>(*m_editor, "btnLeft")->isChecked());
    // Clicking the checked centre button leaves none of the three checked, which the editor treats
    // as left alignment.
    click("btnCenter"); // all three up: left-aligned
    QCOMPARE(surface()->alignment(), Qt::AlignLeft);
    click("btnRight");
    QCOMPARE(surface()->alignment(), Qt::AlignRight);
}

void TstTfrmEditor::selectionIsReflected()
{
    // pnl10 is the red swatch, index 9; pnl11 is lime, index 10.
    QTest::mouseClick(child<ColourSwatch>(*m_editor, "pnl10"), Qt::LeftButton); // red
    child<QSpinBox>(*m_editor, "edtFontSize")->setValue(20);
    surface()->insertPlainText(QStringLiteral("빨강"));
    QTest::mouseClick(child<ColourSwatch>(*m_editor, "pnl11"), Qt::LeftButton); // lime
    child<QSpinBox>(*m_editor, "edtFontSize")->setValue(12);
    surface()->insertPlainText(QStringLiteral("초록"));
    QTextCursor cursor = surface()->textCursor();
    // Position 1 lies inside the red 20-point run, so the controls must show index 9 and size 20.
    cursor.setPosition(1);
    surface()->setTextCursor(cursor);
    QCOMPARE(m_editor->foreIndex(), 9);
    QCOMPARE(child<ColourSwatch>(*m_editor, "pnl10")->text(), QStringLiteral("FG"));
    QCOMPARE(child<QSpinBox>(*m_editor, "edtFontSize")->value(), 20);
    // Selecting both runs shows a size and changes neither.
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    surface()->setTextCursor(cursor);
    const QTextBlock block = surface()->document()->begin();
    QCOMPARE(block.begin().fragment().charFormat().fontPointSize(), 20.0);
    QCOMPARE((++block.begin()).fragment().charFormat().fontPointSize(), 12.0);
}

void TstTfrmEditor::previewIsTheBoardPicture()
{
    surface()->insertPlainText(QStringLiteral("무재해 365일"));
    // The expected picture is rendered straight from the document with the editor's geometry, a
    // black background and the editor's colour mode '3'.
    const QImage expected =
        BoardRenderer::render(*surface()->document(), m_editor->geometry(), Qt::black, '3');
    QCOMPARE(m_editor->boardImage(), expected);
    QCOMPARE(child<QLabel>(*m_editor, "imgPreview")
                 ->pixmap()
                 .toImage()
                 .convertToFormat(QImage::Format_RGB32),
             expected);
    // One step right moves the picture one pixel: column 0 becomes black and columns 1 to 255
    // equal the first 255 columns of the unshifted picture.
    click("btnPosXP");
    QCOMPARE(m_editor->boardImage().pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(m_editor->boardImage().copy(1, 0, 255, 48), expected.copy(0, 0, 255, 48));
}

void TstTfrmEditor::captureEqualsTheSurface()
{
    click("btnCenter");
    surface()->insertPlainText(QStringLiteral("안전 제일"));
    QTest::mouseClick(child<ColourSwatch>(*m_editor, "pnl10"), Qt::LeftButton);
    click("btnUnderline");
    surface()->insertPlainText(QStringLiteral("\n무재해"));
    surface()->setCursorWidth(0); // the capture has no text cursor
    const QImage shown =
        surface()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage captured =
        BoardRenderer::capture(*surface()->document(), QSize(256, 48), Qt::black, 'F');
    // Setting this variable saves both images as PNG for inspection when the comparison fails.
    if (qEnvironmentVariableIsSet("SORVAK_DEBUG_CAPTURE")) {
        shown.save(QStringLiteral("/tmp/shown.png"));
        captured.save(QStringLiteral("/tmp/captured.png"));
    }
    QCOMPARE(shown, captured);
}

void TstTfrmEditor::moduleCountZeroIsIgnored()
{
    // A count of 0 is ignored and the width stays 16 modules, 256 pixels.
    child<QSpinBox>(*m_editor, "edtXmdl")->setValue(0);
    QCOMPARE(m_editor->geometry().moduleWidth, 16);
    QCOMPARE(surface()->width(), 256);
    child<QSpinBox>(*m_editor, "edtXmdl")->setValue(50);
    // 50 modules × 16 = 800 pixels; the data panel is 20 pixels wider than the surface.
    QCOMPARE(surface()->width(), 800);
    QCOMPARE(child<QFrame>(*m_editor, "pnlData")->width(), 820);
}

void TstTfrmEditor::textLongerThanTheBoardIsSavedWithAWarning()
{
    // Five lines are taller than the three module rows, so the save warns yet still writes the
    // files.
    surface()->insertPlainText(QStringLiteral("하나\n둘\n셋\n넷\n다섯"));
    m_dialogs->fileNames << m_dir->filePath(QStringLiteral("long.rtf"));
    click("btnSave");
    QCOMPARE(m_dialogs->calls.last().kind, QStringLiteral("message"));
    QCOMPARE(m_dialogs->calls.last().icon, Dialogs::Icon::Warning);
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("long.rtf.ini"))));
}

void TstTfrmEditor::failedOpenAndSave()
{
    surface()->insertPlainText(QStringLiteral("그대로"));
    // Cancelled dialogs change nothing.
    click("btnOpen");
    click("btnSave");
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());

    QFile notRtf(m_dir->filePath(QStringLiteral("plain.rtf")));
    QVERIFY(notRtf.open(QIODevice::WriteOnly));
    notRtf.write("not rich text");
    notRtf.close();
    m_dialogs->fileNames << notRtf.fileName();
    click("btnOpen");
    QCOMPARE(m_dialogs->calls.last().kind, QStringLiteral("message"));
    // The error message starts with the file name and ": ", and neither the text nor the current
    // file name change.
    QVERIFY(m_dialogs->calls.last().text.startsWith(QStringLiteral("plain.rtf: ")));
    QCOMPARE(surface()->toPlainText(), QStringLiteral("그대로"));
    QCOMPARE(m_editor->currentTextFile(), QStringLiteral("noname.rtf"));

    // A read-only picture beside the target: nothing of the three is written.
    const QString target = m_dir->filePath(QStringLiteral("locked.rtf"));
    QFile picture(target + QStringLiteral(".bmp"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("old");
    picture.close();
    // The picture beside the target is made read-only for its owner, so the save must stop before
    // writing any of the three files.
    QVERIFY(picture.setPermissions(QFile::ReadOwner));
    m_dialogs->fileNames << target;
    click("btnSave");
    QVERIFY(m_dialogs->calls.last().text.contains(QStringLiteral("읽기 전용")));
    // Neither the .rtf is created nor the old picture's bytes changed, and the editor keeps its
    // unnamed file.
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.readAll(), QByteArray("old"));
    QCOMPARE(m_editor->currentTextFile(), QStringLiteral("noname.rtf"));
}

void TstTfrmEditor::deletingEverythingKeepsTheSurfaceFormat_data()
{
    QTest::addColumn<QString>("typedBefore");
    QTest::addColumn<bool>("reset");
    // swatchTag picks pnlN to click before typing, so the expected foreground index is N - 1, else
    // the default 10 (lime).
    QTest::addColumn<int>("swatchTag"); // clicked on the empty surface first; 0 none
    QTest::addColumn<QColor>("colour");
    const QColor lime(0, 255, 0), red(255, 0, 0);
    QTest::newRow("new surface") << QString() << false << 0 << lime;
    QTest::newRow("after typing") << QStringLiteral("안전 first") << false << 0 << lime;
    // The reset row types text and then presses New before erasing.
    QTest::newRow("after reset") << QStringLiteral("old") << true << 0 << lime;
    QTest::newRow("red chosen first") << QString() << false << 10 << red;
}

// Ctrl+A and Backspace (or Delete) on the surface; what is typed next keeps the surface's
// format and shows on the surface and on the board picture.
void TstTfrmEditor::deletingEverythingKeepsTheSurfaceFormat()
{
    QFETCH(QString, typedBefore);
    QFETCH(bool, reset);
    QFETCH(int, swatchTag);
    QFETCH(QColor, colour);
    if (swatchTag > 0)
        QTest::mouseClick(
            child<ColourSwatch>(*m_editor, qPrintable(QStringLiteral("pnl%1").arg(swatchTag))),
            Qt::LeftButton);
    type(surface(), typedBefore);
    if (reset)
        click("btnNew");
    // Both Backspace and Delete are tried on a select-all; the second round runs on an already
    // empty surface.
    for (const Qt::Key erase : {Qt::Key_Backspace, Qt::Key_Delete}) {
        QTest::keyClick(surface(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(surface(), erase);
    }
    QCOMPARE(surface()->toPlainText(), QString());
    type(surface(), QStringLiteral("가A"));

    QCOMPARE(surface()->toPlainText(), QStringLiteral("가A"));
    const QTextFragment typed = surface()->document()->begin().begin().fragment();
    QCOMPARE(typed.text(), QStringLiteral("가A"));
    const QTextCharFormat format = typed.charFormat();
    QCOMPARE(format.foreground().color(), colour);
    // The fragment format may leave font fields unset, so it is resolved against the document's
    // default font before checking bold, 10 points and the font family.
    const QFont font = format.font().resolve(surface()->document()->defaultFont());
    QVERIFY(font.bold());
    QCOMPARE(font.pointSize(), 10);
    QCOMPARE(font.family(), QStringLiteral("굴림체"));
    QCOMPARE(m_editor->foreIndex(), swatchTag > 0 ? swatchTag - 1 : 10);
    // Only black and the text colour may appear, and the drawn surface must equal the board
    // picture pixel for pixel.
    QCOMPARE(coloursOf(m_editor->boardImage()), (QSet<QRgb>{qRgb(0, 0, 0), colour.rgb()}));
    QCOMPARE(shownSurface(), m_editor->boardImage());
}

void TstTfrmEditor::escapeDoesNotClose()
{
    type(surface(), QStringLiteral("저장 안 함"));
    // Escape is sent to the surface, to a spin box and to the window; none of them may close the
    // editor or drop the text.
    QTest::keyClick(surface(), Qt::Key_Escape);
    QTest::keyClick(child<QSpinBox>(*m_editor, "edtFontSize"), Qt::Key_Escape);
    QTest::keyClick(m_editor, Qt::Key_Escape);
    QVERIFY(m_editor->isVisible());
    QCOMPARE(surface()->toPlainText(), QStringLiteral("저장 안 함"));
    // Only the exit button hides the editor.
    click("edtExit");
    QVERIFY(!m_editor->isVisible());
}

void TstTfrmEditor::pictureIsTheScrolledSurface_data()
{
    QTest::addColumn<bool>("narrow");
    QTest::newRow("base spacing") << false;
    QTest::newRow("narrow spacing") << true;
}

// A text one line taller than the surface: the surface scrolls to the caret on the last line,
// and the preview and the saved picture show what the surface shows.
void TstTfrmEditor::pictureIsTheScrolledSurface()
{
    QFETCH(bool, narrow);
    if (narrow)
        click("btnSmallLineGap");
    const QStringList lines{QStringLiteral("하나 ONE"),  QStringLiteral("둘 TWO"),
                            QStringLiteral("셋 THREE"),  QStringLiteral("넷 FOUR"),
                            QStringLiteral("다섯 FIVE"), QStringLiteral("여섯 SIX")};
    // Lines until the text outgrows the surface by one.
    for (const QString& line : lines) {
        // Return is pressed only between lines, and the loop stops at the first line that gives
        // the scroll bar a range.
        if (!surface()->toPlainText().isEmpty())
            QTest::keyClick(surface(), Qt::Key_Return);
        type(surface(), line);
        if (surface()->verticalScrollBar()->maximum() > 0)
            break;
    }
    QVERIFY(surface()->verticalScrollBar()->value() > 0);
    // The surface scrolls, but by no more than a third of its height: 16 pixels at base spacing,
    // 24 at narrow.
    QVERIFY(surface()->verticalScrollBar()->value() <= surface()->height() / 3);
    const QImage shown = shownSurface();
    // The board picture is the grab of the scrolled surface turned into a board image, not the top
    // of the text.
    QCOMPARE(BoardRenderer::boardImage(shown, m_editor->geometry(), Qt::black),
             m_editor->boardImage());

    m_dialogs->fileNames << m_dir->filePath(QStringLiteral("tall.rtf"));
    click("btnSave");
    const PictureFile::Loaded saved =
        PictureFile::load(m_dir->filePath(QStringLiteral("tall.rtf.bmp")));
    QVERIFY(saved.ok());
    // The saved picture must show the same scrolled view.
    QCOMPARE(saved.image, BoardRenderer::boardImage(shown, m_editor->geometry(), Qt::black));
}

// A black-on-white text from elsewhere has no colour of its own: it is drawn in the automatic
// colour, yellow, which the surface and the board show and the swatches mark.
void TstTfrmEditor::automaticColourIsShownAndMarked()
{
    const QString path = m_dir->filePath(QStringLiteral("wordpad.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl{\\f0\\fnil\\fcharset129 "
               "\\'b1\\'bc\\'b8\\'b2\\'c3\\'bc;}}\\viewkind4\\uc1\\pard\\f0\\fs20\\b "
               "\\'be\\'c8\\'c0\\'fc AUTO\\par}");
    file.close();
    m_dialogs->fileNames << path;
    click("btnOpen");
    // Opening the file gives "안전 AUTO" as plain text.
    QCOMPARE(surface()->toPlainText(), QStringLiteral("안전 AUTO"));
    QTextCursor cursor = surface()->textCursor();
    cursor.setPosition(1);
    surface()->setTextCursor(cursor);
    // Index 11 is pnl12, the automatic colour; it gets the FG mark while pnl1 keeps BG.
    QCOMPARE(m_editor->foreIndex(), 11);
    QCOMPARE(child<ColourSwatch>(*m_editor, "pnl12")->text(), QStringLiteral("FG"));
    QCOMPARE(child<ColourSwatch>(*m_editor, "pnl1")->text(), QStringLiteral("BG"));
    // The board shows only black and yellow, so the text is drawn in yellow rather than black.
    QCOMPARE(coloursOf(m_editor->boardImage()), (QSet<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 0)}));
    QCOMPARE(shownSurface(), m_editor->boardImage());
}

// Black text from a web page or a word processor would vanish on the black surface: pasted, it
// takes the caret's format. What was copied on the surface keeps its formats.
void TstTfrmEditor::pasteFromElsewhereTakesTheSurfaceFormat()
{
    auto* web = new QMimeData;
    web->setHtml(QStringLiteral("<span style=\"color:#000000; font-size:30pt\">검정</span>"));
    web->setText(QStringLiteral("검정"));
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(web);
    QTest::keyClick(surface(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(surface()->toPlainText(), QStringLiteral("검정"));
    QTextCharFormat pasted = surface()->document()->begin().begin().fragment().charFormat();
    // The black 30-point HTML comes in lime at 10 points, the caret's format on the new surface.
    QCOMPARE(pasted.foreground().color(), QColor(0, 255, 0));
    QCOMPARE(pasted.font().resolve(surface()->document()->defaultFont()).pointSize(), 10);

    QTest::keyClick(surface(), Qt::Key_A, Qt::ControlModifier);
    // With everything selected, the red swatch recolours the text before it is copied.
    QTest::mouseClick(child<ColourSwatch>(*m_editor, "pnl10"), Qt::LeftButton); // red
    QTest::keyClick(surface(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(surface(), Qt::Key_End, Qt::ControlModifier);
    // Lime is chosen at the end, yet text copied from the surface must keep its red when pasted.
    QTest::mouseClick(child<ColourSwatch>(*m_editor, "pnl11"), Qt::LeftButton); // lime
    QTest::keyClick(surface(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(surface()->toPlainText(), QStringLiteral("검정검정"));
    QTextCursor end(surface()->document());
    end.movePosition(QTextCursor::End);
    // At the end of the document charFormat() gives the format of the last character, the pasted
    // red one.
    pasted = end.charFormat(); // of the character before the end
    QCOMPARE(pasted.foreground().color(), QColor(255, 0, 0));
}

QTEST_MAIN(TstTfrmEditor)
#include "tst_tfrmeditor.moc"
