/*
 * Edits the SSH part of the connection draft, which lives in ConnectionViewState and not in this
 * widget. The line edits are tied to members of the draft through DraftBinding. Clearing or
 * choosing an identity file instead copies the draft, changes one member and hands the copy back
 * with setDraft. The badge, the help text and the clear button are derived from the draft in
 * refresh, which runs once at construction and again on each draftChanged signal.
 */
#include "views/connections/SshTunnelBox.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/common/CapsuleBadge.h"
#include "views/connections/ConnectionDraftRules.h"
#include "views/connections/ConnectionViewState.h"
#include "views/connections/DraftBinding.h"
#include "views/connections/FieldBox.h"
#include "views/connections/LabeledField.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The row has no parent yet; the box's main layout takes it over in addLayout. Zero margins leave
// the outer spacing to that layout.
QHBoxLayout *fieldRow()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return row;
}

}

SshTunnelBox::SshTunnelBox(ConnectionViewState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_badge(new CapsuleBadge(8, 4, 0.10, this))
    , m_help(new QLabel(this))
{
    setObjectName(QStringLiteral("sshTunnelBox"));

    auto *titleIcon = new QLabel(this);
    // The device pixel ratio is passed along so the pixmap can be made sharp on a high-density
    // screen.
    titleIcon->setPixmap(IconFactory::pixmap(IconFactory::Symbol::lockShield, Appearance::primaryLabel(palette()), 12,
                                             devicePixelRatioF()));
    auto *title = new QLabel(QStringLiteral("SSH Tunnel"), this);
    title->setFont(Typography::font(Typography::Style::caption, QFont::DemiBold));
    auto *header = fieldRow();
    header->addWidget(titleIcon);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(m_badge);

    auto *sshHost = DraftBinding::plainLineEdit(QStringLiteral("bastion.example.com"), this);
    sshHost->setObjectName(QStringLiteral("sshHostField"));
    DraftBinding::text(sshHost, state, &SavedConnection::sshHost);
    auto *sshPort = DraftBinding::plainLineEdit(QStringLiteral("22"), this);
    sshPort->setObjectName(QStringLiteral("sshPortField"));
    DraftBinding::port(sshPort, state, &SavedConnection::sshPort);
    auto *hostRow = fieldRow();
    // add returns the LabeledField, so the row receives the whole captioned field and not the bare
    // line edit.
    hostRow->addWidget((new LabeledField(QStringLiteral("SSH Host"), this))->add(sshHost), 1);
    // Stretch 0 and a limit of 84 pixels keep the port narrow, while the host, with stretch 1,
    // takes the remaining width.
    hostRow->addWidget((new LabeledField(QStringLiteral("SSH Port"), this, 84))->add(sshPort), 0);

    auto *sshUser = DraftBinding::plainLineEdit(QStringLiteral("ubuntu"), this);
    sshUser->setObjectName(QStringLiteral("sshUserField"));
    DraftBinding::text(sshUser, state, &SavedConnection::sshUser);
    auto *sshPassword = DraftBinding::plainLineEdit(QStringLiteral("••••••••"), this);
    sshPassword->setObjectName(QStringLiteral("sshPasswordField"));
    // Masks the typed characters on screen only; text() still returns the real password to code
    // that reads it.
    sshPassword->setEchoMode(QLineEdit::Password);
    DraftBinding::text(sshPassword, state, &SavedConnection::sshPassword);
    auto *userRow = fieldRow();
    userRow->addWidget((new LabeledField(QStringLiteral("SSH Username"), this))->add(sshUser), 1);
    userRow->addWidget((new LabeledField(QStringLiteral("SSH Password (optional)"), this))->add(sshPassword), 1);

    m_help->setObjectName(QStringLiteral("sshTunnelHelp"));
    m_help->setTextFormat(Qt::PlainText);
    m_help->setWordWrap(true);
    m_help->setFont(Typography::font(Typography::Style::caption));
    QPalette helpPalette = m_help->palette();
    helpPalette.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    m_help->setPalette(helpPalette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addLayout(header);
    layout->addLayout(hostRow);
    layout->addLayout(userRow);
    // identityFileRow creates m_clearIdentityFile, which refresh uses without a null check, so
    // this must come before the refresh call below.
    layout->addWidget(identityFileRow());
    layout->addWidget(m_help);

    QObject::connect(&m_state, &ConnectionViewState::draftChanged, this, &SshTunnelBox::refresh);
    // The signal reports only later changes, so the draft as it stands now has to be shown by
    // hand.
    refresh();
}

// Builds the path field with its two buttons in one box. A path can be typed, cleared or picked
// from a dialog, and each way ends in the same draft member.
QWidget *SshTunnelBox::identityFileRow()
{
    auto *field = new LabeledField(QStringLiteral("SSH Identity File (optional)"), this);
    auto *path = DraftBinding::plainLineEdit(QStringLiteral("~/.ssh/id_ed25519"), field);
    path->setObjectName(QStringLiteral("sshIdentityFileField"));
    DraftBinding::text(path, m_state, &SavedConnection::sshIdentityFile);

    m_clearIdentityFile = new QToolButton(field);
    m_clearIdentityFile->setObjectName(QStringLiteral("clearIdentityFileButton"));
    m_clearIdentityFile->setAutoRaise(true);
    m_clearIdentityFile->setCursor(Qt::PointingHandCursor);
    m_clearIdentityFile->setIcon(
        IconFactory::icon(IconFactory::Symbol::xmarkCircleFill, Appearance::secondaryLabel(palette()), 14));
    m_clearIdentityFile->setFixedSize(28, 28);
    m_clearIdentityFile->setToolTip(QStringLiteral("Clear identity file"));
    QObject::connect(m_clearIdentityFile, &QToolButton::clicked, this, &SshTunnelBox::clearSSHIdentityFile);

    auto *choose = new QPushButton(QStringLiteral("Choose…"), field);
    choose->setObjectName(QStringLiteral("chooseIdentityFileButton"));
    // Within a dialog a push button is auto-default, and Return in a line edit could then open the
    // file chooser.
    choose->setAutoDefault(false);
    choose->setFont(Typography::font(Typography::Style::subheadline));
    QObject::connect(choose, &QPushButton::clicked, this, &SshTunnelBox::chooseSSHIdentityFile);

    field->box()->row()->setContentsMargins(9, 5, 5, 5);
    // Widgets are added in the order path, clear, choose. Only the path stretches, so the buttons
    // keep their size when the box grows.
    field->add(path, 1)->add(m_clearIdentityFile, 0)->add(choose, 0);
    return field;
}

// Only reads the draft and never sets it, so running on draftChanged can't start a loop of
// changes.
void SshTunnelBox::refresh()
{
    const SavedConnection &draft = m_state.draft();
    m_badge->setText(ConnectionDraftRules::sshAuthenticationLabel(draft));
    m_help->setText(ConnectionDraftRules::sshTunnelHelpText(draft));
    // With no path set there is nothing to clear, so the button is hidden.
    m_clearIdentityFile->setVisible(!draft.sshIdentityFile.isEmpty());
}

// Works on a copy because a change has to go through setDraft; the other members of the draft are
// passed back as they were.
void SshTunnelBox::clearSSHIdentityFile()
{
    SavedConnection draft = m_state.draft();
    draft.sshIdentityFile.clear();
    m_state.setDraft(std::move(draft));
}

// Opens the dialog without blocking and returns at once; the choice arrives later through
// fileSelected. Cancelling emits no such signal, so the draft keeps its path.
void SshTunnelBox::chooseSSHIdentityFile()
{
    auto *dialog = new QFileDialog(window(), QStringLiteral("Choose SSH Identity File"));
    dialog->setObjectName(QStringLiteral("identityFileDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // With this as context, the connection ends if the box is destroyed while the dialog is still
    // open.
    QObject::connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) {
        if (file.isEmpty())
            return;
        // The draft is fetched now and not when the dialog opened, so changes made to it in
        // between are kept.
        SavedConnection draft = m_state.draft();
        // Stores an absolute path, which does not depend on the working directory: "keys/id"
        // chosen under /home/me becomes "/home/me/keys/id". Symbolic links are not resolved.
        draft.sshIdentityFile = QFileInfo(file).absoluteFilePath();
        m_state.setDraft(std::move(draft));
    });
    dialog->open();
}

void SshTunnelBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Appearance::separator(palette()), 1));
    painter.setBrush(Appearance::withOpacity(Appearance::controlBackground(palette()), 0.55));
    // The half pixel inset keeps the one pixel outline inside the widget and on whole pixels: a
    // box of 400 by 200 draws a rectangle of 399 by 199 from 0.5, 0.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
