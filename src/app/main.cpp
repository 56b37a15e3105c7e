#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SQL Vexel"));
    QLabel window(QStringLiteral("SQL Vexel"));
    window.resize(1200, 760);
    window.show();
    return QApplication::exec();
}
