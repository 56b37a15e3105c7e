/*
 * Makes push buttons that show their title literally and are a little larger than their size hint,
 * filled with the accent colour on request.
 */
#include "views/structure/StructureSheetButton.h"

#include "views/common/Appearance.h"

#include <QPushButton>

QString structureSheetButtonText(const QString &title)
{
    // Qt reads a single ampersand in a button text as a shortcut mark and draws a doubled one as
    // one character, so "R&D" is passed as "R&&D".
    return QString(title).replace(u'&', QStringLiteral("&&"));
}

QPushButton *structureSheetButtonLabel(const QString &title, QWidget *parent, bool prominent)
{
    auto *button = new QPushButton(structureSheetButtonText(title), parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    const QSize hint = button->sizeHint();
    button->setMinimumSize(hint.width() + 4, hint.height() + 4);
    if (prominent) {
        QPalette filled = button->palette();
        filled.setColor(QPalette::Button, Appearance::accent(filled));
        filled.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(filled);
    }
    return button;
}
