/*
 * Shows the selected table's details as a grid of label and value cells with an optional comment
 * below. The constructor builds the widgets once; follow() then only rewrites texts and
 * visibility, at the end of construction and again when the view model reports changed details or
 * another selection. The label and value lists run in parallel: index i in both is the same cell,
 * and it takes entry i of StructureText::detailCells(). The public getters read back from the
 * widgets, so they report what was last written there.
 */
#include "views/structure/StructureDetailsPanel.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/SeparatorLine.h"
#include "views/common/WrappedTextLabel.h"
#include "views/structure/StructureText.h"

#include "viewmodel/AppViewModel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Has to match the number of entries StructureText::detailCells() returns. follow() stops at the
// shorter of the two, so a surplus entry would not be shown and a missing one would leave its cell
// with the old text.
constexpr int cellCount = 8;

// One cell: the label over the value, on a rounded rectangle.
class DetailCell : public QWidget {
public:
    // Adding the widgets to this layout makes the cell their parent, whatever parent they were
    // created with.
    DetailCell(QLabel *label, QWidget *value, QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 7, 10, 7);
        layout->setSpacing(4);
        layout->addWidget(label);
        layout->addWidget(value);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // An explicit minimum overrides the one the contents ask for, so a long value does not
        // keep the columns from shrinking with the panel.
        setMinimumWidth(10);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Appearance::windowBackground(palette()));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// The colour function gets the label's own palette, and its result goes into WindowText, the role
// a QLabel draws its text with.
QLabel *detailsPlainLabel(const QFont &font, QColor (*color)(const QPalette &), QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color(palette));
    label->setPalette(palette);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignored makes the layout disregard the width of the text, so a long comment cannot widen the
    // panel.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

}

// Members are initialised in the order the header declares them, and each of these is the parent
// of the next: m_panel, m_commentBlock, m_comment. Reordering the declarations would pass on an
// unset pointer.
StructureDetailsPanel::StructureDetailsPanel(AppViewModel &vm, QWidget *parent)
    : QWidget(parent)
    , m_vm(&vm)
    , m_panel(new QWidget(this))
    , m_commentBlock(new QWidget(m_panel))
    , m_comment(detailsPlainLabel(Typography::font(Typography::Style::caption), &Appearance::primaryLabel, m_commentBlock))
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    for (int i = 0; i < cellCount; ++i) {
        QLabel *label =
            detailsPlainLabel(Typography::font(Typography::Style::caption, QFont::DemiBold), &Appearance::secondaryLabel, m_panel);
        auto *value = new WrappedTextLabel(m_panel);
        value->setFont(Typography::monospacedFont(12, QFont::Medium));
        value->setColorRole(&Appearance::primaryLabel);
        // At most two lines: a value is a name or a server text, rarely long.
        value->setMaxLines(2);
        m_labels.append(label);
        m_values.append(value);
        // Fills row by row, four to a row: i = 5 goes to row 1, column 1.
        grid->addWidget(new DetailCell(label, value, m_panel), i / 4, i % 4);
        grid->setColumnStretch(i % 4, 1);
    }
    auto *commentTitle =
        detailsPlainLabel(Typography::font(Typography::Style::caption, QFont::DemiBold), &Appearance::secondaryLabel, m_commentBlock);
    commentTitle->setText(QStringLiteral("Comment"));
    m_comment->setObjectName(QStringLiteral("structureComment"));
    m_comment->setWordWrap(true);
    auto *comment = new QVBoxLayout(m_commentBlock);
    comment->setContentsMargins(0, 0, 0, 0);
    comment->setSpacing(5);
    comment->addWidget(commentTitle);
    comment->addWidget(m_comment);

    auto *panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(14, 10, 14, 10);
    panel->setSpacing(10);
    panel->addLayout(grid);
    panel->addWidget(m_commentBlock);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel);
    // The divider is a child of this widget, so hiding the panel hides it too.
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));

    QObject::connect(&vm, &AppViewModel::tableDetailsChanged, this, &StructureDetailsPanel::follow);
    QObject::connect(&vm, &AppViewModel::selectedItemChanged, this, &StructureDetailsPanel::follow);
    // The signals only report later changes, so the present state is read here.
    follow();
}

QString StructureDetailsPanel::value(const QString &label) const
{
    // Compares with the texts on display, so a label is found only once follow() has filled the
    // cells. While the panel is hidden they keep the texts of the table shown last.
    for (int i = 0; i < cellCount; ++i) {
        if (m_labels[i]->text() == label)
            return m_values[i]->text();
    }
    return {};
}

bool StructureDetailsPanel::showsComment() const
{
    // isHidden() asks for the block's own flag. isVisible() would also be false whenever the panel
    // or its window is not on screen.
    return !m_commentBlock->isHidden();
}

QString StructureDetailsPanel::commentText() const
{
    return m_comment->text();
}

void StructureDetailsPanel::follow()
{
    // m_vm turns null when the view model is destroyed. It is tested first, so the other two calls
    // are not made without it.
    const bool shown = m_vm && m_vm->tableDetails() && m_vm->selectedItem();
    setVisible(shown);
    if (!shown)
        return;
    const TableDetails &details = *m_vm->tableDetails();
    const QList<StructureText::DetailCell> cells = StructureText::detailCells(details, *m_vm->selectedItem());
    for (int i = 0; i < cellCount && i < cells.size(); ++i) {
        m_labels[i]->setText(cells[i].label);
        m_values[i]->setText(cells[i].value);
    }
    // The text is set even when the block is hidden, so a comment from the previous table does not
    // linger in commentText().
    m_commentBlock->setVisible(details.hasComment());
    m_comment->setText(details.comment.value_or(QString()));
}

void StructureDetailsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The geometry is in this widget's coordinates, as the painter is. Only the panel's area is
    // filled, not the divider's.
    painter.fillRect(m_panel->geometry(), Appearance::withOpacity(Appearance::windowBackground(palette()), 0.65));
}
