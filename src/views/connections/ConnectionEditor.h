#pragma once

#include <QWidget>

class BusySpinner;
class CapsuleBadge;
class ColorSwatchButton;
class ConnectionViewState;
class ElidedLabel;
class Popover;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QShortcut;
class Stepper;
class SshTunnelBox;
class TestResultLine;
class QGraphicsOpacityEffect;
class QLabel;

// The right-hand pane of the connection screen: one card that edits the
// draft field by field, shows the last test's verdict, and holds the Test
// Connection, Save and Connect buttons.
class ConnectionEditor : public QWidget {
    Q_OBJECT

public:
    explicit ConnectionEditor(ConnectionViewState &state, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeForm();
    QWidget *makeSecuritySection();
    QWidget *makeButtonRow();
    QWidget *checkboxRow(QCheckBox *box, const QString &help);
    void refresh();
    void refreshButtons();
    void refreshProgress();
    void syncColorPopover();

    ConnectionViewState &m_state;
    QWidget *m_card;
    CapsuleBadge *m_serverBadge = nullptr;
    ColorSwatchButton *m_colorButton = nullptr;
    Popover *m_colorPopover = nullptr;
    QLabel *m_tlsDescription = nullptr;
    // Beside the spinner: what a connect or a test is doing.
    ElidedLabel *m_progress = nullptr;
    QLineEdit *m_password = nullptr;
    // Where the passwords are kept, as the keychain option says.
    QLabel *m_keychainNote = nullptr;
    Stepper *m_rowLimit = nullptr;
    QGraphicsOpacityEffect *m_rowLimitOpacity = nullptr;
    SshTunnelBox *m_sshBox = nullptr;
    TestResultLine *m_testResult = nullptr;
    QPushButton *m_testButton = nullptr;
    BusySpinner *m_spinner = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_connectButton = nullptr;
    QShortcut *m_connectShortcut = nullptr;
};
