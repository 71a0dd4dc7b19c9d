#pragma once

class QApplication;

// Korean on a Debian desktop. Qt's own dialog texts ("예", "아니요", "확인", file dialogs) come
// from qtbase_ko.qm in Qt's translations folder (package qt6-translations-l10n); a missing file
// leaves them English. The Windows faces that stored files and the editors name map to the Nanum
// faces (package fonts-nanum): "굴림체" → NanumGothicCoding, "굴림" → NanumGothic; the
// application font is NanumGothic.
void InstallKoreanTranslations(QApplication& app);
void InstallKoreanFonts(QApplication& app);
