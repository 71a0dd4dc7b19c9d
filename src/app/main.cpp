// Program entry: one copy only, the windows in their order, the message loop, exit code 0.

#include "app/appcore.h"
#include "app/closerequest.h"
#include "app/singleinstance.h"
#include "app/workspace.h"
#include "ui/koreandesktop.h"
#include "ui/tfrmeditor.h"
#include "ui/tfrmmain.h"
#include "ui/tfrmmem.h"
#include "ui/tfrmspecial.h"
#include "ui/widgetdialogs.h"

#include <QApplication>
#include <QTimer>
#include <exception>

namespace {

// Debug aid for the documentation: "--screenshot FILE" saves the main window, once set up, as
// an image and quits without the close question. The program takes no other arguments.
QString screenshotFile(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--screenshot"));
    return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

void scheduleScreenshot(TfrmMain& window, const QString& file)
{
    // Shortly after the first show, once the link has written its first status texts.
    QTimer::singleShot(800, &window, [&window, file] {
        if (!window.grab().save(file))
            qWarning("Cannot write the screenshot %s", qPrintable(file));
        // exit, not quit: quit would first ask every window to close, and the main window
        // answers that with the close question.
        QApplication::exit(0);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvak"));
    InstallKoreanTranslations(app);
    InstallKoreanFonts(app);
    WidgetDialogs dialogs;

    SingleInstanceLock lock(QStringLiteral("Sorvak"));
    if (!lock.tryLock()) {
        if (lock.heldElsewhere()) {
            dialogs.message(QStringLiteral("프로그램이 이미 실행중입니다."), Dialogs::Icon::Error);
            return 0;
        }
        // No lock file can be made (a read-only runtime folder): run all the same rather than
        // refuse the operator the program.
        qWarning("Single-instance lock %s: %s", qPrintable(lock.path()), qPrintable(lock.error()));
    }

    try {
        // The links exist before any window; the main window comes first, since the text editor
        // takes the workspace home from it.
        AppCore core(DefaultWorkspaceHome());
        TfrmMain frmMain(core, dialogs);
        dialogs.setParentWidget(&frmMain);
        TfrmEditor frmEditor(core.paths().home);
        TfrmSpecial frmSpecial;
        TfrmMem frmMem(core);
        // The loop ends with the main window, even while another window is open. exit, not quit:
        // quit would ask every window to close again.
        QObject::connect(&frmMain, &TfrmMain::closed, &app, [] { QApplication::exit(0); });
        // SIGTERM closes the window as its close button does; not while a dialog is open,
        // which would ask the question a second time.
        CloseRequest closeRequest;
        QObject::connect(&closeRequest, &CloseRequest::requested, &frmMain, [&frmMain] {
            if (!QApplication::activeModalWidget())
                frmMain.close();
        });
        frmMain.show();
        if (const QString file = screenshotFile(QApplication::arguments()); !file.isEmpty())
            scheduleScreenshot(frmMain, file);
        QApplication::exec();
        dialogs.setParentWidget(nullptr);
    } catch (const std::exception& e) {
        dialogs.message(QString::fromLocal8Bit(e.what()), Dialogs::Icon::Error);
    } catch (...) {
        dialogs.message(QStringLiteral("알 수 없는 오류"), Dialogs::Icon::Error);
    }
    lock.release();
    return 0;
}
