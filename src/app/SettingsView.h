/*
 * Declares a tabbed widget that edits preferences kept in a Preferences object it borrows. Two
 * binding helpers pair a preference key and its default with a control, while the page helpers put
 * the controls together and attach a reset to each page.
 */
#pragma once

#include <QWidget>

class Preferences;
class QCheckBox;
class QGroupBox;
class QTabWidget;
class Stepper;

// The content of the Settings window: six preferences on two tabs, each change
// written to the store at once and each stored change shown at once. Showing
// it writes nothing.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    enum class SettingsTab { general, query };

    // These strings name the entries in the store, so changing one leaves a value saved under the
    // old name unread.
    static inline const QString tablePageSizeKey = QStringLiteral("preferences.tablePageSize");
    static inline const QString selectSnippetLimitKey = QStringLiteral("preferences.selectSnippetLimit");
    static inline const QString querySafetyLimitKey = QStringLiteral("preferences.querySafetyLimit");
    static inline const QString queryEditorHeightKey = QStringLiteral("preferences.queryEditorHeight");
    static inline const QString showSystemDatabasesKey = QStringLiteral("preferences.showSystemDatabases");
    static inline const QString showVexelWisdomKey = QStringLiteral("preferences.showVexelWisdom");

    explicit SettingsView(Preferences &preferences, QWidget *parent = nullptr);

    SettingsTab selectedTab() const;
    void setSelectedTab(SettingsTab tab);

    void resetGeneralDefaults();
    void resetQueryDefaults();

private:
    QWidget *makeGeneralTab();
    QWidget *makeQueryTab();
    // `reset` is a member-function pointer, so one helper can serve pages with different resets.
    QWidget *finishPage(QWidget *page, QGroupBox *section, const QString &resetTitle, void (SettingsView::*reset)());
    Stepper *bindStepper(const QString &key, double defaultValue, double minimum, double maximum, double step,
                         std::function<QString(double)> format, bool wholeNumber);
    QCheckBox *bindToggle(const QString &key, bool defaultValue, const QString &title);
    void showStoredValues();

    // Held by reference: the preferences object must outlive this view.
    Preferences &preferences_;
    QTabWidget *tabs_;
    QList<std::function<void()>> refreshers_;
};
