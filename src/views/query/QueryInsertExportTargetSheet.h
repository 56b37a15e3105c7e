#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QPushButton;

// Asks which table of the database the exported INSERT statements name.
// The first table is chosen when the sheet opens; Export stays off while no
// table is chosen. Cancel, Escape and Ctrl+Escape close it.
class QueryInsertExportTargetSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 440;
    static constexpr int sheetHeight = 220;

    QueryInsertExportTargetSheet(const QString &database, const QStringList &tables,
                                 std::function<void(const QString &table)> onExport, QWidget *parent = nullptr);

    QComboBox *tablePicker() const { return m_picker; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *exportButton() const { return m_export; }
    // The chosen table; empty for none.
    QString selectedTable() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void(const QString &)> m_onExport;
    QComboBox *m_picker;
    QPushButton *m_cancel;
    QPushButton *m_export;
};
