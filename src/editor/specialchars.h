#pragma once

#include <QString>
#include <QStringList>

// The special-character tables of the picker: six categories of 160 cells (10 rows of 16),
// filled from runs of consecutive CP949 codes; cells after the last run are empty.
namespace SpecialChars {

constexpr int Rows = 10;
constexpr int Columns = 16;
constexpr int Cells = Rows * Columns;

// "일반기호", "로마자", "일어(히라가나)", "일어(카타가나)", "원/괄호/첨자", "선/단위".
QStringList categories();

// The characters of a category's cells, Cells entries, empty strings for empty cells. An index
// outside 0 to 5 gives Cells empty cells.
QStringList cells(int category);

} // namespace SpecialChars
