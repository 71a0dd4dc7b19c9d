/*
 * Checks the special-character picker against a text edit that it writes into. init makes a fresh
 * editor and picker for each test, points the picker at the editor and waits until the picker is
 * on screen. cleanup deletes both, so no state carries from one test to the next. The tests cover
 * the starting category and the grid's layout, insertion at the cursor by double-click or by the
 * input button, how a category fills the grid, and what an empty cell does to a selection.
 */
#include "ui/tfrmspecial.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

class TstTfrmSpecial : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnGeneralSymbols();
    void doubleClickInsertsAndStaysOpen();
    void categoriesFillTheGrid();
    void emptyCellRemovesSelection();

private:
    QTextEdit* m_surface = nullptr;
    TfrmSpecial* m_picker = nullptr;
    // Only moves the grid's current cell, with no click, so the input button then acts on that
    // cell.
    void choose(int row, int column) { m_picker->grdChar()->setCurrentCell(row, column); }
};

void TstTfrmSpecial::init()
{
    m_surface = new QTextEdit;
    m_picker = new TfrmSpecial;
    m_picker->setTarget(m_surface);
    m_picker->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_picker));
}

void TstTfrmSpecial::cleanup()
{
    delete m_picker;
    delete m_surface;
}

void TstTfrmSpecial::opensOnGeneralSymbols()
{
    QCOMPARE(m_picker->windowTitle(), QStringLiteral("특수문자"));
    QCOMPARE(m_picker->cboSpecial()->count(), 6);
    QCOMPARE(m_picker->cboSpecial()->currentText(), QStringLiteral("일반기호"));
    QCOMPARE(m_picker->grdChar()->item(0, 0)->text(), QStringLiteral("、"));
    QCOMPARE(m_picker->grdChar()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(m_picker->grdChar()->columnWidth(0), 36);
    QCOMPARE(m_picker->grdChar()->rowHeight(0), 32);
    // Every showing starts on the first category.
    m_picker->cboSpecial()->setCurrentIndex(3);
    m_picker->hide();
    m_picker->show();
    QCOMPARE(m_picker->cboSpecial()->currentIndex(), 0);
}

void TstTfrmSpecial::doubleClickInsertsAndStaysOpen()
{
    m_surface->setPlainText(QStringLiteral("ab"));
    QTextCursor cursor = m_surface->textCursor();
    cursor.setPosition(1);
    m_surface->setTextCursor(cursor);
    QTableWidget* grid = m_picker->grdChar();
    const QRect cell = grid->visualItemRect(grid->item(0, 0));
    // The single click first makes the cell current, then the double-click inserts at the editor's
    // cursor.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_surface->toPlainText(), QStringLiteral("a、b"));
    QVERIFY(m_picker->isVisible());
    choose(6, 1);
    m_picker->btnInput()->click();
    // The second character lands after the first one inserted, so the cursor has moved past the
    // inserted text.
    QCOMPARE(m_surface->toPlainText(), QStringLiteral("a、?b"));
}

void TstTfrmSpecial::categoriesFillTheGrid()
{
    m_picker->cboSpecial()->setCurrentIndex(1); // 로마자
    QTableWidget* grid = m_picker->grdChar();
    QString firstRow;
    for (int c = 0; c < 10; ++c)
        firstRow += grid->item(0, c)->text();
    QCOMPARE(firstRow, QStringLiteral("ⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹ"));
    // The grid has 16 columns, so cell 67 is row 4, column 3.
    QCOMPARE(grid->item(67 / 16, 67 % 16)->text(), QStringLiteral("ω"));
    // Cells 68 to 159, that is the rest of rows 4 to 9, stay empty for this category.
    for (int cell = 68; cell < 160; ++cell)
        QVERIFY(grid->item(cell / 16, cell % 16)->text().isEmpty());
}

void TstTfrmSpecial::emptyCellRemovesSelection()
{
    m_surface->setPlainText(QStringLiteral("abc"));
    QTextCursor cursor = m_surface->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    m_surface->setTextCursor(cursor);
    m_picker->cboSpecial()->setCurrentIndex(1);
    // Cell (9, 15) is cell 159, which is empty in this category; the input then replaces the
    // selected "ab" with nothing and leaves "c".
    choose(9, 15);
    m_picker->btnInput()->click();
    QCOMPARE(m_surface->toPlainText(), QStringLiteral("c"));
}

QTEST_MAIN(TstTfrmSpecial)
#include "tst_tfrmspecial.moc"
