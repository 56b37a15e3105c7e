#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class AppViewModel;
class QLabel;
class WrappedTextLabel;

// The selected table's details under the header: eight cells in four
// columns (Object, Rows, Collation, Engine; Created, Updated, Schema, Name)
// and, when the table has a comment that is not blank, the comment as stored.
// A value takes at most two lines, broken inside a long name if need be, and
// keeps the strokes below its baseline (the underscores of a collation).
// Hidden, with its divider, while there are no details or no selection.
class StructureDetailsPanel : public QWidget {
    Q_OBJECT

public:
    explicit StructureDetailsPanel(AppViewModel &vm, QWidget *parent = nullptr);

    // The value shown under label; empty when there is no such cell.
    QString value(const QString &label) const;
    bool showsComment() const;
    QString commentText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<AppViewModel> m_vm;
    QWidget *m_panel;
    QList<QLabel *> m_labels;
    QList<WrappedTextLabel *> m_values;
    QWidget *m_commentBlock;
    QLabel *m_comment;
};
