#pragma once

#include <QString>

// File dialog filters that match both letter cases. The desktop's own (GTK) dialog and Qt's
// dialog compare patterns case-sensitively on Linux, so "*.Sch" would hide noname.sch and
// files copied from Windows in capitals; each "*.ext" pattern is completed with its lower- and
// upper-case forms: "스케줄 파일(*.Sch)" gives "스케줄 파일(*.Sch *.sch *.SCH)". Several
// filters separated by ";;" are each completed; the text outside the parentheses is kept.
QString caseInsensitiveFilter(const QString& filter);
