#include "app/MainWindow.h"

#include "app/AppDelegate.h"
#include "app/ContentView.h"

MainWindow::MainWindow(ContentView *content, QWidget *parent)
    : QMainWindow(parent)
    , content_(content)
{
    setWindowTitle(QStringLiteral("SQL Vexel"));
    setCentralWidget(content);
    // Held from the start, not only once a window manager activates the
    // window: below it controls of the modes fall out of reach.
    setMinimumSize(AppDelegate::minimumWindowSize);
    resize(defaultSize);
}

ContentView *MainWindow::contentView() const
{
    return content_;
}
