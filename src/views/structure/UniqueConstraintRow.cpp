/*
 * Builds a row once, from its own copy of an index: two stacked labels at the left and a trash
 * button at the right. The row deletes nothing itself. A click on the button leaves as
 * dropRequested with the stored index, so a receiver learns which constraint is meant without
 * looking up the row.
 */
#include "views/structure/UniqueConstraintRow.h"

#include "look/Appearance.h"
#include "views/common/ElidedLabel.h"
#include "views/common/TrashButton.h"
#include "look/Typography.h"
#include "views/structure/PaletteRoleText.h"
#include "views/structure/TableOptionRules.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

ElidedLabel *rowLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new ElidedLabel(text, parent);
    label->setFont(font);
    // The label may cut its text short, so the tooltip carries the whole of it. Tooltips detect
    // rich text, and a name such as <b>id</b> would be rendered as markup without the escaping.
    label->setToolTip(text.toHtmlEscaped());
    return label;
}

}

UniqueConstraintRow::UniqueConstraintRow(const IndexInfo &index, QWidget *parent)
    : RoundedPanel(10, &Appearance::windowBackground, parent)
    , m_index(index)
    , m_trash(new TrashButton(this))
{
    ElidedLabel *name =
        rowLabel(TableOptionRules::indexDisplayName(index), Typography::monospacedFont(12, QFont::DemiBold), this);
    name->setObjectName(QStringLiteral("constraintName"));
    ElidedLabel *columns =
        rowLabel(index.columns.join(QStringLiteral(", ")), Typography::font(Typography::Style::caption), this);
    columns->setObjectName(QStringLiteral("constraintColumns"));
    PaletteRoleText::follow(name, &Appearance::primaryLabel);
    PaletteRoleText::follow(columns, &Appearance::secondaryLabel);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(name);
    texts->addWidget(columns);
    m_trash->setToolTip(QStringLiteral("Delete Unique Constraint"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    // Stretch 1 gives the labels the spare width, while the button keeps its own size.
    layout->addLayout(texts, 1);
    layout->addWidget(m_trash, 0, Qt::AlignVCenter);
    // The signal hands out a reference to this row's member, so the row has to outlive the
    // emission.
    QObject::connect(m_trash, &TrashButton::clicked, this, [this] { emit dropRequested(m_index); });
}
