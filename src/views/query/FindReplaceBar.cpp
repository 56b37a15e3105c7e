/*
 * Builds the search and replacement controls and turns their input into argument-free signals. A
 * listener reacts to a signal by reading the texts and the case setting back through the getters,
 * and hands the result text to setCount. The bar starts hidden; open picks the mode, fills the
 * search field and moves the focus there. Return in the search field passes through an event
 * filter, while Return in the replacement field uses the line edit's own signal.
 */
#include "views/query/FindReplaceBar.h"

#include "look/Appearance.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace {

QToolButton *findArrowButton(Qt::ArrowType arrow, const QString &name, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

QPushButton *textButton(const QString &title, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    // Inside a dialog a push button is auto-default and could be pressed by Return; turning that
    // off leaves Return to the text fields.
    button->setAutoDefault(false);
    return button;
}

}

// Members are initialised in the order the class declares them, so replaceButtons_ must stay
// declared ahead of replace_ and replaceAll_, which take it as their parent.
FindReplaceBar::FindReplaceBar(QWidget *parent)
    : QWidget(parent)
    , searchField_(new QLineEdit(this))
    , count_(new QLabel(this))
    , previous_(findArrowButton(Qt::LeftArrow, QStringLiteral("findPreviousButton"), QStringLiteral("Previous"), this))
    , next_(findArrowButton(Qt::RightArrow, QStringLiteral("findNextButton"), QStringLiteral("Next"), this))
    , matchCase_(new QCheckBox(QStringLiteral("Match Case"), this))
    , done_(textButton(QStringLiteral("Done"), QStringLiteral("findDoneButton"), this))
    , replaceField_(new QLineEdit(this))
    , replaceButtons_(new QWidget(this))
    , replace_(textButton(QStringLiteral("Replace"), QStringLiteral("replaceButton"), replaceButtons_))
    , replaceAll_(textButton(QStringLiteral("Replace All"), QStringLiteral("replaceAllButton"), replaceButtons_))
{
    setObjectName(QStringLiteral("findReplaceBar"));
    searchField_->setObjectName(QStringLiteral("findField"));
    searchField_->setPlaceholderText(QStringLiteral("Find"));
    searchField_->setClearButtonEnabled(true);
    count_->setObjectName(QStringLiteral("findCount"));
    // Plain text keeps the label from reading a count string as markup.
    count_->setTextFormat(Qt::PlainText);
    matchCase_->setObjectName(QStringLiteral("matchCaseToggle"));
    replaceField_->setObjectName(QStringLiteral("replaceField"));
    replaceField_->setPlaceholderText(QStringLiteral("Replace"));

    // One grid, so the replacement field lines up with the search field.
    auto *findButtons = new QHBoxLayout;
    findButtons->setSpacing(6);
    findButtons->addWidget(count_);
    findButtons->addWidget(previous_);
    findButtons->addWidget(next_);
    findButtons->addWidget(matchCase_);
    findButtons->addWidget(done_);

    auto *replaceButtons = new QHBoxLayout(replaceButtons_);
    replaceButtons->setContentsMargins(0, 0, 0, 0);
    replaceButtons->setSpacing(6);
    replaceButtons->addStretch(1);
    replaceButtons->addWidget(replace_);
    replaceButtons->addWidget(replaceAll_);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 6, 8, 7);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(6);
    // Only the field column stretches, so extra width goes to the two text fields and the buttons
    // keep their size.
    layout->setColumnStretch(0, 1);
    layout->addWidget(searchField_, 0, 0);
    layout->addLayout(findButtons, 0, 1);
    layout->addWidget(replaceField_, 1, 0);
    layout->addWidget(replaceButtons_, 1, 1);

    // Typing and toggling the case both change what matches, so they share one signal. Text set by
    // code emits it too.
    QObject::connect(searchField_, &QLineEdit::textChanged, this, &FindReplaceBar::searchChanged);
    QObject::connect(matchCase_, &QCheckBox::toggled, this, &FindReplaceBar::searchChanged);
    searchField_->installEventFilter(this);
    QObject::connect(replaceField_, &QLineEdit::returnPressed, this, &FindReplaceBar::replaceRequested);
    QObject::connect(previous_, &QToolButton::clicked, this, &FindReplaceBar::previousRequested);
    QObject::connect(next_, &QToolButton::clicked, this, &FindReplaceBar::nextRequested);
    QObject::connect(replace_, &QPushButton::clicked, this, &FindReplaceBar::replaceRequested);
    QObject::connect(replaceAll_, &QPushButton::clicked, this, &FindReplaceBar::replaceAllRequested);
    QObject::connect(done_, &QPushButton::clicked, this, &FindReplaceBar::closeRequested);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits Escape to when the focus is in the bar or one of its children, so the key keeps its
    // other uses elsewhere in the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, this, &FindReplaceBar::closeRequested);

    // An explicitly hidden child stays hidden when its parent is shown, so the bar appears only
    // through open.
    hide();
}

void FindReplaceBar::open(bool replaceMode, const QString &searchText)
{
    replaceField_->setVisible(replaceMode);
    replaceButtons_->setVisible(replaceMode);
    show();
    // With no text given the previous search stays in the field. Setting a different text emits
    // searchChanged before the focus moves.
    if (!searchText.isEmpty())
        searchField_->setText(searchText);
    searchField_->setFocus(Qt::ShortcutFocusReason);
    searchField_->selectAll();
}

QString FindReplaceBar::searchText() const
{
    return searchField_->text();
}

QString FindReplaceBar::replacement() const
{
    return replaceField_->text();
}

Qt::CaseSensitivity FindReplaceBar::caseSensitivity() const
{
    return matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void FindReplaceBar::setCount(const QString &count)
{
    count_->setText(count);
}

bool FindReplaceBar::eventFilter(QObject *watched, QEvent *event)
{
    // Return finds the next match and Shift+Return the previous one.
    if (watched == searchField_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                emit previousRequested();
            else
                emit nextRequested();
            // Consuming the key keeps the line edit from handling it as well, and stops it from
            // travelling on to a parent. Both the main Return key and the keypad's Enter end here.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindReplaceBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::windowBackground(palette()));
    // Drawn after the background, which would otherwise cover it; in a bar 70 pixels high the line
    // fills row 69.
    painter.fillRect(QRect(0, height() - 1, width(), 1), Appearance::separator(palette()));
}
