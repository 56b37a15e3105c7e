#pragma once

#include "model/ContentTab.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

// One capsule of the mode tab group: a glyph and a title, accent-coloured when
// it is the active mode.
class ModeTabButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 96;

    ModeTabButton(ContentTab mode, QWidget *parent = nullptr);

    ContentTab mode() const;
    void setActive(bool active);
    bool isActive() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    ContentTab mode_;
    bool active_ = false;
};

// Content, Query and Structure side by side on a rounded control background.
class ModeTabBar : public QWidget {
    Q_OBJECT

public:
    explicit ModeTabBar(QWidget *parent = nullptr);

    void setActiveMode(ContentTab mode);
    QList<ModeTabButton *> buttons() const;

signals:
    void modeRequested(ContentTab mode);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<ModeTabButton *> buttons_;
};
