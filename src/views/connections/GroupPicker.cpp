/*
 * Shows the draft's group on a button and changes it through a popover list. Whether the list is
 * open is a flag in ConnectionViewState: the button sets it, and syncPopover() opens or closes the
 * popover to match when pickersChanged arrives. Picking a row replaces the draft and clears the
 * flag, and draftChanged brings the button up to date through refresh().
 */
#include "views/connections/GroupPicker.h"

#include "model/TextComparison.h"
#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "views/common/Popover.h"
#include "views/common/PopoverSelectionRow.h"
#include "look/Typography.h"
#include "views/connections/ConnectionViewState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel *iconLabel(IconFactory::Symbol symbol, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The pixmap is made for the parent's pixel ratio so it stays sharp on dense screens; without
    // a parent the ratio is 1.
    label->setPixmap(IconFactory::pixmap(symbol, color, size, parent ? parent->devicePixelRatioF() : 1.0));
    label->setFixedSize(size, size);
    return label;
}

// A row of the group list: the selection mark and the name.
QWidget *groupRowContent(const QString &title, bool selected, const QPalette &palette)
{
    auto *content = new QWidget;
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const QColor markColor = selected ? Appearance::accent(palette)
                                      : Appearance::withOpacity(Appearance::secondaryLabel(palette), 0.45);
    layout->addWidget(iconLabel(selected ? IconFactory::Symbol::checkmarkCircleFill : IconFactory::Symbol::circle,
                                markColor, 14, content));
    auto *text = new QLabel(title, content);
    // Group names are typed by the user, so one containing markup must appear literally instead of
    // being rendered as rich text.
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text, 1);
    return content;
}

}

GroupPicker::GroupPicker(ConnectionViewState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_pickerButton(new QPushButton(this))
    , m_icon(new QLabel(m_pickerButton))
    , m_title(new QLabel(m_pickerButton))
{
    m_pickerButton->setObjectName(QStringLiteral("groupPickerButton"));
    m_pickerButton->setCursor(Qt::PointingHandCursor);
    m_pickerButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    m_pickerButton->setMinimumHeight(22);
    m_pickerButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Typography::systemFont(12, QFont::Medium));
    auto *chevron = iconLabel(IconFactory::Symbol::chevronUpDown, Appearance::secondaryLabel(palette()), 10, m_pickerButton);
    auto *label = new QHBoxLayout(m_pickerButton);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(8);
    label->addWidget(m_icon);
    label->addWidget(m_title);
    label->addStretch(1);
    label->addSpacing(8);
    label->addWidget(chevron);
    // The labels cover the button, so mouse events are let through to it and a click on the icon
    // or the name still opens the list.
    for (QWidget *child : std::initializer_list<QWidget *>{m_icon, m_title, chevron})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *newGroup = new QToolButton(this);
    newGroup->setObjectName(QStringLiteral("newGroupForDraftButton"));
    newGroup->setAutoRaise(true);
    newGroup->setCursor(Qt::PointingHandCursor);
    newGroup->setIcon(IconFactory::icon(IconFactory::Symbol::plusCircle, Appearance::secondaryLabel(palette()), 14));
    newGroup->setFixedSize(28, 28);
    newGroup->setToolTip(QStringLiteral("New group"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_pickerButton, 1);
    layout->addWidget(newGroup);
    setMinimumHeight(22);

    QObject::connect(m_pickerButton, &QAbstractButton::clicked, this, [this] { m_state.setShowGroupPicker(true); });
    QObject::connect(newGroup, &QToolButton::clicked, this,
                     [this] { m_state.beginNewGroup(ConnectionViewState::NewGroupTarget::draft); });
    QObject::connect(&m_state, &ConnectionViewState::draftChanged, this, &GroupPicker::refresh);
    QObject::connect(&m_state, &ConnectionViewState::pickersChanged, this, &GroupPicker::syncPopover);
    // The signals only report later changes, so the button is filled in once here.
    refresh();
}

// Works on a copy, so the caller's list keeps its order. For example, "beta", "Alpha", "alpha"
// becomes "Alpha", "alpha", "beta": the two equal names stay as they came.
QStringList GroupPicker::sortedGroups(const QStringList &groups)
{
    QStringList sorted = groups;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return localizedCaseInsensitiveCompare(a, b) < 0;
    });
    return sorted;
}

void GroupPicker::refresh()
{
    const QString &group = m_state.draft().group;
    const bool grouped = !group.isEmpty();
    const QColor iconColor = grouped ? Appearance::accent(palette()) : Appearance::secondaryLabel(palette());
    m_icon->setPixmap(IconFactory::pixmap(grouped ? IconFactory::Symbol::folder : IconFactory::Symbol::tray, iconColor,
                                          13, devicePixelRatioF()));
    m_icon->setFixedSize(13, 13);
    m_title->setText(grouped ? group : QStringLiteral("None"));
    Appearance::setTextColor(m_title, grouped ? Appearance::primaryLabel(palette()) : Appearance::secondaryLabel(palette()));
}

void GroupPicker::syncPopover()
{
    // Nothing to do when the flag and the popover already agree. This also stops the round trip in
    // which closing the popover clears the flag and leads back here.
    if (m_state.showGroupPicker() == (m_popover != nullptr))
        return;
    if (!m_state.showGroupPicker()) {
        // The pointer is not reset here; the closed handler does that for this path and for a
        // popover the user dismisses.
        m_popover->close();
        return;
    }
    m_popover = new Popover(makeGroupList(), this);
    m_popover->setObjectName(QStringLiteral("groupPickerPopover"));
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(m_popover, &Popover::closed, this, [this] {
        // The popover deletes itself on close, so the pointer must be dropped. It goes before the
        // flag is cleared: in the other order, a syncPopover() triggered by the flag would still
        // see a popover and close it again.
        m_popover = nullptr;
        m_state.setShowGroupPicker(false);
    });
    m_popover->showBelow(m_pickerButton);
}

// Built anew for each opening, so the rows and the selection mark reflect the groups and the draft
// at that moment.
QWidget *GroupPicker::makeGroupList()
{
    auto *list = new QWidget;
    list->setFixedWidth(240);
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);

    const auto addRow = [this, list, layout](const QString &title, const QString &group) {
        const bool selected = m_state.draft().group == group;
        auto *row = new PopoverSelectionRow(selected, groupRowContent(title, selected, palette()), nullptr, list);
        row->setAccessibleName(title);
        // The group is captured by value because the row is clicked long after the loop that named
        // it has ended. The list is closed through the flag, so the popover and the state stay in
        // step.
        QObject::connect(row, &PopoverSelectionRow::clicked, this, [this, group] {
            SavedConnection draft = m_state.draft();
            draft.group = group;
            m_state.setDraft(std::move(draft));
            m_state.setShowGroupPicker(false);
        });
        layout->addWidget(row);
    };
    // An empty group name stands for no group, matching the test in refresh().
    addRow(QStringLiteral("None"), QString());
    for (const QString &group : sortedGroups(m_state.vm().connectionGroups()))
        addRow(group, group);
    return list;
}
