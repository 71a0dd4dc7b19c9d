// sorvak-demo WORKSPACE: creates the demo workspace (see DemoWorkspace) unless it exists.
#include "demoworkspace.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Drawing text needs a platform, never a window: this runs before the display is known.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        err << "Usage: sorvak-demo WORKSPACE\n";
        return 2;
    }
    QString error;
    if (!DemoWorkspace::create(args.at(1), &error)) {
        err << error << '\n';
        return 1;
    }
    return 0;
}
