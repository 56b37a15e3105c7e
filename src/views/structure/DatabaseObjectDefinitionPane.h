#pragma once

#include "model/DatabaseObjectInfo.h"

#include <QString>
#include <QWidget>

#include <optional>

class BusySpinner;
class IconButton;
class QLabel;
class ReadOnlyCodeView;
class QPushButton;
class QStackedWidget;

// The browser's right side: the selected object's name and kind with the
// buttons that act on its definition and the refresh button, over the
// definition itself (or a load error in red, "Loading definition…", or a
// hint to select an object). It only shows what it is given and asks for
// actions through its signals.
class DatabaseObjectDefinitionPane : public QWidget {
    Q_OBJECT

public:
    // What the pane shows, in the browser's terms.
    struct Content {
        std::optional<DatabaseObjectInfo> selectedObject;
        QString definitionText;
        bool isLoadingDefinition = false;
        std::optional<QString> loadError;
        bool didCopyDefinition = false;
    };

    explicit DatabaseObjectDefinitionPane(QWidget *parent = nullptr);

    void showContent(const Content &content);

    QLabel *titleLabel() const { return m_title; }
    QLabel *kindLabel() const { return m_kind; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *openAsSQLButton() const { return m_openAsSQL; }
    QPushButton *editButton() const { return m_edit; }
    IconButton *refreshButton() const { return m_refresh; }
    // The read-only code view: the definition, or the load error in red.
    ReadOnlyCodeView *codeView() const { return m_code; }
    QLabel *loadingLabel() const { return m_loadingText; }
    QLabel *placeholder() const { return m_placeholder; }
    // The body's case shown now: the code view, the loading page or the
    // placeholder page.
    QWidget *shownBody() const;
    bool codeShowsError() const { return m_codeIsError; }

signals:
    void copyRequested();
    void exportRequested();
    void openAsSQLRequested();
    void editRequested();
    void refreshRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void setCode(const QString &text, bool isError);
    void applyCodeColor();

    QLabel *m_title;
    QLabel *m_kind;
    QPushButton *m_copy;
    QPushButton *m_export;
    QPushButton *m_openAsSQL;
    QPushButton *m_edit;
    IconButton *m_refresh;
    QStackedWidget *m_body;
    ReadOnlyCodeView *m_code;
    QWidget *m_loadingPage;
    BusySpinner *m_spinner;
    QLabel *m_loadingText;
    QWidget *m_placeholderPage;
    QLabel *m_placeholder;
    bool m_codeIsError = false;
};
