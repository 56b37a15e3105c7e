#include "app/MainWindow.h"

#include "app/ContentView.h"

MainWindow::MainWindow(ContentView *content, QWidget *parent)
    : QMainWindow(parent)
    , content_(content)
{
    setWindowTitle(QStringLiteral("SQL Vexel"));
    setCentralWidget(content);
    resize(defaultSize);
}

ContentView *MainWindow::contentView() const
{
    return content_;
}
