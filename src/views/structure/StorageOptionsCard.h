#pragma once

#include "viewmodel/ServerNameList.h"
#include "views/structure/TableOptionsCard.h"

class MenuLabelButton;
class QLineEdit;

// The "Storage" card of the table options: the Engine and Collation menus
// side by side, the comment below. It holds the three edited values.
class StorageOptionsCard : public TableOptionsCard {
    Q_OBJECT

public:
    explicit StorageOptionsCard(QWidget *parent = nullptr);

    void setEngine(const QString &engine);
    QString engine() const { return m_engine; }
    void setCollation(const QString &collation);
    QString collation() const { return m_collation; }
    void setComment(const QString &comment);
    QString comment() const { return m_commentValue; }
    // What the connected server offers; the menus follow at their next opening.
    void setServerCollations(const ServerNameList &collations) { m_serverCollations = collations; }
    void setServerEngines(const ServerNameList &engines) { m_serverEngines = engines; }

    MenuLabelButton *engineMenu() const { return m_engineMenu; }
    MenuLabelButton *collationMenu() const { return m_collationMenu; }
    QLineEdit *commentField() const { return m_comment; }

private:
    QString m_engine;
    QString m_collation;
    QString m_commentValue;
    ServerNameList m_serverCollations;
    ServerNameList m_serverEngines;
    MenuLabelButton *m_engineMenu;
    MenuLabelButton *m_collationMenu;
    QLineEdit *m_comment;
};
