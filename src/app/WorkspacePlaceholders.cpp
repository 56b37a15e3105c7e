#include "app/WorkspacePlaceholders.h"

#include "app/FennickView.h"
#include "views/common/Appearance.h"
#include "views/common/Typography.h"

#include <QLabel>
#include <QVBoxLayout>

ConnectionScreenPlaceholder::ConnectionScreenPlaceholder(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("connectionScreen"));
    setAutoFillBackground(true);
    auto *title = new QLabel(QStringLiteral("Connections"), this);
    title->setFont(Typography::font(Typography::Style::title3, QFont::DemiBold));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(new FennickView(FennickView::Pose::head, QSize(96, 96), this), 0, Qt::AlignHCenter);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

AreaPlaceholder::AreaPlaceholder(const QString &name, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name);
    setAccessibleName(name);
    setAutoFillBackground(true);
}
