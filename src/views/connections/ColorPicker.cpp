/*
 * Builds a titled grid of colour swatches from the list of tags and connects each one to the
 * shared ConnectionViewState. The selection marks are set once from the draft at construction and
 * are not updated afterwards, so a later change of the draft does not show in an existing picker.
 */
#include "views/connections/ColorPicker.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/connections/ColorSwatchButton.h"
#include "views/connections/ConnectionViewState.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

ColorPicker::ColorPicker(ConnectionViewState &state, QWidget *parent)
    : QWidget(parent)
{
    auto *title = new QLabel(QStringLiteral("Connection Color"), this);
    title->setFont(Typography::font(Typography::Style::caption, QFont::DemiBold));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    title->setPalette(titlePalette);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    const QList<SavedConnection::ConnectionColor> tags = allCases<SavedConnection::ConnectionColor>();
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const SavedConnection::ConnectionColor tag = tags.at(i);
        auto *swatch = new ColorSwatchButton(ColorSwatchButton::Style::pickerChoice, tag, this);
        swatch->setSelected(state.draft().colorTag == tag);
        // The lambda holds state by reference, so state must outlive this widget. The draft is
        // copied, changed in one field and handed back whole, which keeps its other settings.
        QObject::connect(swatch, &ColorSwatchButton::clicked, this, [&state, tag] {
            SavedConnection draft = state.draft();
            draft.colorTag = tag;
            state.setDraft(std::move(draft));
            state.setShowColorPicker(false);
        });
        // Fills row by row: index 4 lands in row 1, column 1.
        grid->addWidget(swatch, int(i / 3), int(i % 3), Qt::AlignCenter);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addLayout(grid);
}
