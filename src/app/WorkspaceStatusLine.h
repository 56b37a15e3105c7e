#pragma once

#include <QPointer>
#include <QWidget>

class AppViewModel;
class ElidedLabel;

// The tab's status line along the foot of the detail column: what the last
// operation said (a progress text, a success such as "Row updated", the name
// of a failed operation, a note on the shown result). One line in its own
// strip, so it covers nothing; a text too long for it ends in "…" and shows
// whole in the tooltip.
class WorkspaceStatusLine : public QWidget {
    Q_OBJECT

public:
    static constexpr int lineHeight = 24;

    explicit WorkspaceStatusLine(AppViewModel &vm, QWidget *parent = nullptr);

    ElidedLabel *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void follow();
    void applyColour();

    QPointer<AppViewModel> m_vm;
    ElidedLabel *m_label;
};
