/*
 * Builds a settings form with two tabs whose controls show stored preferences and write edits
 * straight back. Each bound control registers a refresher that reads its key, and showStoredValues
 * runs them all, once at the end of construction and again whenever Preferences emits changed.
 * Edits and resets write only to Preferences; the refreshers bring the stored result back into the
 * controls.
 */
#include "app/SettingsView.h"

#include "model/Preferences.h"
#include "look/Appearance.h"
#include "views/common/CheckBox.h"
#include "views/common/IconFactory.h"
#include "model/PreferenceValues.h"
#include "views/common/Stepper.h"
#include "look/Typography.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Each default serves twice: as the fallback when its key is read and as the value that a reset
// writes. Sharing the constant keeps the two equal.
constexpr qint64 defaultTablePageSize = 100;
constexpr qint64 defaultSelectSnippetLimit = 100;
constexpr qint64 defaultQuerySafetyLimit = 1000;
constexpr double defaultQueryEditorHeight = 210;
constexpr bool defaultShowSystemDatabases = false;
constexpr bool defaultShowVexelWisdom = true;

QString wholeNumber(double value)
{
    // The fraction is dropped; a value beyond the whole-number range shows its bound.
    const double limit = double(std::numeric_limits<qint64>::max());
    return QString::number(qint64(std::clamp(value, -limit, limit)));
}

QLabel *helpText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(Typography::font(Typography::Style::caption));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Appearance::secondaryLabel(parent->palette()));
    label->setPalette(palette);
    return label;
}

QGroupBox *section(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    // The box's font is also inherited by its children, which is why finishPage later calls
    // useBodyFont on the section.
    box->setFont(Typography::font(Typography::Style::headline));
    return box;
}

// Keeps the section title bold while the rows without a font of their own use
// the normal weight.
void useBodyFont(QWidget *widget)
{
    // Sees only the children that exist now, so the rows must be added before the call. Deeper
    // widgets, such as a stepper inside its boxes, inherit the font from the direct child that
    // holds them.
    for (auto *child : widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A help text has already set its caption font and must keep it.
        if (!child->testAttribute(Qt::WA_SetFont))
            child->setFont(Typography::font(Typography::Style::body));
    }
}

QWidget *trailingBox(QWidget *control, QWidget *parent)
{
    auto *box = new QWidget(parent);
    // The same width in each row lines the controls up in a column.
    box->setFixedWidth(180);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the control to this layout also makes it a child of the box, whatever parent it was
    // created with.
    layout->addWidget(control);
    return box;
}

QFormLayout *formLayout(QWidget *owner)
{
    auto *form = new QFormLayout(owner);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(10);
    form->setContentsMargins(14, 14, 14, 14);
    return form;
}

void addValueRow(QFormLayout *form, const QString &title, QWidget *control, QWidget *parent)
{
    auto *field = new QWidget(parent);
    auto *layout = new QHBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the control to the trailing edge. It also makes the field count as
    // horizontally expanding, which the form's ExpandingFieldsGrow policy requires before it
    // widens a field.
    layout->addStretch(1);
    layout->addWidget(trailingBox(control, field));
    form->addRow(title, field);
}

}

SettingsView::SettingsView(Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , preferences_(preferences)
    , tabs_(new QTabWidget(this))
{
    const QColor iconColor = Appearance::primaryLabel(palette());
    tabs_->setDocumentMode(false);
    // The order of these two calls fixes the indexes, 0 for General and 1 for Query, that
    // selectedTab and setSelectedTab rely on.
    tabs_->addTab(makeGeneralTab(), IconFactory::icon(IconFactory::Symbol::gearshape, iconColor), QStringLiteral("General"));
    tabs_->addTab(makeQueryTab(), IconFactory::icon(IconFactory::Symbol::terminal, iconColor), QStringLiteral("Query"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(tabs_);

    QObject::connect(&preferences_, &Preferences::changed, this, [this] { showStoredValues(); });
    // Must come after both pages are built, since building them fills refreshers_. This call gives
    // the controls their first stored values.
    showStoredValues();
}

SettingsView::SettingsTab SettingsView::selectedTab() const
{
    return tabs_->currentIndex() == 1 ? SettingsTab::query : SettingsTab::general;
}

void SettingsView::setSelectedTab(SettingsTab tab)
{
    tabs_->setCurrentIndex(tab == SettingsTab::query ? 1 : 0);
}

// Covers the keys shown on the General tab and leaves those of the Query tab alone. The page size
// is written as an int, the same type that its stepper stores.
void SettingsView::resetGeneralDefaults()
{
    preferences_.setValue(tablePageSizeKey, int(defaultTablePageSize));
    preferences_.setValue(showSystemDatabasesKey, defaultShowSystemDatabases);
    preferences_.setValue(showVexelWisdomKey, defaultShowVexelWisdom);
}

void SettingsView::resetQueryDefaults()
{
    preferences_.setValue(selectSnippetLimitKey, int(defaultSelectSnippetLimit));
    preferences_.setValue(querySafetyLimitKey, int(defaultQuerySafetyLimit));
    // Stored as a double, like an edit of its stepper, whereas the two limits above are stored as
    // int.
    preferences_.setValue(queryEditorHeightKey, defaultQueryEditorHeight);
}

QWidget *SettingsView::makeGeneralTab()
{
    auto *page = new QWidget(this);
    auto *browsing = section(QStringLiteral("Browsing"), page);
    auto *form = formLayout(browsing);
    addValueRow(form, QStringLiteral("Table Page Size"),
                bindStepper(tablePageSizeKey, defaultTablePageSize, 25, 5000, 25,
                            [](double v) { return wholeNumber(v) + QStringLiteral(" rows"); }, true),
                browsing);
    form->addRow(helpText(QStringLiteral("Controls how many rows load per page in the Content view."), browsing));
    form->addRow(bindToggle(showSystemDatabasesKey, defaultShowSystemDatabases, QStringLiteral("Show System Databases")));
    auto *systemHelp = helpText(QStringLiteral("Includes internal MySQL schemas like <code>mysql</code>, "
                                               "<code>information_schema</code>, <code>performance_schema</code>, "
                                               "and <code>sys</code> in database pickers."),
                                browsing);
    // The code tags in this text are meant to be rendered, so the format is set outright and not
    // left to the label's own detection.
    systemHelp->setTextFormat(Qt::RichText);
    form->addRow(systemHelp);
    form->addRow(bindToggle(showVexelWisdomKey, defaultShowVexelWisdom, QStringLiteral("Show Vexel Wisdom")));
    form->addRow(helpText(
        QStringLiteral("Displays rotating nerdy database aphorisms beside Fennick in the workspace header."), browsing));
    // Comes last because finishPage applies the body font to the rows added above.
    return finishPage(page, browsing, QStringLiteral("Reset General Defaults"), &SettingsView::resetGeneralDefaults);
}

QWidget *SettingsView::makeQueryTab()
{
    auto *page = new QWidget(this);
    auto *editor = section(QStringLiteral("Query Editor"), page);
    auto *form = formLayout(editor);
    // Shared by both limits: 1000 reads "LIMIT 1000".
    const auto limitText = [](double v) { return QStringLiteral("LIMIT ") + wholeNumber(v); };
    addValueRow(form, QStringLiteral("Snippet Limit"),
                bindStepper(selectSnippetLimitKey, defaultSelectSnippetLimit, 1, 10000, 10, limitText, true), editor);
    addValueRow(form, QStringLiteral("Safety Limit"),
                bindStepper(querySafetyLimitKey, defaultQuerySafetyLimit, 50, 100000, 50, limitText, true), editor);
    // The final false keeps fractions in storage, though the label drops them: 210.5 reads "210
    // pt".
    addValueRow(form, QStringLiteral("Starting Height"),
                bindStepper(queryEditorHeightKey, defaultQueryEditorHeight, 120, 320, 10,
                            [](double v) { return wholeNumber(v) + QStringLiteral(" pt"); }, false),
                editor);
    form->addRow(helpText(QStringLiteral("Snippet limit is used when clicking the selected table badge in Query. "
                                         "Safety limit is automatically applied to plain SELECT queries that do not "
                                         "already specify a LIMIT."),
                          editor));
    return finishPage(page, editor, QStringLiteral("Reset Query Defaults"), &SettingsView::resetQueryDefaults);
}

// Completes a page whose section already holds its rows: it sets their font, puts the reset button
// below and lets a stretch take the spare height so that both stay at the top. The reset argument
// is a member function, called on this view when the button is clicked.
QWidget *SettingsView::finishPage(QWidget *page, QGroupBox *section, const QString &resetTitle,
                                  void (SettingsView::*reset)())
{
    useBodyFont(section);
    // The reset button sits at the trailing edge under the section.
    auto *row = new QWidget(page);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addStretch(1);
    auto *button = new QPushButton(resetTitle, row);
    // Inside a QDialog a push button is auto-default, so Return pressed in another control could
    // trigger the reset.
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("padding: 2px 10px;"));
    rowLayout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, this, reset);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(section);
    layout->addWidget(row);
    layout->addStretch(1);
    return page;
}

// Binds one key in both directions: a refresher copies the stored value into the stepper, and
// valueRequested writes the requested value to the preferences. The flag decides whether the value
// is stored as int or double; within this method its name hides the formatting function
// wholeNumber. The key also becomes the object name.
Stepper *SettingsView::bindStepper(const QString &key, double defaultValue, double minimum, double maximum,
                                   double step, std::function<QString(double)> format, bool wholeNumber)
{
    auto *stepper = new Stepper(minimum, maximum, step, std::move(format), this);
    stepper->setObjectName(key);
    if (wholeNumber) {
        // The key is captured by copy, because the refresher is kept long after this call has
        // returned.
        refreshers_.append([this, stepper, key, defaultValue] {
            stepper->setValue(double(PreferenceValues::integer(preferences_, key, qint64(defaultValue))));
        });
        QObject::connect(stepper, &Stepper::valueRequested, this,
                         [this, key](double value) { preferences_.setValue(key, int(value)); });
    } else {
        refreshers_.append([this, stepper, key, defaultValue] {
            // The finite check below also rejects infinity, so for the editor height both NaN and
            // infinity show as 210.
            const double stored = PreferenceValues::number(preferences_, key, defaultValue);
            // A stored value that is no number at all steps from the default.
            stepper->setValue(std::isfinite(stored) ? stored : defaultValue);
        });
        QObject::connect(stepper, &Stepper::valueRequested, this,
                         [this, key](double value) { preferences_.setValue(key, value); });
    }
    return stepper;
}

QCheckBox *SettingsView::bindToggle(const QString &key, bool defaultValue, const QString &title)
{
    auto *toggle = new CheckBox(title, this);
    toggle->setObjectName(key);
    refreshers_.append([this, toggle, key, defaultValue] {
        // Without the blocker, setChecked would emit toggled and write back what was just read. A
        // missing key with the default true, for example, would become a stored true merely by
        // being shown.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(PreferenceValues::boolean(preferences_, key, defaultValue));
    });
    QObject::connect(toggle, &QCheckBox::toggled, this, [this, key](bool on) { preferences_.setValue(key, on); });
    return toggle;
}

void SettingsView::showStoredValues()
{
    // Refreshes each bound control whichever key changed, so no lookup from key to control is
    // needed. A new control takes part once it has appended its refresher.
    for (const auto &refresh : refreshers_)
        refresh();
}
