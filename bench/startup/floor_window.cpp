// The floor of the start-up bench: a minimal Qt Widgets program, a main window with one label,
// shown and painted.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setCentralWidget(new QLabel(QStringLiteral("Estación de empaque")));
    w.show();
    return app.exec();
}
