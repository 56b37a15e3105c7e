#pragma once

#include <QMainWindow>

class ContentView;

// A workspace window: the menu bar over the window content, never smaller
// than AppDelegate::minimumWindowSize.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{1200, 760};

    explicit MainWindow(ContentView *content, QWidget *parent = nullptr);

    ContentView *contentView() const;

private:
    ContentView *content_;
};
