#pragma once

class QLayout;
class QWidget;

// A page of a stacked widget holding its content centred between flexible
// spaces: the busy, empty and hint pages of lists and panes.
QWidget *centredPage(QWidget *content, QWidget *parent);
QWidget *centredPage(QLayout *content, QWidget *parent);
