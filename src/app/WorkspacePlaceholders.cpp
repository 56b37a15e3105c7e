/*
 * Fills an area with the plain window background under a given name.
 */
#include "app/WorkspacePlaceholders.h"

AreaPlaceholder::AreaPlaceholder(const QString &name, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name);
    setAccessibleName(name);
    setAutoFillBackground(true);
}
