#include "ui/koreandesktop.h"

#include "editor/koreanfonts.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

void InstallKoreanTranslations(QApplication& app)
{
    // Owned by the application: translators must live as long as the texts are looked up.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ko"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

void InstallKoreanFonts(QApplication& app)
{
    KoreanFonts::installSubstitutions();
    QFont font(QStringLiteral("NanumGothic"), 9);
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
}
