#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The find and replace bar above the SQL text: a search field with its match
// count, previous and next, a case toggle and Done; in replace mode a second
// row with the replacement and Replace / Replace All. It only gathers what the
// user asks for; SQLEditor does the searching.
class FindReplaceBar : public QWidget {
    Q_OBJECT

public:
    explicit FindReplaceBar(QWidget *parent = nullptr);

    // Shows the bar (with the replace row in replace mode) and puts the focus
    // in the search field, its text selected. A non-empty `searchText`
    // replaces the field's text first.
    void open(bool replaceMode, const QString &searchText);

    QString searchText() const;
    QString replacement() const;
    Qt::CaseSensitivity caseSensitivity() const;
    void setCount(const QString &count);

signals:
    void searchChanged();
    void nextRequested();
    void previousRequested();
    void replaceRequested();
    void replaceAllRequested();
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *searchField_;
    QLabel *count_;
    QToolButton *previous_;
    QToolButton *next_;
    QCheckBox *matchCase_;
    QPushButton *done_;
    QLineEdit *replaceField_;
    QWidget *replaceButtons_;
    QPushButton *replace_;
    QPushButton *replaceAll_;
};
