/*
 * Shows the connection's state as a dot, a title with a badge, and a smaller second line. show
 * derives all of them together from its arguments, and the getters read the state back from the
 * widgets, so no separate copy can drift apart.
 */
#include "views/sidebar/ConnectionHeader.h"

#include "views/common/FadingLabel.h"
#include "look/Typography.h"
#include "views/sidebar/SafeguardBadge.h"
#include "views/sidebar/StatusDot.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

FadingLabel *oneLineLabel(const QString &name, const QFont &font, qreal opacity, QWidget *parent)
{
    auto *label = new FadingLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextColorRole(QPalette::WindowText, opacity);
    // A long name is cut with an ellipsis and never widens the column.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // An explicit minimum overrides the one the label suggests for its text, which lets the layout
    // shrink it; 0 would count as unset.
    label->setMinimumWidth(1);
    return label;
}

}

ConnectionHeader::ConnectionHeader(QWidget *parent)
    : QWidget(parent)
    , m_dot(new StatusDot(this))
    , m_title(oneLineLabel(QStringLiteral("connectionTitle"), Typography::systemFont(14, QFont::Bold), 1.0, this))
    , m_badge(new SafeguardBadge(this))
    , m_host(oneLineLabel(QStringLiteral("connectedHost"), Typography::systemFont(11, QFont::Medium), 0.55, this))
{
    auto *titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(6);
    titleLine->addWidget(m_title, 0, Qt::AlignVCenter);
    titleLine->addWidget(m_badge, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, keeping the badge right beside the title.
    titleLine->addStretch(1);

    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    lines->addLayout(titleLine);
    lines->addWidget(m_host);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(10);
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    layout->addLayout(lines, 1);
    // The height stays the same when the second line comes or goes.
    setFixedHeight(56);
}

void ConnectionHeader::show(const QString &title, bool showsBadge, bool isConnected, bool isLost,
                            const QString &connectedHost)
{
    // A lost connection can still arrive with isConnected true, so both flags are needed here.
    const bool live = isConnected && !isLost;
    m_dot->setConnected(live);
    const QString shown = live ? title : QStringLiteral("Disconnected");
    m_title->setText(shown, false);
    m_title->setToolTip(isLost ? QStringLiteral("The connection to the server was lost; the next action connects again.")
                               : shown.toHtmlEscaped());
    m_badge->setVisible(showsBadge && live);
    // A lost connection names what the next action connects to again.
    const QString below = isLost ? title : connectedHost;
    m_host->setText(below, false);
    // The second line is left out when it would repeat the title. With title "Prod" and host "db1"
    // it shows "db1"; once lost, the title reads "Disconnected" and this line "Prod"; when not
    // connected it is hidden.
    m_host->setVisible(isConnected && below != shown);
}

// The text on show, thus "Disconnected" unless the connection is live.
QString ConnectionHeader::title() const
{
    return m_title->text();
}

// The second line's text, even while hidden; for a lost connection this is the title passed to
// show.
QString ConnectionHeader::connectedHost() const
{
    return m_host->text();
}

bool ConnectionHeader::showsHost() const
{
    // isHidden reflects the label's own setting, whereas isVisible would also be false while the
    // window is not on show.
    return !m_host->isHidden();
}

bool ConnectionHeader::showsBadge() const
{
    return !m_badge->isHidden();
}

bool ConnectionHeader::isConnected() const
{
    return m_dot->isConnected();
}
