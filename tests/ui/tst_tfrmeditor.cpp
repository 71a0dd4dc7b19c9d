#include "editor/boardrenderer.h"
#include "editor/koreanfonts.h"
#include "protocol/picturefile.h"
#include "scripteddialogs.h"
#include "ui/colourswatch.h"
#include "ui/tfrmeditor.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

template <typename T> T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

QString iniText(const QString& path)
{
    QFile file(path);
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

private:
    QTemporaryDir* m_dir = nullptr;
    ScriptedDialogs* m_dialogs = nullptr;
    TfrmEditor* m_editor = nullptr;
    QTextEdit* surface() { return child<QTextEdit>(*m_editor, "edtData"); }
    void click(const char* name) { child<QToolButton>(*m_editor, name)->click(); }
};

void TstTfrmEditor::init()
{
    m_dir = new QTemporaryDir;
    m_dialogs = new ScriptedDialogs;
    m_editor = new TfrmEditor(m_dir->path(), *m_dialogs);
    // What the schedule tab sets before showing it.
    m_editor->DefaultModulesX = 16;
    m_editor->DefaultModulesY = 3;
    m_editor->ImageFolder = m_dir->path();
    m_editor->ColourMode = '3';
    m_editor->SetupPalette();
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
}

void TstTfrmEditor::cleanup()
{
    delete m_editor;
    delete m_dialogs;
    delete m_dir;
}

void TstTfrmEditor::newTextFromTheLibrary()
{
    QCOMPARE(surface()->size(), QSize(256, 48));
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("텍스트 편집기 [ noname.rtf ][Ver 1.0]"));
    QCOMPARE(child<QGroupBox>(*m_editor, "grpPreview")->title(),
             QStringLiteral("미리보기 (16모듈 x 3모듈)(256 x 48 픽셀)"));
    QCOMPARE(child<QLabel>(*m_editor, "lblPos")->text(), QStringLiteral("좌표 [0, 0]"));
    QStringList visible;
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
    QVERIFY(child<QToolButton>(*m_editor, "btnSmallLineGap")->icon().isNull());
    // A second showing starts the same way, bold included.
    surface()->insertPlainText(QStringLiteral("old"));
    m_editor->hide();
    m_editor->show();
    QCOMPARE(surface()->toPlainText(), QString());
    QVERIFY(child<QToolButton>(*m_editor, "btnBold")->isChecked());
}

void TstTfrmEditor::saveWritesThreeFilesAndOpenRestores()
{
    surface()->insertPlainText(QStringLiteral("안전제일"));
    for (int i = 0; i < 3; ++i)
        click("btnPosXP");
    click("btnPosYM");
    click("btnPosYM");
    QCOMPARE(child<QLabel>(*m_editor, "lblPos")->text(), QStringLiteral("좌표 [3, -2]"));
    click("btnSmallLineGap");

    const QString base = m_dir->filePath(QStringLiteral("hello"));
    m_dialogs->fileNames << base;
    click("btnSave");
    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("텍스트 편집기 [ hello.rtf ][Ver 1.0]"));
    QVERIFY(QFileInfo::exists(base + QStringLiteral(".rtf")));
    const PictureFile::Loaded picture = PictureFile::load(base + QStringLiteral(".rtf.bmp"));
    QVERIFY(picture.ok());
    QCOMPARE(picture.image.size(), QSize(256, 48));
    QCOMPARE(picture.bitsPerPixel, 4);
    QCOMPARE(picture.image, m_editor->boardImage());
    QCOMPARE(iniText(base + QStringLiteral(".rtf.ini")),
             QStringLiteral("[Module]\r\nWidth=16\r\nHeight=3\r\n[Real Module]\r\nWidth=16\r\n"
                            "Height=3\r\n[Shift Dot]\r\nX=3\r\nY=-2\r\n[Option]\r\nValue=2\r\n"));

    QVERIFY(m_dialogs->calls.last().kind == QStringLiteral("save")); // no warning: it fits

    click("btnNew");
    QCOMPARE(surface()->toPlainText(), QString());
    QCOMPARE(m_editor->geometry().lineSpacing, 1);
    m_dialogs->fileNames << base + QStringLiteral(".rtf");
    click("btnOpen");
    QCOMPARE(surface()->toPlainText(), QStringLiteral("안전제일"));
    QCOMPARE(m_editor->geometry(), (EditorGeometry{16, 3, 16, 3, 3, -2, 2}));
    QCOMPARE(child<QLabel>(*m_editor, "lblPos")->text(), QStringLiteral("좌표 [3, -2]"));
    QCOMPARE(surface()->height(), 72);
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("텍스트 편집기 [ hello.rtf ][Ver 1.0]"));
    QCOMPARE(m_editor->boardImage(), picture.image);
}

void TstTfrmEditor::narrowSpacingGrowsTheSurface()
{
    click("btnSmallLineGap");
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
    QVERIFY(preview->y() > panel->y()); // stacked for 16 × 3
    child<QSpinBox>(*m_editor, "edtXmdl")->setValue(2);
    child<QSpinBox>(*m_editor, "edtYmdl")->setValue(4);
    QCOMPARE(surface()->size(), QSize(32, 64));
    QCOMPARE(preview->y(), panel->y());
    QCOMPARE(preview->x(), panel->x() + panel->width());
    QCOMPARE(preview->title(), QStringLiteral("미리보기 (2모듈 x 4모듈)(32 x 64 픽셀)"));
    QCOMPARE(m_editor->boardImage().size(), QSize(32, 64));
}

void TstTfrmEditor::swatchClicks()
{
    auto* red = child<ColourSwatch>(*m_editor, "pnl10");
    QTest::mouseClick(red, Qt::RightButton);
    QCOMPARE(m_editor->backIndex(), 9);
    QCOMPARE(red->text(), QStringLiteral("BG"));
    QCOMPARE(surface()->palette().color(QPalette::Base), QColor(255, 0, 0));
    QCOMPARE(m_editor->boardImage().pixel(0, 0), qRgb(255, 0, 0));
    QTest::mouseClick(red, Qt::LeftButton);
    QCOMPARE(red->text(), QStringLiteral("FB"));
    QCOMPARE(child<ColourSwatch>(*m_editor, "pnl11")->text(), QString());
    QCOMPARE(child<ColourSwatch>(*m_editor, "pnl1")->text(), QString());
}

void TstTfrmEditor::styleAndAlignment()
{
    click("btnBold"); // off
    click("btnItalic");
    click("btnUnderline");
    click("btnCenter");
    surface()->insertPlainText(QStringLiteral("가"));
    const QTextCharFormat format = surface()->document()->begin().begin().fragment().charFormat();
    QCOMPARE(format.fontWeight(), int(QFont::Normal));
    QVERIFY(format.fontItalic());
    QVERIFY(format.fontUnderline());
    QCOMPARE(surface()->document()->begin().blockFormat().alignment(), Qt::AlignHCenter);
    QVERIFY(!child<QToolButton>(*m_editor, "btnLeft")->isChecked());
    click("btnCenter"); // all three up: left-aligned
    QCOMPARE(surface()->alignment(), Qt::AlignLeft);
    click("btnRight");
    QCOMPARE(surface()->alignment(), Qt::AlignRight);
}

void TstTfrmEditor::selectionIsReflected()
{
    QTest::mouseClick(child<ColourSwatch>(*m_editor, "pnl10"), Qt::LeftButton); // red
    child<QSpinBox>(*m_editor, "edtFontSize")->setValue(20);
    surface()->insertPlainText(QStringLiteral("빨강"));
    QTest::mouseClick(child<ColourSwatch>(*m_editor, "pnl11"), Qt::LeftButton); // lime
    child<QSpinBox>(*m_editor, "edtFontSize")->setValue(12);
    surface()->insertPlainText(QStringLiteral("초록"));
    QTextCursor cursor = surface()->textCursor();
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
    const QImage expected =
        BoardRenderer::render(*surface()->document(), m_editor->geometry(), Qt::black, '3');
    QCOMPARE(m_editor->boardImage(), expected);
    QCOMPARE(child<QLabel>(*m_editor, "imgPreview")
                 ->pixmap()
                 .toImage()
                 .convertToFormat(QImage::Format_RGB32),
             expected);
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
    if (qEnvironmentVariableIsSet("SORVAK_DEBUG_CAPTURE")) {
        shown.save(QStringLiteral("/tmp/shown.png"));
        captured.save(QStringLiteral("/tmp/captured.png"));
    }
    QCOMPARE(shown, captured);
}

void TstTfrmEditor::moduleCountZeroIsIgnored()
{
    child<QSpinBox>(*m_editor, "edtXmdl")->setValue(0);
    QCOMPARE(m_editor->geometry().moduleWidth, 16);
    QCOMPARE(surface()->width(), 256);
    child<QSpinBox>(*m_editor, "edtXmdl")->setValue(50);
    QCOMPARE(surface()->width(), 800);
    QCOMPARE(child<QFrame>(*m_editor, "pnlData")->width(), 820);
}

void TstTfrmEditor::textLongerThanTheBoardIsSavedWithAWarning()
{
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
    QVERIFY(m_dialogs->calls.last().text.startsWith(QStringLiteral("plain.rtf: ")));
    QCOMPARE(surface()->toPlainText(), QStringLiteral("그대로"));
    QCOMPARE(m_editor->currentTextFile(), QStringLiteral("noname.rtf"));

    // A read-only picture beside the target: nothing of the three is written.
    const QString target = m_dir->filePath(QStringLiteral("locked.rtf"));
    QFile picture(target + QStringLiteral(".bmp"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("old");
    picture.close();
    QVERIFY(picture.setPermissions(QFile::ReadOwner));
    m_dialogs->fileNames << target;
    click("btnSave");
    QVERIFY(m_dialogs->calls.last().text.contains(QStringLiteral("읽기 전용")));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.readAll(), QByteArray("old"));
    QCOMPARE(m_editor->currentTextFile(), QStringLiteral("noname.rtf"));
}

QTEST_MAIN(TstTfrmEditor)
#include "tst_tfrmeditor.moc"
