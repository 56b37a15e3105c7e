/*
 * Builds the connection editor, a centred card with a header, a scrolling form and a button row,
 * and keeps it in step with the draft held by ConnectionViewState. The controls write into that
 * draft, and the state's signals bring refresh() to update the widgets that depend on it. Loading
 * changes rerun only refreshButtons(), status messages only refreshProgress(), and picker changes
 * only syncColorPopover(). The constructor must build every part before the first refresh, which
 * uses the widget pointers unchecked. The small classes at the top paint the card and its icon
 * tile and fit the form to the scroll area.
 */
#include "views/connections/ConnectionEditor.h"

#include "model/RawValue.h"
#include "look/Appearance.h"
#include "views/common/CheckBox.h"
#include "views/common/IconFactory.h"
#include "views/common/Popover.h"
#include "views/common/Stepper.h"
#include "look/Typography.h"
#include "views/common/BusySpinner.h"
#include "views/common/CapsuleBadge.h"
#include "views/common/ElidedLabel.h"
#include "views/connections/ColorPicker.h"
#include "views/connections/ColorSwatchButton.h"
#include "views/connections/ConnectionDraftRules.h"
#include "views/connections/ConnectionViewState.h"
#include "views/connections/DraftBinding.h"
#include "views/connections/FieldBox.h"
#include "views/connections/GroupPicker.h"
#include "views/connections/InlineHelpButton.h"
#include "views/connections/LabeledField.h"
#include "views/common/SeparatorLine.h"
#include "views/connections/SshTunnelBox.h"
#include "views/connections/TestResultLine.h"
#include "views/connections/TlsModeMenu.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int cardWidth = 420;
constexpr int cardMargin = 20;
constexpr qreal cardRadius = 16;
// The shadow reaches this far below the card: its offset plus its spread.
constexpr int shadowReach = 8 + 18;
// The least of the form that stays in view when the window is short.
constexpr int formMinimumHeight = 96;

// App settings never hold a password: off, they live only in memory.
const QString keychainHelp = QStringLiteral("Store both MySQL and SSH passwords in your system keyring. Off, they "
                                            "are kept only until SQL Vexel quits and asked for again when connecting.");
const QString safeguardsHelp = QStringLiteral(
    "Preflight UPDATE, DELETE, TRUNCATE, and DROP statements before running them on this connection.");

// Plain text format keeps a text that looks like markup from being rendered as such. The colour is
// handed over once, at creation.
QLabel *styledLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    Appearance::setTextColor(label, color);
    return label;
}

// Returns a layout without a parent: the caller must add it to another layout or set it on a
// widget, which then owns it. The margins are zeroed because a layout set directly on a widget, as
// in checkboxRow(), would otherwise take the style's margins.
QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The accent tile with the drive symbol at the head of the card.
class IconTile : public QWidget {
public:
    explicit IconTile(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 12, 12);
        const QColor accent = Appearance::accent(palette());
        painter.fillPath(tile, Appearance::withOpacity(accent, 0.12));
        // The 18-point symbol is centred in the 36-point tile: 9 + 18 + 9.
        IconFactory::paint(painter, QRectF(9, 9, 18, 18), IconFactory::Symbol::externalDrive, accent, 1.8);
    }
};

// The card itself: a rounded panel with a hairline border.
class Card : public QWidget {
public:
    explicit Card(QWidget *parent)
        : QWidget(parent)
    {
        setFixedWidth(cardWidth);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1-pixel border on whole pixels: on the 420-wide card the
        // line runs at x = 0.5 and 419.5 and covers exactly the first and last column. Without it
        // half the border would be cut off at the widget's edge.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(Appearance::windowBackground(palette()));
        painter.setPen(QPen(Appearance::withOpacity(Appearance::separator(palette()), 0.55), 1));
        painter.drawRoundedRect(bounds, cardRadius, cardRadius);
    }
};

// The form inside the card. It asks for the form's full height; when the
// window is shorter the form scrolls here, between the card's header and its
// buttons, so that the buttons always stay in view.
class FormScroller : public QScrollArea {
public:
    FormScroller(QWidget *form, QWidget *parent)
        : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("formScroller"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        viewport()->setAutoFillBackground(false);
        form->setAutoFillBackground(false);
        // Sized here rather than by the scroll area, which would squeeze the
        // form to its minimum height and clip its fields.
        setWidgetResizable(false);
        // The scroll area takes ownership of the form here and moves it out of its earlier parent.
        // This must come before fitForm(), which reaches the form through widget().
        setWidget(form);
        form->installEventFilter(this);
        fitForm();
    }

    // Asks for the form's whole height at the card's width, so nothing scrolls while the window is
    // tall enough. With a form 500 high the hint is 420 x 500 and the minimum 420 x 96; a form
    // only 80 high has 80 for both, so no empty room is forced below it.
    QSize sizeHint() const override { return QSize(cardWidth, formHeight(cardWidth)); }
    QSize minimumSizeHint() const override { return QSize(cardWidth, qMin(formMinimumHeight, sizeHint().height())); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A LayoutRequest reaches the form when its contents change size, for example when the SSH
        // box is shown or hidden. As the scroll area does not resize the form itself,
        // updateGeometry() has the card's layout ask for the new size hint and fitForm() gives the
        // form its new height. The event is still passed on to the base class.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            fitForm();
        }
        return QScrollArea::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        // The viewport's own resizes arrive here too, so the form is fitted again when the
        // vertical scroll bar appears and takes some of the width.
        QScrollArea::resizeEvent(event);
        fitForm();
    }

private:
    int formHeight(int width) const
    {
        QWidget *form = widget();
        // Wrapped labels make the height depend on the width, so a narrower viewport can need a
        // taller form. A layout without such contents has no height for width and falls back to
        // its size hint.
        return form->hasHeightForWidth() ? form->heightForWidth(width) : form->sizeHint().height();
    }

    void fitForm()
    {
        const int width = viewport()->width();
        widget()->resize(width, formHeight(width));
    }
};

}

// The card is created in the initializer list because the header, form and button row built in the
// body all take it as their parent.
ConnectionEditor::ConnectionEditor(ConnectionViewState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_card(new Card(this))
{
    setObjectName(QStringLiteral("connectionEditor"));
    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    cardLayout->addWidget(makeHeader());
    cardLayout->addWidget(new SeparatorLine(Qt::Horizontal, m_card));
    // The form alone has a stretch factor, so it takes up the changes in height while the header
    // and the button row keep theirs.
    cardLayout->addWidget(new FormScroller(makeForm(), m_card), 1);
    cardLayout->addWidget(new SeparatorLine(Qt::Horizontal, m_card));
    cardLayout->addWidget(makeButtonRow());

    // The bottom margin comes to max(20, 26) = 26. The other sides need no more than 20: the
    // shadow spreads 18 sideways, and above the card only 18 - 8 = 10.
    auto *layout = new QVBoxLayout(this);
    // Room below the card for the whole of its shadow.
    layout->setContentsMargins(cardMargin, cardMargin, cardMargin, qMax(cardMargin, shadowReach));
    // Centred between stretches rather than by alignment, so that wrapped
    // texts are measured at the card's own width.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(m_card);
    centred->addStretch(1);
    layout->addStretch(1);
    layout->addLayout(centred);
    layout->addStretch(1);

    // Connected only after all parts exist, since each of these slots uses widgets made above. The
    // refresh() at the end shows the state as it already is, for which no signal will come.
    QObject::connect(&m_state, &ConnectionViewState::draftChanged, this, &ConnectionEditor::refresh);
    QObject::connect(&m_state, &ConnectionViewState::testChanged, this, &ConnectionEditor::refresh);
    QObject::connect(&m_state, &ConnectionViewState::selectionChanged, this, &ConnectionEditor::refresh);
    QObject::connect(&m_state, &ConnectionViewState::pickersChanged, this, &ConnectionEditor::syncColorPopover);
    QObject::connect(&m_state.vm(), &AppViewModel::isLoadingChanged, this, &ConnectionEditor::refreshButtons);
    QObject::connect(&m_state.vm(), &AppViewModel::statusMessageChanged, this, &ConnectionEditor::refreshProgress);
    refresh();
}

QWidget *ConnectionEditor::makeHeader()
{
    auto *header = new QWidget(m_card);
    header->setObjectName(QStringLiteral("editorHeader"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(new IconTile(header));

    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(styledLabel(QStringLiteral("SQL Vexel"), Typography::font(Typography::Style::headline, QFont::DemiBold),
                                  Appearance::primaryLabel(palette()), header));
    QLabel *subtitle = styledLabel(QStringLiteral("Create, save, and reconnect to your MySQL hosts."),
                                   Typography::font(Typography::Style::subheadline), Appearance::secondaryLabel(palette()),
                                   header);
    subtitle->setWordWrap(true);
    // Two lines always: the text wraps once the server badge appears beside
    // it, and the header must not grow then.
    subtitle->setMinimumHeight(2 * subtitle->fontMetrics().lineSpacing());
    subtitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    titles->addWidget(subtitle);
    layout->addLayout(titles, 1);

    m_serverBadge = new CapsuleBadge(8, 5, 0.12, header);
    m_serverBadge->setObjectName(QStringLiteral("serverBadge"));
    layout->addWidget(m_serverBadge);
    return header;
}

// Builds the fields from top to bottom and binds each one to a member of the draft, so no code
// here collects their values later. The widget returned is parented to the card only until
// FormScroller takes it over.
QWidget *ConnectionEditor::makeForm()
{
    auto *form = new QWidget(m_card);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);

    auto *name = DraftBinding::plainLineEdit(QStringLiteral("My Database"), form);
    name->setObjectName(QStringLiteral("nameField"));
    DraftBinding::text(name, m_state, &SavedConnection::name);
    m_colorButton = new ColorSwatchButton(ColorSwatchButton::Style::editorButton, m_state.draft().colorTag, form);
    m_colorButton->setObjectName(QStringLiteral("colorButton"));
    // The click only records the wish in the state; syncColorPopover() opens the popover when
    // pickersChanged arrives. The picker's visibility is thus decided in one place, whoever asks
    // for it.
    QObject::connect(m_colorButton, &ColorSwatchButton::clicked, this, [this] { m_state.setShowColorPicker(true); });
    auto *nameField = new LabeledField(QStringLiteral("Name"), form);
    nameField->box()->row()->setSpacing(10);
    nameField->box()->row()->setContentsMargins(9, 6, 6, 6);
    layout->addWidget(nameField->add(name, 1)->add(m_colorButton, 0));

    auto *groupField = new LabeledField(QStringLiteral("Group"), form);
    groupField->box()->row()->setContentsMargins(9, 3, 3, 3);
    layout->addWidget(groupField->add(new GroupPicker(m_state, form)));
    layout->addWidget(new SeparatorLine(Qt::Horizontal, form));

    auto *host = DraftBinding::plainLineEdit(QStringLiteral("127.0.0.1"), form);
    host->setObjectName(QStringLiteral("hostField"));
    DraftBinding::text(host, m_state, &SavedConnection::host);
    auto *port = DraftBinding::plainLineEdit(QStringLiteral("3306"), form);
    port->setObjectName(QStringLiteral("portField"));
    DraftBinding::port(port, m_state, &SavedConnection::port);
    auto *hostRow = row(8);
    hostRow->addWidget((new LabeledField(QStringLiteral("Host"), form))->add(host), 1);
    hostRow->addWidget((new LabeledField(QStringLiteral("Port"), form, 84))->add(port), 0);
    layout->addLayout(hostRow);

    auto *user = DraftBinding::plainLineEdit(QStringLiteral("root"), form);
    user->setObjectName(QStringLiteral("userField"));
    DraftBinding::text(user, m_state, &SavedConnection::user);
    auto *password = DraftBinding::plainLineEdit(QStringLiteral("••••••••"), form);
    password->setObjectName(QStringLiteral("passwordField"));
    password->setEchoMode(QLineEdit::Password);
    DraftBinding::text(password, m_state, &SavedConnection::password);
    // Kept as a member because refresh() swaps its placeholder, depending on whether the password
    // will be asked for.
    m_password = password;
    auto *userRow = row(8);
    userRow->addWidget((new LabeledField(QStringLiteral("Username"), form))->add(user), 1);
    userRow->addWidget((new LabeledField(QStringLiteral("Password"), form))->add(password), 1);
    layout->addLayout(userRow);

    auto *database = DraftBinding::plainLineEdit(QStringLiteral("Leave blank to browse all"), form);
    database->setObjectName(QStringLiteral("databaseField"));
    DraftBinding::text(database, m_state, &SavedConnection::database);
    layout->addWidget((new LabeledField(QStringLiteral("Database (optional)"), form))->add(database));

    layout->addWidget(makeSecuritySection());
    m_testResult = new TestResultLine(form);
    m_testResult->setObjectName(QStringLiteral("testResultLine"));
    // Its line stays while hidden: the card does not grow and centre
    // itself anew, moving its buttons between two clicks, when a result
    // of a line appears.
    QSizePolicy keepsRoom = m_testResult->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    m_testResult->setSizePolicy(keepsRoom);
    layout->addWidget(m_testResult);
    return form;
}

// Wraps a check box, and a help button if there is a help text, in a holder that has no parent
// yet; the caller must add it to a layout. The box moves from its earlier parent into the holder.
// With an empty help text, as for the SSH tunnel, there is neither tool tip nor button.
QWidget *ConnectionEditor::checkboxRow(QCheckBox *box, const QString &help)
{
    auto *holder = new QWidget;
    auto *layout = row(6);
    holder->setLayout(layout);
    box->setFont(Typography::systemFont(12, QFont::Medium));
    layout->addWidget(box);
    if (!help.isEmpty()) {
        // Tool tips render text that looks like HTML as markup, so a "<" in a help text has to be
        // escaped to show as itself. The help button is given the text unescaped.
        box->setToolTip(help.toHtmlEscaped());
        layout->addWidget(new InlineHelpButton(help, holder));
    }
    return holder;
}

// Builds the TLS, keychain, safeguards and SSH rows. The TLS description and the keychain note
// start empty, and the row limit and the SSH box start without regard to the draft; the refresh()
// that ends the constructor sets them all.
QWidget *ConnectionEditor::makeSecuritySection()
{
    auto *section = new QWidget(m_card);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(styledLabel(QStringLiteral("Security"), Typography::font(Typography::Style::caption, QFont::Medium),
                                  Appearance::secondaryLabel(palette()), section));

    auto *tlsRow = row(10);
    tlsRow->addWidget(new TlsModeMenu(m_state, section), 1);
    m_tlsDescription = styledLabel(QString(), Typography::font(Typography::Style::caption),
                                   Appearance::secondaryLabel(palette()), section);
    m_tlsDescription->setObjectName(QStringLiteral("tlsDescription"));
    // As wide as the longest description, so the menu beside it keeps its
    // width whichever mode is chosen.
    int descriptionWidth = 0;
    // Measured with the label's own font, so the font must be set before this loop. If the texts
    // were 90, 140 and 120 wide, the label would be fixed at 140. A mode added to allCases() is
    // measured too, without a change here.
    for (const SavedConnection::TLSMode mode : allCases<SavedConnection::TLSMode>())
        descriptionWidth = qMax(descriptionWidth, m_tlsDescription->fontMetrics().horizontalAdvance(
                                                      ConnectionDraftRules::tlsModeDescription(mode)));
    m_tlsDescription->setFixedWidth(descriptionWidth);
    tlsRow->addWidget(m_tlsDescription);
    layout->addLayout(tlsRow);

    auto *keychain = new CheckBox(QStringLiteral("Keychain Passwords"), section);
    keychain->setObjectName(QStringLiteral("keychainCheckbox"));
    DraftBinding::check(keychain, m_state, &SavedConnection::storesPasswordInKeychain);
    auto *keychainRow = row(12);
    keychainRow->addWidget(checkboxRow(keychain, keychainHelp));
    keychainRow->addStretch(1);
    m_keychainNote = styledLabel(QString(), Typography::font(Typography::Style::caption),
                                 Appearance::secondaryLabel(palette()), section);
    m_keychainNote->setObjectName(QStringLiteral("keychainNote"));
    keychainRow->addWidget(m_keychainNote);
    layout->addLayout(keychainRow);

    auto *safeguards = new CheckBox(QStringLiteral("Production Safeguards"), section);
    safeguards->setObjectName(QStringLiteral("safeguardsCheckbox"));
    DraftBinding::check(safeguards, m_state, &SavedConnection::productionSafeguardsEnabled);
    // The stepper works in doubles; the cast drops any fraction, so 100.0 reads "Row limit: 100".
    m_rowLimit = new Stepper(1, 100000, 1, [](double value) {
        return QStringLiteral("Row limit: ") + QString::number(qint64(value));
    }, section);
    m_rowLimit->setObjectName(QStringLiteral("rowLimitStepper"));
    m_rowLimit->setFont(Typography::systemFont(12, QFont::Medium));
    m_rowLimit->setMaximumWidth(220);
    // setGraphicsEffect() gives the widget ownership of the effect and would delete it if another
    // were set. The pointer is kept only so that refresh() can change the opacity.
    m_rowLimitOpacity = new QGraphicsOpacityEffect(m_rowLimit);
    m_rowLimit->setGraphicsEffect(m_rowLimitOpacity);
    // Changes one field on a copy of the whole draft and hands that back, so the other fields stay
    // as they were. The state is not modified in place, which leaves setDraft() in charge of the
    // change.
    QObject::connect(m_rowLimit, &Stepper::valueRequested, this, [this](double value) {
        SavedConnection draft = m_state.draft();
        draft.productionSafetyRowLimit = qint64(value);
        m_state.setDraft(std::move(draft));
    });
    auto *safeguardsRow = row(12);
    safeguardsRow->addWidget(checkboxRow(safeguards, safeguardsHelp));
    safeguardsRow->addStretch(1);
    safeguardsRow->addWidget(m_rowLimit, 0, Qt::AlignRight);
    layout->addLayout(safeguardsRow);

    auto *ssh = new CheckBox(QStringLiteral("SSH tunnel"), section);
    ssh->setObjectName(QStringLiteral("sshCheckbox"));
    DraftBinding::check(ssh, m_state, &SavedConnection::usesSSHTunnel);
    auto *sshRow = row(12);
    sshRow->addWidget(checkboxRow(ssh, QString()));
    sshRow->addStretch(1);
    layout->addLayout(sshRow);

    // Created whether or not the draft uses a tunnel; refresh() only shows or hides it. The form's
    // height then changes, which FormScroller picks up from the layout request.
    m_sshBox = new SshTunnelBox(m_state, section);
    layout->addWidget(m_sshBox);
    return section;
}

// Builds the buttons and, below them, the progress line. Clicks go straight to the state without a
// check, because refreshButtons() disables a button whose action is not possible.
QWidget *ConnectionEditor::makeButtonRow()
{
    auto *buttons = new QWidget(m_card);
    auto *rows = new QVBoxLayout(buttons);
    rows->setContentsMargins(14, 10, 14, 10);
    rows->setSpacing(6);
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(layout);

    m_testButton = new QPushButton(QStringLiteral("Test Connection"), buttons);
    m_testButton->setObjectName(QStringLiteral("testConnectionButton"));
    m_spinner = new BusySpinner(14, buttons);
    m_spinner->setObjectName(QStringLiteral("testSpinner"));
    m_progress = new ElidedLabel(QString(), buttons);
    m_progress->setObjectName(QStringLiteral("connectProgress"));
    m_progress->setFont(Typography::font(Typography::Style::caption));
    QPalette muted = m_progress->palette();
    muted.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    m_progress->setPalette(muted);
    m_saveButton = new QPushButton(QStringLiteral("Save"), buttons);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_connectButton = new QPushButton(QStringLiteral("Connect"), buttons);
    m_connectButton->setObjectName(QStringLiteral("connectButton"));
    m_connectButton->setDefault(true);
    // Auto-default is switched off before the size hint is read, because some styles reserve room
    // for an extra frame around such buttons. The minimum width then adds 16 to the hint, so a
    // button with a hint of 60 is at least 76 wide.
    for (QPushButton *button : {m_testButton, m_saveButton, m_connectButton}) {
        button->setAutoDefault(false);
        button->setMinimumHeight(26);
        button->setMinimumWidth(button->sizeHint().width() + 16);
    }
    // Starts from a copy of the button's palette, so only the face and the text colour differ from
    // the other buttons.
    QPalette prominent = m_connectButton->palette();
    prominent.setColor(QPalette::Button, Appearance::accent(palette()));
    prominent.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    m_connectButton->setPalette(prominent);

    layout->addWidget(m_testButton);
    layout->addStretch(1);
    layout->addWidget(m_saveButton);
    layout->addWidget(m_connectButton);
    // The step a test or connect is on has a line of its own under the
    // buttons, as wide as the card, so it shows whole; the line keeps its
    // room while empty, so the buttons never move.
    auto *progress = new QHBoxLayout;
    progress->setContentsMargins(0, 0, 0, 0);
    QSizePolicy keepsRoom = m_spinner->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    m_spinner->setSizePolicy(keepsRoom);
    progress->addWidget(m_spinner);
    progress->addWidget(m_progress, 1);
    rows->addLayout(progress);

    QObject::connect(m_testButton, &QPushButton::clicked, this, [this] { m_state.testConnection(); });
    QObject::connect(m_saveButton, &QPushButton::clicked, this, [this] { m_state.saveDraft(); });
    QObject::connect(m_connectButton, &QPushButton::clicked, this, [this] { m_state.connectDraft(); });
    // Window scope lets Return connect while the focus is in a text field of the same window.
    // refreshButtons() switches the shortcut off together with the Connect button, so it then no
    // longer claims the key. Key_Return is not the keypad's Enter, which Qt reports as Key_Enter.
    m_connectShortcut = new QShortcut(QKeySequence(Qt::Key_Return), this, nullptr, nullptr, Qt::WindowShortcut);
    QObject::connect(m_connectShortcut, &QShortcut::activated, this, [this] {
        // Asked again here because the shortcut's enabled state is only as recent as the last
        // refreshButtons().
        if (m_state.canConnectDraft())
            m_state.connectDraft();
    });
    return buttons;
}

// Shows the state in the widgets that do not follow it by themselves. It works from the current
// state alone, not from what changed, so several signals can share it and running it twice does no
// harm.
void ConnectionEditor::refresh()
{
    const SavedConnection &draft = m_state.draft();
    // The badge depends on the host and takes its text from the database: host "db1" with no
    // database shows "Browsing server", with database "shop" it shows "shop". The host is not
    // trimmed, so one made of blanks shows the badge too.
    m_serverBadge->setVisible(!draft.host.isEmpty());
    m_serverBadge->setText(draft.database.isEmpty() ? QStringLiteral("Browsing server") : draft.database);
    m_colorButton->setTag(draft.colorTag);
    m_tlsDescription->setText(ConnectionDraftRules::tlsModeDescription(draft.tlsMode));
    m_keychainNote->setText(draft.storesPasswordInKeychain ? QStringLiteral("Kept in the system keyring")
                                                           : QStringLiteral("Kept only until the app quits"));
    // A saved connection that kept no password must not look as if it had
    // one behind the dots.
    m_password->setPlaceholderText(m_state.draftPasswordIsAsked() ? QStringLiteral("Asked when connecting")
                                                                   : QStringLiteral("••••••••"));
    m_rowLimit->setValue(double(draft.productionSafetyRowLimit));
    // Turning the safeguards off only disables and dims the stepper. The limit stays in the draft
    // and is there again when they are turned back on.
    m_rowLimit->setEnabled(draft.productionSafeguardsEnabled);
    m_rowLimitOpacity->setOpacity(draft.productionSafeguardsEnabled ? 1.0 : 0.55);
    m_sshBox->setVisible(draft.usesSSHTunnel);
    const std::optional<ConnectionTestResult> &result = m_state.testResult();
    // Without a result the line is hidden but keeps its last text and its room; the text is
    // replaced only when a new result comes.
    m_testResult->setVisible(result.has_value());
    if (result)
        m_testResult->setResult(result->success, result->message);
    refreshButtons();
}

// Takes the enabled states from the view state and the tool tips from the draft rules. A button
// can therefore be disabled with an empty tool tip, when the draft is complete and something else
// in the state holds it back.
void ConnectionEditor::refreshButtons()
{
    m_testButton->setEnabled(m_state.canTestConnection());
    m_saveButton->setEnabled(m_state.canSaveDraft());
    m_connectButton->setEnabled(m_state.canConnectDraft());
    // A button disabled by the draft says which field it waits for.
    const QString submitReason = ConnectionDraftRules::submitBlocker(m_state.draft()).value_or(QString());
    m_testButton->setToolTip(submitReason);
    m_connectButton->setToolTip(submitReason);
    // Save has its own reason because it needs less: a draft with a host but no user can be saved,
    // while Test and Connect still name the missing field.
    m_saveButton->setToolTip(ConnectionDraftRules::saveBlocker(m_state.draft()).value_or(QString()));
    m_connectShortcut->setEnabled(m_state.canConnectDraft());
    // Loading changes are connected to this method alone, so the progress line has to be brought
    // up to date from here.
    refreshProgress();
}

// A connect may wait long on the keyring or the server: the spinner and its
// step show it is under way.
void ConnectionEditor::refreshProgress()
{
    // Loading by itself is not enough, since it may also be set while a connection is already
    // open; only loading without one counts as connecting.
    const bool connecting = m_state.vm().isLoading() && !m_state.vm().isConnected();
    m_spinner->setVisible(m_state.isTestingConnection() || connecting);
    // A running test takes precedence over a connect. With neither, the text is emptied and the
    // line keeps its place.
    m_progress->setText(m_state.isTestingConnection() ? QStringLiteral("Testing connection…")
                        : connecting                  ? m_state.vm().statusMessage()
                                                      : QString());
}

// Brings the popover in line with the state's flag, in both directions. A click on the colour
// button sets the flag, and this opens the popover; clearing the flag closes it.
void ConnectionEditor::syncColorPopover()
{
    // Does nothing when the flag and the popover already agree, which also ends the round trip
    // started by the closed handler below.
    if (m_state.showColorPicker() == (m_colorPopover != nullptr))
        return;
    if (!m_state.showColorPicker()) {
        // Closing can run the closed handler at once and clear m_colorPopover, so the pointer must
        // not be used after this call.
        m_colorPopover->close();
        return;
    }
    m_colorPopover = new Popover(new ColorPicker(m_state), this);
    m_colorPopover->setObjectName(QStringLiteral("colorPickerPopover"));
    m_colorPopover->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(m_colorPopover, &Popover::closed, this, [this] {
        // Cleared before the flag is changed: setShowColorPicker(false) can lead back into
        // syncColorPopover(), which would otherwise still see a popover and close it a second
        // time. The popover also deletes itself on closing, so the pointer would be left dangling.
        m_colorPopover = nullptr;
        m_state.setShowColorPicker(false);
    });
    m_colorPopover->showBelow(m_colorButton);
}

// Paints the background and the shadow. The card is a child widget and is drawn afterwards, so it
// covers the middle of the rings and only their outer parts show.
void ConnectionEditor::paintEvent(QPaintEvent *)
{
    // The card's soft shadow: a few widening rings, 8 points below the card.
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::windowBackground(palette()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF card = QRectF(m_card->geometry()).translated(0, 8);
    constexpr int rings = 9;
    // Runs from the widest ring to the narrowest, with spreads from 18 down to 2. The rings
    // overlap, so the shade is darkest next to the card and fades outwards. The lowest edge lies 8
    // + 18 = 26 below the card, which shadowReach has to match if the offset or the rings change.
    for (int i = rings; i >= 1; --i) {
        const qreal spread = i * 2.0;
        // Comes to int(20.4 / 9) = 2 of 255 for each ring, so nine stacked rings give about 18.
        // The cast rounds down: from 21 rings on the result would be 0 and the shadow would
        // vanish.
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.05 / rings * 1.6)));
        painter.drawRoundedRect(card.adjusted(-spread, -spread, spread, spread), cardRadius + spread, cardRadius + spread);
    }
}
