/*
 * Builds the Query toolbar and keeps it in step with the view model and the preferences. Button
 * clicks go out as signals for the owner to act on, while the two row-limit items set the current
 * tab's mode directly. Every change, whether from the view model, the stored limit or the editor,
 * ends in sync(), which reads the state afresh and sets all the changing parts at once. The
 * editor's emptiness is the one input pushed in from outside, through setEditorIsEmpty().
 */
#include "views/query/QueryToolbar.h"

#include "model/Preferences.h"
#include "viewmodel/AppViewModel.h"
#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/query/QueryRowLimit.h"
#include "views/query/RowLimitMenuButton.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace {

// Gives the toolbar's push buttons one look. The icon is coloured from the parent's palette at the
// time of the call.
QPushButton *toolbarButton(const QString &title, IconFactory::Symbol symbol, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setFont(Typography::systemFont(13, QFont::Medium));
    button->setIcon(IconFactory::icon(symbol, Appearance::primaryLabel(parent->palette()), 14));
    button->setFixedHeight(QueryToolbar::buttonHeight);
    // Measured only after the title, font, icon and height are set, since the size hint depends on
    // them.
    button->setMinimumWidth(button->sizeHint().width() + 4);
    button->setAutoDefault(false);
    // A click leaves the keyboard focus where it was, for instance in the editor; Tab still
    // reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}

// The menu is created before its two actions, which are added to it in the initialiser list; the
// members must stay declared in that order. The default item starts with no text, and sync() at
// the end fills it in.
QueryToolbar::QueryToolbar(AppViewModel &vm, Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , vm_(vm)
    , preferences_(preferences)
    , run_(toolbarButton(QStringLiteral("Run"), IconFactory::Symbol::playFill, QStringLiteral("runButton"), this))
    , cancel_(toolbarButton(QStringLiteral("Cancel"), IconFactory::Symbol::stopFill, QStringLiteral("cancelButton"), this))
    , rowLimit_(new RowLimitMenuButton(this))
    , rowLimitMenu_(new QMenu(this))
    , useDefault_(rowLimitMenu_->addAction(QString()))
    , unlimited_(rowLimitMenu_->addAction(QueryRowLimit::unlimitedItemText()))
    , save_(toolbarButton(QStringLiteral("Save"), IconFactory::Symbol::bookmark, QStringLiteral("saveButton"), this))
    , saved_(toolbarButton(QStringLiteral("Saved"), IconFactory::Symbol::booksVertical, QStringLiteral("savedButton"), this))
    , history_(toolbarButton(QStringLiteral("History"), IconFactory::Symbol::clockArrowCirclepath,
                             QStringLiteral("historyButton"), this))
{
    setObjectName(QStringLiteral("queryToolbarContent"));
    // Run is the prominent button: white on the accent colour.
    QPalette prominent = run_->palette();
    // The Disabled group is left alone, so Run loses its accent colours while the editor is empty.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        prominent.setColor(group, QPalette::Button, Appearance::accent(palette()));
        prominent.setColor(group, QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    }
    run_->setPalette(prominent);
    // Replaces the icon from toolbarButton(), whose label colour was chosen for a plain button and
    // not for the accent background.
    run_->setIcon(IconFactory::icon(IconFactory::Symbol::playFill, palette().color(QPalette::HighlightedText), 14));
    save_->setToolTip(QStringLiteral("Save current SQL"));
    saved_->setToolTip(QStringLiteral("Saved queries"));
    history_->setToolTip(QStringLiteral("Query history"));

    rowLimit_->setObjectName(QStringLiteral("rowLimitMenu"));
    rowLimit_->setMenu(rowLimitMenu_);
    useDefault_->setObjectName(QStringLiteral("useAppDefault"));
    unlimited_->setObjectName(QStringLiteral("runFullResult"));
    // The items are not an exclusive group, because a tab with a custom limit has neither of them
    // ticked.
    for (QAction *item : {useDefault_, unlimited_})
        item->setCheckable(true);
    QObject::connect(useDefault_, &QAction::triggered, this, [this] {
        vm_.setQueryTabSafetyMode(QuerySafetyMode::automatic());
        // Qt flips a checkable item before triggered() is sent, so choosing the item already
        // ticked would untick it. Syncing here restores the ticks from the tab's mode, even if the
        // mode did not change.
        sync();
    });
    QObject::connect(unlimited_, &QAction::triggered, this, [this] {
        vm_.setQueryTabSafetyMode(QuerySafetyMode::unlimited());
        // Needed for the same reason as above.
        sync();
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(run_);
    layout->addWidget(cancel_);
    layout->addWidget(rowLimit_);
    layout->addStretch(1);
    layout->addWidget(save_);
    layout->addWidget(saved_);
    layout->addWidget(history_);

    // No shortcut on Run: the menu's Run Query holds Ctrl+Return, and two
    // enabled actions on one key in a window would leave both dead.
    QObject::connect(run_, &QPushButton::clicked, this, &QueryToolbar::runRequested);
    QObject::connect(cancel_, &QPushButton::clicked, this, &QueryToolbar::cancelRequested);
    QObject::connect(save_, &QPushButton::clicked, this, &QueryToolbar::saveRequested);
    QObject::connect(saved_, &QPushButton::clicked, this, &QueryToolbar::savedQueriesRequested);
    QObject::connect(history_, &QPushButton::clicked, this, &QueryToolbar::historyRequested);

    // Running, the tab list and the selected tab each affect what is shown: the first swaps Run
    // and Cancel, the other two can change the mode behind the row limit.
    QObject::connect(&vm, &AppViewModel::isRunningQueryChanged, this, &QueryToolbar::sync);
    QObject::connect(&vm, &AppViewModel::queryTabsChanged, this, &QueryToolbar::sync);
    QObject::connect(&vm, &AppViewModel::selectedQueryTabIDChanged, this, &QueryToolbar::sync);
    // Other preferences have no effect on the toolbar, so their changes are ignored.
    QObject::connect(&preferences, &Preferences::changed, this, [this](const QString &key) {
        if (key == QueryRowLimit::safetyLimitKey)
            sync();
    });
    // Sets the first state: without it Run and Cancel would both show and the row limit would have
    // no text.
    sync();
}

void QueryToolbar::setEditorIsEmpty(bool isEmpty)
{
    // Starts out true, so Run and Save stay disabled until the owner reports some text.
    editorIsEmpty_ = isEmpty;
    sync();
}

void QueryToolbar::sync()
{
    const bool running = vm_.isRunningQuery();
    // Just one of the two is visible at a time, and as neighbours in the layout they appear in the
    // same place.
    run_->setVisible(!running);
    cancel_->setVisible(running);
    run_->setEnabled(!editorIsEmpty_);
    save_->setEnabled(!editorIsEmpty_);

    // Without a selected tab there is no mode; the toolbar then shows the application default and
    // ticks its item.
    const std::optional<qsizetype> index = vm_.selectedQueryTabIndex();
    const std::optional<QuerySafetyMode> mode =
        index ? std::optional<QuerySafetyMode>(vm_.queryTabs().at(*index).safetyMode) : std::nullopt;
    const qint64 applicationDefault = QueryRowLimit::applicationDefault(preferences_);
    const QString text = QueryRowLimit::text(mode, applicationDefault);
    rowLimit_->setLabelText(text);
    rowLimit_->setToolTip((QStringLiteral("Query row limit: ") + text).toHtmlEscaped());
    // The item names the default even when the tab does not use it: with a default of 1000 and an
    // unlimited tab the button reads "No LIMIT" and this item "Use App Default (1000)".
    useDefault_->setText(QueryRowLimit::defaultItemText(applicationDefault));
    useDefault_->setChecked(!mode || mode->kind() == QuerySafetyMode::Case::automatic);
    // The mode is tested for presence first, so with no tab this item is unticked.
    unlimited_->setChecked(mode && mode->kind() == QuerySafetyMode::Case::unlimited);
}
