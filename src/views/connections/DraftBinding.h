#pragma once

#include "model/SavedConnection.h"

class ConnectionViewState;
class QCheckBox;
class QLineEdit;
class QWidget;

// Ties an editor control to one field of the screen's draft: each edit is
// written to the draft at once, and the control follows every change of the
// draft made elsewhere (loading another connection, Save naming it).
struct DraftBinding {
    // A text field or secure field, stored verbatim.
    static void text(QLineEdit *edit, ConnectionViewState &state, QString SavedConnection::*field);
    // A port field: typed text is filtered to a number, 0 shows as empty.
    static void port(QLineEdit *edit, ConnectionViewState &state, qint64 SavedConnection::*field);
    static void check(QCheckBox *box, ConnectionViewState &state, bool SavedConnection::*field);

    // A borderless line edit for a field box.
    static QLineEdit *plainLineEdit(const QString &placeholder, QWidget *parent);
};
