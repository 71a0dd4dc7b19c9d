// The yardsticks of the whole-program figures: an empty window of the main window's size,
// started as the program starts (the same Korean translations and fonts), shown as the program
// shows its own. The start-up driver times both to their first mapped window, the memory figure
// compares their resident sizes.
//   sorvak-emptywindow           the empty window
//   sorvak-emptywindow --wake    the same, woken ten times a second by a timer that does
//                                nothing: the yardstick of the idle CPU figure, since the
//                                program's tick wakes it as often
#include "ui/koreandesktop.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvak"));
    InstallKoreanTranslations(app);
    InstallKoreanFonts(app);
    QWidget window;
    window.setFixedSize(1274, 742);
    window.setWindowTitle(QStringLiteral("empty"));
    QTimer wake;
    if (QApplication::arguments().contains(QStringLiteral("--wake"))) {
        QObject::connect(&wake, &QTimer::timeout, [] {});
        wake.start(100);
    }
    window.show();
    return QApplication::exec();
}
