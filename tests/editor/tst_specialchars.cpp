/*
 * Checks the special-character grid: for each category index, SpecialChars::cells must return
 * exactly 160 strings, each leading cell one real character and each remaining cell empty, and
 * chosen cells must hold given characters. Each row added by a data function drives one run of its
 * test through QFETCH.
 */
#include "editor/specialchars.h"

#include <QTest>

class TstSpecialChars : public QObject
{
    Q_OBJECT
private slots:
    void usedCells_data();
    void usedCells();
    void knownCells_data();
    void knownCells();
};

void TstSpecialChars::usedCells_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("used");
    // Used-cell counts in the order of SpecialChars::categories(), whose names label the rows; the
    // position i is also the category passed to cells.
    const QList<int> used{160, 68, 83, 86, 156, 122};
    for (int i = 0; i < used.size(); ++i)
        QTest::newRow(qPrintable(SpecialChars::categories().at(i))) << i << used[i];
    // An index past the six listed categories still yields 160 cells, all of them empty, since
    // used is 0.
    QTest::newRow("no such category") << 6 << 0;
}

void TstSpecialChars::usedCells()
{
    QFETCH(int, category);
    QFETCH(int, used);
    const QStringList cells = SpecialChars::cells(category);
    QCOMPARE(cells.size(), 160);
    // The used cells come first, each one character; the rest are empty.
    for (int i = 0; i < 160; ++i) {
        // With used 68, cells 0 to 67 must be non-empty and cells 68 to 159 empty.
        QCOMPARE(cells[i].isEmpty(), i >= used);
        if (i < used)
            QVERIFY2(cells[i].size() == 1 && cells[i] != QStringLiteral("\ufffd"),
                     qPrintable(QString::number(i)));
    }
}

void TstSpecialChars::knownCells_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("character");
    QTest::newRow("first symbols 0") << 0 << 0 << "、";
    QTest::newRow("first symbols 4") << 0 << 4 << "…";
    QTest::newRow("run of one") << 0 << 11 << "～";
    QTest::newRow("run across first bytes, end") << 0 << 91 << "￢";
    QTest::newRow("run across first bytes, next") << 0 << 92 << "⇒";
    QTest::newRow("question mark, row 6 column 1") << 0 << 97 << "?";
    QTest::newRow("roman i") << 1 << 0 << "ⅰ";
    QTest::newRow("roman x") << 1 << 9 << "ⅹ";
    QTest::newRow("omega") << 1 << 67 << "ω";
    QTest::newRow("hiragana") << 2 << 0 << "ぁ";
    QTest::newRow("katakana last") << 3 << 85 << "ヶ";
    QTest::newRow("circled hangul") << 4 << 0 << "㉠";
    QTest::newRow("box line run of one") << 5 << 9 << "┳";
    QTest::newRow("first unit") << 5 << 59 << "㎕";
}

void TstSpecialChars::knownCells()
{
    QFETCH(int, category);
    QFETCH(int, cell);
    QFETCH(QString, character);
    // A cell is a flat index into the category's 160 strings, counted from 0.
    QCOMPARE(SpecialChars::cells(category).at(cell), character);
}

QTEST_GUILESS_MAIN(TstSpecialChars)
#include "tst_specialchars.moc"
