#pragma once

#include <QToolButton>

class Popover;

// A small question-mark button; a press opens (or closes) a popover with its
// help message. Each button keeps its own popover state.
class InlineHelpButton : public QToolButton {
    Q_OBJECT

public:
    explicit InlineHelpButton(const QString &message, QWidget *parent = nullptr);

    const QString &message() const { return m_message; }
    bool showPopover() const { return m_showPopover; }
    void setShowPopover(bool show);

private:
    QString m_message;
    bool m_showPopover = false;
    Popover *m_popover = nullptr;
};
