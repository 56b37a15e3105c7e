#pragma once

#include "model/SidebarItem.h"
#include "model/TableDetails.h"
#include "views/common/SheetFrame.h"

#include <QTimer>

class QLabel;
class ReadOnlyCodeView;

// The CREATE TABLE or CREATE VIEW statement of the selected item, read only,
// with a button that copies it. It shows what the structure load fetched and
// never asks the server.
class CreateStatementSheet : public SheetFrame {
    Q_OBJECT

public:
    CreateStatementSheet(TableDetails details, SidebarItem item, QWidget *parent = nullptr);

    // Other details or another item (the view model republished them); the
    // copy confirmation stays as it is.
    void setDetails(const TableDetails &details);
    void setItem(const SidebarItem &item);

    // The statement, or "No create statement available." without one: what
    // the sheet shows and what Copy copies.
    QString shownStatement() const;
    bool didCopy() const { return m_didCopy; }
    // Puts the shown statement on the clipboard; the button reads "Copied"
    // for 1.2 seconds from the first of a series of copies.
    void copyStatement();

    QPushButton *copyButton() const { return m_copy; }
    ReadOnlyCodeView *codeView() const { return m_code; }

    static constexpr int copiedMilliseconds = 1200;

protected:
    void hideEvent(QHideEvent *event) override;
    // The statement's lines in view, as far as the window has room.
    QSize wantedSize() const override;

private:
    void setDidCopy(bool didCopy);
    void showItem();

    TableDetails m_details;
    SidebarItem m_item;
    bool m_didCopy = false;
    QTimer m_copiedReset;
    QPushButton *m_copy;
    QLabel *m_definitionLabel;
    ReadOnlyCodeView *m_code;
};
