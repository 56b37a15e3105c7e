/*
 * Gives a widget a child object that recolours its text on palette and parent changes and is
 * deleted with it.
 */
#include "views/structure/PaletteRoleText.h"

#include <QEvent>
#include <QWidget>

namespace {

class RoleFollower : public QObject {
public:
    RoleFollower(QWidget *widget, PaletteRoleText::ColorRole role)
        : QObject(widget)
        , m_widget(widget)
        , m_role(role)
    {
        apply();
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // setPalette sends a PaletteChange back to this filter; without the flag apply would call
        // itself again.
        if (watched == m_widget && !m_applying &&
            (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange))
            apply();
        return false;
    }

private:
    void apply()
    {
        m_applying = true;
        QPalette colours = m_widget->palette();
        // Read from the window, because the widget's own palette already holds the derived colour.
        const QColor colour = m_role(m_widget->window()->palette());
        colours.setColor(QPalette::WindowText, colour);
        colours.setColor(QPalette::Text, colour);
        m_widget->setPalette(colours);
        m_applying = false;
    }

    QWidget *m_widget;
    PaletteRoleText::ColorRole m_role;
    bool m_applying = false;
};

}

void PaletteRoleText::follow(QWidget *widget, ColorRole role)
{
    new RoleFollower(widget, role);
}
