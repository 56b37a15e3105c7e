/*
 * Puts equal stretches above and below the content, so spare height is split evenly between them.
 */
#include "views/common/CentredPage.h"

#include <QVBoxLayout>
#include <QWidget>

QWidget *centredPage(QWidget *content, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QWidget *centredPage(QLayout *content, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    // Added without an alignment, the layout spans the page's width and must centre its own items
    // sideways.
    layout->addLayout(content);
    layout->addStretch(1);
    return page;
}
