/*
 * Edits a table's engine, collation and comment, with the card's own members as the values and the
 * widgets as their display. A menu choice goes through setEngine or setCollation, the same setters
 * the owner uses, so value and label change together. The menus are filled by callbacks that read
 * the current value and the server's lists when they run, so new lists need no rebuild of the
 * card.
 */
#include "views/structure/StorageOptionsCard.h"

#include "look/Appearance.h"
#include "views/common/MenuLabelButton.h"
#include "look/Typography.h"
#include "views/structure/TableOptionRules.h"
#include "views/common/TransferLabels.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// A caption 5 pixels above its control, both the full width.
QVBoxLayout *captioned(const QString &caption, QWidget *control, QWidget *parent)
{
    QLabel *label = TransferLabels::plain(parent, Typography::font(Typography::Style::caption), &Appearance::secondaryLabel);
    label->setText(caption);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(label);
    column->addWidget(control);
    return column;
}

void fillChoices(QMenu &menu, const QStringList &choices, const std::function<void(const QString &)> &choose)
{
    for (const QString &choice : choices) {
        QAction *action = menu.addAction(MenuLabelButton::menuText(choice));
        // The action carries the raw choice, so the value set does not depend on how menuText
        // renders it. With the menu as context, the connection ends with the menu.
        QObject::connect(action, &QAction::triggered, &menu, [choose, choice] { choose(choice); });
    }
}

}

StorageOptionsCard::StorageOptionsCard(QWidget *parent)
    : TableOptionsCard(QStringLiteral("Storage"), parent)
    , m_engineMenu(new MenuLabelButton(this))
    , m_collationMenu(new MenuLabelButton(this))
    , m_comment(new QLineEdit(this))
{
    m_engineMenu->setObjectName(QStringLiteral("engineMenu"));
    m_collationMenu->setObjectName(QStringLiteral("collationMenu"));
    m_comment->setObjectName(QStringLiteral("commentField"));
    m_comment->setPlaceholderText(QStringLiteral("Optional table comment"));
    // The field shows a line break as a space: the value changes only
    // through the user's own edits, so an untouched comment saves unchanged.
    QObject::connect(m_comment, &QLineEdit::textEdited, this, [this](const QString &text) { m_commentValue = text; });
    m_engineMenu->setMenuFiller([this](QMenu &menu) {
        fillChoices(menu, TableOptionRules::engineOptions(m_engine, m_serverEngines),
                    [this](const QString &engine) { setEngine(engine); });
    });
    m_collationMenu->setMenuFiller([this](QMenu &menu) {
        fillChoices(menu, TableOptionRules::collationOptions(m_collation, m_serverCollations),
                    [this](const QString &collation) { setCollation(collation); });
    });

    auto *menus = new QGridLayout;
    menus->setContentsMargins(0, 0, 0, 0);
    menus->setHorizontalSpacing(12);
    // Equal stretches share the width evenly between the two menus.
    menus->setColumnStretch(0, 1);
    menus->setColumnStretch(1, 1);
    menus->addLayout(captioned(QStringLiteral("Engine"), m_engineMenu, this), 0, 0, Qt::AlignTop);
    menus->addLayout(captioned(QStringLiteral("Collation"), m_collationMenu, this), 0, 1, Qt::AlignTop);
    content()->setSpacing(12);
    content()->addLayout(menus);
    content()->addLayout(captioned(QStringLiteral("Comment"), m_comment, this));
    // Run once the widgets exist, so the labels match the empty values from the start.
    setEngine(QString());
    setCollation(QString());
}

void StorageOptionsCard::setEngine(const QString &engine)
{
    m_engine = engine;
    m_engineMenu->setLabelText(engine);
}

void StorageOptionsCard::setCollation(const QString &collation)
{
    m_collation = collation;
    // The prompt is display only: with no collation the label reads "Select collation" while
    // collation() still answers an empty string.
    m_collationMenu->setLabelText(collation.isEmpty() ? QStringLiteral("Select collation") : collation);
    m_collationMenu->setPlaceholder(collation.isEmpty());
}

void StorageOptionsCard::setComment(const QString &comment)
{
    // Stored by hand, because setText does not emit textEdited, the signal that otherwise updates
    // the value.
    m_commentValue = comment;
    m_comment->setText(comment);
    // setText leaves the cursor at the end, which would scroll a long comment to its tail; this
    // shows its beginning.
    m_comment->setCursorPosition(0);
}
