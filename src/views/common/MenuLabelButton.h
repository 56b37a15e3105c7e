#pragma once

#include "views/common/IconFactory.h"

#include <QToolButton>

#include <functional>
#include <optional>

class QMenu;

// A pop-up menu button drawn as a field: its label on one line, then the
// up-down chevron, on the window background with a faint separator border.
// The label is painted as plain text, so an "&" in it shows as it stands.
// The menu is filled each time it opens, so many buttons over long lists
// cost nothing until one is used.
class MenuLabelButton : public QToolButton {
    Q_OBJECT

public:
    explicit MenuLabelButton(QWidget *parent = nullptr);

    void setLabelText(const QString &text);
    QString labelText() const { return m_labelText; }
    // A symbol drawn before the label, in the label's colour.
    void setLeadingSymbol(std::optional<IconFactory::Symbol> symbol);
    // The label stands for "nothing chosen" and is drawn in the secondary colour.
    void setPlaceholder(bool placeholder);
    bool isPlaceholder() const { return m_placeholder; }
    // Space between the border and the content; 10 by 8 unless set.
    void setInsets(int horizontal, int vertical);
    // Fills the (emptied) menu just before it opens.
    void setMenuFiller(std::function<void(QMenu &)> filler);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A menu item's text for a name as it stands: Qt reads "&" as a mnemonic
    // marker, so each one is doubled.
    static QString menuText(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int leadingWidth() const;

    QString m_labelText;
    std::function<void(QMenu &)> m_filler;
    std::optional<IconFactory::Symbol> m_leadingSymbol;
    bool m_placeholder = false;
    int m_horizontalInset = 10;
    int m_verticalInset = 8;
};
