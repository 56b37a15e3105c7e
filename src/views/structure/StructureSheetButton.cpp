#include "views/structure/StructureSheetButton.h"

#include "views/common/SheetFrame.h"

#include <QPushButton>

QString structureSheetButtonText(const QString &title)
{
    return QString(title).replace(u'&', QStringLiteral("&&"));
}

QPushButton *structureSheetButtonLabel(const QString &title, QWidget *parent, bool prominent)
{
    QPushButton *button = SheetFrame::textButton(title, parent);
    if (prominent)
        SheetFrame::makeProminent(button);
    return button;
}
