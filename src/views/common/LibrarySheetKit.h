#pragma once

#include <QString>

class QAbstractItemView;
class QDialog;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The pieces the history and saved-query sheets are built from, so that
// they look and behave alike.
namespace LibrarySheetKit {

// A text button that is never a default one: Return in a field of the sheet
// presses nothing.
QPushButton *button(const QString &text, QWidget *parent);
// The sheet's main action: the accent colour.
void makeProminent(QPushButton *button);
// What destroys data: red text.
void makeDestructive(QPushButton *button);
// Plain text in the headline font.
QLabel *headline(const QString &text, QWidget *parent);
// Plain text in the secondary colour.
QLabel *secondaryText(const QString &text, QWidget *parent);
// A title over its subtitle, 3 pixels apart.
QVBoxLayout *titleBlock(QLabel *title, QLabel *subtitle);
// A list in the sidebar style: on the window background, the selection a
// tint under texts that keep their colours.
void makeSidebarList(QAbstractItemView *list);
// A read-only, selectable, monospaced, frameless text box on a transparent
// background (it sits on a card), wrapping long lines.
QPlainTextEdit *codeBox(int pixelSize, QWidget *parent);
// The keys of a sheet closed by its Done or Cancel button: Escape, with or
// without Ctrl, rejects the sheet, and Return does nothing. Answers whether
// the key was taken (a key here rather than a shortcut: the shortcut map of
// some platform plugins never matches Escape with a modifier).
bool takeDismissKey(QDialog &sheet, QKeyEvent *event);

}
