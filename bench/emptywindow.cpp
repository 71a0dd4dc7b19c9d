// An empty window of the main window's size, shown as the program shows its own: the start-up
// driver times both to their first mapped window.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1274, 780);
    window.setWindowTitle(QStringLiteral("empty"));
    window.show();
    return QApplication::exec();
}
