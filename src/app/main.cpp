// Program entry: one copy only, the windows in their order, the message loop, exit code 0.

#include "app/appcore.h"
#include "app/closerequest.h"
#include "app/singleinstance.h"
#include "app/workspace.h"
#include "ui/hiddenwindows.h"
#include "ui/koreandesktop.h"
#include "ui/scheduletab.h"
#include "ui/settingstab.h"
#include "ui/tfrmeditor.h"
#include "ui/tfrmmain.h"
#include "ui/widgetdialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <exception>

namespace {

// Debug aid for the documentation: "--screenshot FILE" saves the main window, once set up, as
// an image and quits without the close question. The program takes no other arguments.
QString screenshotFile(const QStringList& arguments,
                       const QString& option = QStringLiteral("--screenshot"))
{
    const qsizetype at = arguments.indexOf(option);
    return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

void saveGrab(QWidget& widget, const QString& file)
{
    if (!widget.grab().save(file))
        qWarning("Cannot write the screenshot %s", qPrintable(file));
}

// "--settings-screenshots FOLDER": the settings tab as set up (settings.png), then with the
// sensor check running against the board (settings-sensor-check.png), then quits.
void scheduleSettingsScreenshots(TfrmMain& window, const QString& folder)
{
    const auto save = [&window, folder](const QString& name) {
        saveGrab(window, folder + QLatin1Char('/') + name);
    };
    QTimer::singleShot(800, &window, [&window, save] {
        window.showPage(window.settingsTab());
        save(QStringLiteral("settings.png"));
        window.core().settings().SensorCheckClick(371);
    });
    // The client link sends its first entry five seconds after start; the first reads follow.
    QTimer::singleShot(7000, &window, [save] {
        save(QStringLiteral("settings-sensor-check.png"));
        QApplication::exit(0);
    });
}

void scheduleScreenshot(TfrmMain& window, const QString& file)
{
    // Shortly after the first show, once the link has written its first status texts.
    QTimer::singleShot(800, &window, [&window, file] {
        saveGrab(window, file);
        // exit, not quit: quit would first ask every window to close, and the main window
        // answers that with the close question.
        QApplication::exit(0);
    });
}

// Debug aid for the documentation: "--screenshot-editor FILE" shows the text editor with a
// sample text and saves it as an image.
void scheduleEditorScreenshot(TfrmMain& window, TfrmEditor& editor, const QString& file)
{
    QTimer::singleShot(800, &window, [&editor, file] {
        editor.DefaultModulesX = 16;
        editor.DefaultModulesY = 3;
        editor.ColourMode = '3';
        editor.SetupPalette();
        editor.show(); // starts with a reset, as when opened from the schedule tab
        editor.btnCenterClick();
        editor.edtData()->insertPlainText(QStringLiteral("안전제일 SAFETY FIRST"));
        editor.pnl1MouseUp(10, Qt::LeftButton); // red
        editor.edtData()->insertPlainText(QStringLiteral("\n무재해 365일 달성"));
        editor.pnl1MouseUp(12, Qt::LeftButton); // yellow
        editor.edtData()->insertPlainText(QStringLiteral("\n오늘도 안전하게!"));
        QTimer::singleShot(300, &editor, [&editor, file] {
            saveGrab(editor, file);
            QApplication::exit(0);
        });
    });
}

// Benchmark aid: "--send-schedule" presses "스케줄 전송" once the window is set up, as the
// operator would; the whole-program benchmark measures the program during and after that.
void sendScheduleOnceShown(TfrmMain& window)
{
    QTimer::singleShot(0, &window, [&window] {
        if (auto* button =
                window.scheduleTab()->findChild<QPushButton*>(QStringLiteral("btnTxSch")))
            button->click();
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

    // SIGTERM, SIGINT and SIGHUP end the program in order without the close question, even
    // while a dialog is open (exit ends every running loop): the windows are destroyed below,
    // which stops the tick and closes the link, and the lock is released last. A signal taken
    // by a dialog's loop before the main loop runs must not be lost when that loop starts.
    bool signalled = false;
    CloseRequest closeRequest;
    QObject::connect(&closeRequest, &CloseRequest::requested, &app, [&signalled](int signal) {
        qInfo("sorvak: signal %d, closing", signal);
        signalled = true;
        QApplication::exit(0);
    });

    try {
        // The links exist before any window; the main window comes first, since the text editor
        // takes the workspace home from it.
        AppCore core(DefaultWorkspaceHome());
        TfrmMain frmMain(core, dialogs);
        dialogs.setParentWidget(&frmMain);
        // The text editor, its picker and the memory viewer, each made when first opened.
        HiddenWindows hidden(core, dialogs, frmMain);
        // The loop ends with the main window, even while another window is open. exit, not quit:
        // quit would ask every window to close again.
        QObject::connect(&frmMain, &TfrmMain::closed, &app, [] { QApplication::exit(0); });
        frmMain.show();
        const QStringList arguments = QApplication::arguments();
        if (const QString file = screenshotFile(arguments); !file.isEmpty())
            scheduleScreenshot(frmMain, file);
        if (const QString folder =
                screenshotFile(arguments, QStringLiteral("--settings-screenshots"));
            !folder.isEmpty())
            scheduleSettingsScreenshots(frmMain, folder);
        if (const QString file = screenshotFile(arguments, QStringLiteral("--screenshot-editor"));
            !file.isEmpty())
            scheduleEditorScreenshot(frmMain, hidden.editor(), file);
        if (arguments.contains(QStringLiteral("--send-schedule")))
            sendScheduleOnceShown(frmMain);
        if (!signalled)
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
