/*
 * Makes and restyles the widgets of a sheet without keeping any state between calls. The makers
 * create a widget under the parent they are given, while the restyling functions change one the
 * caller already has. Colours go through a copy of the widget's palette that is edited and set
 * back, so each holds the value worked out at that call. The key handler stands apart: it acts on
 * the dialog and tells the caller whether the event is used up.
 */
#include "views/common/LibrarySheetKit.h"

#include "look/Appearance.h"
#include "look/Typography.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPushButton *LibrarySheetKit::button(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // In a QDialog a push button is auto-default unless told otherwise, and Return could then
    // press it.
    button->setAutoDefault(false);
    button->setDefault(false);
    // Measured for the text given here: a hint of 70 gives a minimum of 74, which a later setText
    // leaves as it is.
    button->setMinimumWidth(button->sizeHint().width() + 4);
    return button;
}

void LibrarySheetKit::makeProminent(QPushButton *button)
{
    QPalette prominent = button->palette();
    prominent.setColor(QPalette::Button, Appearance::accent(prominent));
    prominent.setColor(QPalette::ButtonText, prominent.color(QPalette::HighlightedText));
    button->setPalette(prominent);
}

void LibrarySheetKit::makeDestructive(QPushButton *button)
{
    QPalette destructive = button->palette();
    destructive.setColor(QPalette::ButtonText, Appearance::destructive(destructive));
    button->setPalette(destructive);
}

QLabel *LibrarySheetKit::headline(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Otherwise QLabel guesses the format, and text that looks like HTML would be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Typography::font(Typography::Style::headline));
    return label;
}

QLabel *LibrarySheetKit::secondaryText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QPalette secondary = label->palette();
    secondary.setColor(QPalette::WindowText, Appearance::secondaryLabel(secondary));
    label->setPalette(secondary);
    return label;
}

QVBoxLayout *LibrarySheetKit::titleBlock(QLabel *title, QLabel *subtitle)
{
    // Has no parent yet: the caller must add it to a layout or set it on a widget.
    auto *block = new QVBoxLayout;
    block->setSpacing(3);
    block->addWidget(title);
    block->addWidget(subtitle);
    return block;
}

void LibrarySheetKit::makeSidebarList(QAbstractItemView *list)
{
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setFrameShape(QFrame::NoFrame);
    QPalette colors = list->palette();
    colors.setColor(QPalette::Base, Appearance::windowBackground(colors));
    colors.setColor(QPalette::Highlight, Appearance::withOpacity(Appearance::accent(colors), 0.22));
    colors.setColor(QPalette::HighlightedText, Appearance::primaryLabel(colors));
    list->setPalette(colors);
}

QPlainTextEdit *LibrarySheetKit::codeBox(int pixelSize, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    // Must follow setReadOnly, which sets interaction flags of its own.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setFont(Typography::monospacedFont(pixelSize));
    box->setFrameShape(QFrame::NoFrame);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks even a long token without spaces, so it needs no sideways scrolling.
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QPalette transparent = box->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    box->setPalette(transparent);
    box->viewport()->setAutoFillBackground(false);
    return box;
}

bool LibrarySheetKit::takeDismissKey(QDialog &sheet, QKeyEvent *event)
{
    // Keypad Enter arrives with KeypadModifier, which would fail the NoModifier test below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier)) {
        event->accept();
        sheet.reject();
        return true;
    }
    // Return with Shift or Ctrl is not taken and gives false.
    if (modifiers == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return true;
    }
    return false;
}
