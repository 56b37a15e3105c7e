/*
 * Shows the connection screen in a window and checks it by geometry and by pixels: buttons uncut,
 * text readable, long names elided, nothing shifting. The base fixture keeps the application's
 * palette, stores a connection with a very long name and opens the window at its minimum size. The
 * derived fixture runs its tests once light and once dark. Those tests also save pictures, with
 * the theme in the file name so that one run does not overwrite the other.
 */
#include "app/AppDelegate.h"
#include "app/ApplicationInfo.h"
#include "app/ContentView.h"
#include "app/MainWindow.h"
#include "app/SQLVexelApp.h"
#include "app/WorkspaceManager.h"
#include "app/WorkspaceTab.h"
#include "viewmodel/AppViewModel.h"
#include "app/WorkspaceSceneView.h"
#include "support/ButtonClick.h"
#include "support/TempAppStores.h"
#include "support/WidgetPictures.h"
#include "views/common/ElidedLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What a dark desktop theme may hand the application: dark surfaces, light
// text, dimmed disabled text, and placeholders in the text's own colour.
QPalette darkDesktopPalette()
{
    QPalette palette;
    const QColor window(0x2B, 0x2B, 0x2B);
    const QColor base(0x1E, 0x1E, 0x1E);
    const QColor text(0xEE, 0xEE, 0xEE);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::Text, text);
        // With one colour for both, the readability test can tell a placeholder from a value only
        // if the application dims placeholders itself.
        palette.setColor(group, QPalette::PlaceholderText, text);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::ButtonText, text);
        // The bevel shades are derived from the window colour: its 43 per channel becomes about 55
        // at lighter(130) and about 33 at darker(130).
        palette.setColor(group, QPalette::Light, window.lighter(130));
        palette.setColor(group, QPalette::Midlight, window.lighter(115));
        palette.setColor(group, QPalette::Mid, window.darker(110));
        palette.setColor(group, QPalette::Dark, window.darker(130));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::Highlight, QColor(0x35, 0x84, 0xE4));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    // Has to follow the loop above, which gives the disabled group the light text as well: here
    // its 0xEE falls to 0x80.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return palette;
}

// Where the pictures go: SQLVEXEL_SCREENSHOT_DIR when set (to look at them),
// else a temporary folder.
// The workspace window at its minimum size on the connection screen, with a
// saved connection whose name is far too long for the list.
class ConnectionScreenWindow : public ::testing::Test {
protected:
    void SetUp() override { open(false); }

    void open(bool dark)
    {
        // Kept before anything is changed, so that TearDown can put it back. The dark palette is
        // set before the application object is built, so its widgets start out with it.
        m_savedPalette = QApplication::palette();
        if (dark)
            QApplication::setPalette(darkDesktopPalette());
        SavedConnection longName;
        longName.name = longConnectionName;
        longName.host = QStringLiteral("db-replica-7.example.org");
        longName.user = QStringLiteral("report");
        // Stored before the application is built on these stores, so the connection is there when
        // the list is first filled.
        temp.stores().connections.saveConnection(longName);
        app = std::make_unique<SQLVexelApp>(temp.preferences(), temp.stores(), ApplicationInfo::mainBundle());
        window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        AppDelegate::configureMainWindow(window());
        window()->resize(window()->minimumSize());
        // A window system may apply a resize late, hence the wait. The size is written out, so a
        // change of the minimum size fails here and not in a puzzling way later.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window()->size() == QSize(1120, 620); }));
    }

    void TearDown() override
    {
        // The window goes first, so that it is not restyled by the palette change. Restoring the
        // palette keeps a dark run from colouring the next test.
        app.reset();
        QApplication::setPalette(m_savedPalette);
    }

    MainWindow *window() const { return app->window(); }
    QWidget *screen() const { return window()->contentView()->scene()->connectionView(); }

    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        // A missing child is recorded under its name before the null pointer goes back to the
        // caller.
        T *found = screen()->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    void typeInto(const QString &field, const QString &text) const
    {
        QLineEdit *edit = child<QLineEdit>(field);
        edit->setFocus();
        // The keys are inserted at the cursor, so text already in the field would stay.
        QTest::keyClicks(edit, text);
    }

    // The widget's rectangle in window coordinates, as far as it is not
    // hidden by the scroll areas it sits in.
    QRect visibleRectInWindow(QWidget *widget) const
    {
        // The visible region is in the widget's own coordinates, so only its corner needs mapping.
        // A button of 100 by 30 that is half scrolled away gives 100 by 15, and one wholly out of
        // view gives an empty rectangle; a comparison with the full size catches both.
        QRect rect = widget->visibleRegion().boundingRect();
        return rect.isEmpty() ? QRect() : QRect(widget->mapTo(window(), rect.topLeft()), rect.size());
    }

    static inline const QString longConnectionName =
        QStringLiteral("Production reporting replica in the Frankfurt data centre (read only)");

    // Declared before the application and so destroyed after it.
    TempAppStores temp;
    std::unique_ptr<SQLVexelApp> app;
    QPalette m_savedPalette;
};

int grayDistance(QRgb a, QRgb b)
{
    // qGray weighs the channels by brightness. For the dark palette, text at 238 on a window at 43
    // gives a distance of 195.
    return qAbs(qGray(a) - qGray(b));
}

// How far the most distinct pixel of `area` stands out from `background`.
int inkContrast(const QImage &image, const QRect &area, QRgb background)
{
    int most = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive bounds. The area is read as image pixels, so a rectangle in widget coordinates
    // fits only at a device pixel ratio of 1, and it must lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            most = qMax(most, grayDistance(image.pixel(x, y), background));
    }
    return most;
}

// The parameter interface is added to the existing fixture. SetUp replaces the base version
// without calling it, so the window is opened just once, with the theme of the run.
class ConnectionScreenAppearance : public ConnectionScreenWindow, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { open(GetParam()); }
};

TEST_P(ConnectionScreenAppearance, ButtonsStayInsideTheWindowAtTheMinimumSize)
{
    typeInto(QStringLiteral("hostField"), QStringLiteral("db1.example.org"));
    // The form scrolls between the card's header and its buttons.
    auto *scroller = child<QAbstractScrollArea>(QStringLiteral("formScroller"));
    // Makes sure that the form really is taller than its room; if everything fitted, the checks
    // below would prove little.
    EXPECT_TRUE(QTest::qWaitFor([scroller] { return scroller->verticalScrollBar()->isVisible(); }));
    const QRect windowRect = window()->rect();
    for (const QString &name : {QStringLiteral("testConnectionButton"), QStringLiteral("saveButton"),
                                QStringLiteral("connectButton")}) {
        QPushButton *button = child<QPushButton>(name);
        const QRect shown = visibleRectInWindow(button);
        // Equal sizes mean that no scroll area hides any part of the button; the next check covers
        // the window's own edges.
        EXPECT_EQ(shown.size(), button->size()) << name.toStdString() << " is cut or scrolled away";
        EXPECT_TRUE(windowRect.contains(shown)) << name.toStdString();
    }
    const QString file = WidgetPictures::path(GetParam() ? QStringLiteral("connection-screen-dark.png")
                                                   : QStringLiteral("connection-screen-light.png"));
    EXPECT_TRUE(window()->grab().save(file)) << file.toStdString();
}

TEST_P(ConnectionScreenAppearance, CheckboxesAndPlaceholdersStayReadable)
{
    typeInto(QStringLiteral("hostField"), QStringLiteral("db1.example.org"));
    auto *keychain = child<QCheckBox>(QStringLiteral("keychainCheckbox"));
    const QImage box = keychain->grab().toImage();
    QStyleOptionButton option;
    // The style works out the indicator's place from the option, which needs the widget's real
    // rectangle and state. The result is in the checkbox's coordinates, the same as those of the
    // grabbed picture.
    option.initFrom(keychain);
    const QRect indicator = keychain->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, keychain);
    const QRgb window = keychain->palette().color(QPalette::Window).rgb();
    EXPECT_GE(inkContrast(box, indicator, window), 60) << "the unticked box melts into the window";

    // An empty field's placeholder against a filled field's value, each in its box.
    const auto ink = [](QLineEdit *edit) {
        // The box is grabbed instead of the edit, because geometry() is relative to the parent and
        // so fits this picture directly.
        QWidget *fieldBox = edit->parentWidget();
        const QImage image = fieldBox->grab().toImage();
        // One pixel near the left edge at half height stands for the background, so the box must
        // draw nothing there.
        const QRgb background = image.pixel(4, image.height() / 2);
        return inkContrast(image, edit->geometry(), background);
    };
    // Nothing was typed into this field, so its ink is the placeholder's, while the host field
    // shows a real value.
    const int placeholder = ink(child<QLineEdit>(QStringLiteral("userField")));
    const int value = ink(child<QLineEdit>(QStringLiteral("hostField")));
    // The two limits work together: a placeholder at 130 against a value at 200 passes with 70
    // between them, one at 160 fails with 40, and one at 30 is too faint whatever the value is.
    EXPECT_GE(placeholder, 45) << "the placeholder cannot be read";
    EXPECT_GE(value - placeholder, 60) << "the placeholder looks like a value: " << placeholder << " vs " << value;
}

// The password prompt of a Test Connection, and the step a connect is on
// beside the spinner, at the smallest window and a large one.
TEST_P(ConnectionScreenAppearance, ThePasswordPromptAndTheConnectStepFitAtEverySize)
{
    QWidget *row = nullptr;
    // The single equals sign is meant: the lambda stores the found row and returns whether there
    // is one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row = screen()->findChild<QWidget *>(QStringLiteral("savedConnectionRow")); }));
    // The connection was stored with a user but without a password, so testing it has to ask for
    // one.
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(40, row->height() / 2));
    const QString theme = GetParam() ? QStringLiteral("dark") : QStringLiteral("light");
    // Both sizes use the same window, so each pass has to end with the prompt closed and loading
    // switched off.
    for (const QSize size : {QSize(1120, 620), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        window()->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window()->size() == size; }));
        // Gives, for example, "-dark-1120.png", so that no two passes write the same file.
        const QString suffix = QStringLiteral("-%1-%2.png").arg(theme).arg(size.width());

        QTest::mouseClick(child<QPushButton>(QStringLiteral("testConnectionButton")), Qt::LeftButton);
        QDialog *prompt = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            prompt = window()->findChild<QDialog *>(QStringLiteral("passwordPrompt"));
            return prompt && prompt->isVisible();
        }));
        // The form fits: no scroll bar stands beside it, not even as it opens.
        auto *form = prompt->findChild<QScrollArea *>(QStringLiteral("sheetScrollArea"));
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->verticalScrollBar()->isVisible())
            << "a bar beside " << form->widget()->heightForWidth(form->viewport()->width()) << " in "
            << form->viewport()->height();
        // A maximum of 0 means that there is nothing to scroll, which a hidden bar alone would not
        // prove.
        EXPECT_EQ(form->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(WidgetPictures::drawingFaults(prompt), QStringList());
        // Both are top-level windows, so both rectangles are in screen coordinates and can be
        // compared.
        EXPECT_TRUE(window()->geometry().contains(prompt->geometry())) << "the prompt leaves the window";
        EXPECT_TRUE(window()->grab().save(WidgetPictures::path(QStringLiteral("password-prompt") + suffix)));
        // The prompt is a window of its own: the window's picture leaves it out.
        EXPECT_TRUE(prompt->grab().save(WidgetPictures::path(QStringLiteral("password-prompt-sheet") + suffix)));
        QPushButton *cancel = nullptr;
        for (QPushButton *button : prompt->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Cancel"))
                cancel = button;
        }
        clickShownButton(cancel);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt->isVisible(); }));

        AppViewModel &vm = app->workspaces().selectedTab()->vm();
        // The loading state is set by hand, so the step can be examined without a connect running
        // and without a server.
        vm.setIsLoading(true);
        vm.setStatusMessage(QStringLiteral("Reading the password from the system keyring…"));
        auto *step = child<ElidedLabel>(QStringLiteral("connectProgress"));
        EXPECT_TRUE(child(QStringLiteral("testSpinner"))->isVisible());
        // shownText() is what fits after eliding; it equals the full message only when nothing was
        // cut.
        EXPECT_EQ(step->shownText(), vm.statusMessage()) << "the step is cut";
        EXPECT_TRUE(window()->grab().save(WidgetPictures::path(QStringLiteral("connect-step") + suffix)));
        // Only the loading flag is switched off: spinner and step must both go with it, without
        // the test clearing the message.
        vm.setIsLoading(false);
        EXPECT_FALSE(child(QStringLiteral("testSpinner"))->isVisible());
        EXPECT_EQ(step->text(), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ConnectionScreenAppearance, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // These become the last part of the test names, false giving "Light"
                             // and true "Dark".
                             return std::string(info.param ? "Dark" : "Light");
                         });

TEST_F(ConnectionScreenWindow, LongNamesAreElidedAndKeptWholeInTheTooltip)
{
    auto *title = child<ElidedLabel>(QStringLiteral("rowTitle"));
    const QString shown = title->shownText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    // The ellipsis is a single character, so chopping one off leaves the part of the name that was
    // kept: "Production rep…" gives "Production rep", which has to be the start of the full name.
    EXPECT_TRUE(longConnectionName.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(title->fontMetrics().horizontalAdvance(shown), title->contentsRect().width());
    EXPECT_EQ(title->text(), longConnectionName);
    // The tooltip sits on the row and not on the label. The end of the name is looked for, as that
    // is the part the list cuts off.
    EXPECT_TRUE(title->parentWidget()->toolTip().contains(QStringLiteral("Frankfurt data centre (read only)")));
    // The subtitle shows whole or elided, never cut, at whatever width its row has.
    auto *subtitle = child<ElidedLabel>(QStringLiteral("rowSubtitle"));
    QTRY_VERIFY(subtitle->fontMetrics().horizontalAdvance(subtitle->shownText()) <= subtitle->contentsRect().width());
    const QString subtitleShown = subtitle->shownText();
    EXPECT_TRUE(subtitleShown == subtitle->text()
                || (subtitleShown.endsWith(QStringLiteral("…")) && subtitle->text().startsWith(subtitleShown.chopped(1))))
        << subtitleShown.toStdString();
}

TEST_F(ConnectionScreenWindow, NothingMovesWhenTheBadgeOrTheTlsModeChanges)
{
    QWidget *header = child(QStringLiteral("editorHeader"));
    QWidget *tlsMenu = child(QStringLiteral("tlsModeMenu"));
    QWidget *keychain = child(QStringLiteral("keychainCheckbox"));
    // Handles the events already pending, so that the positions measured next are those of a
    // finished layout.
    QTest::qWait(0);
    const int headerHeight = header->height();
    const QRect menuRect = tlsMenu->geometry();
    const int keychainTop = keychain->mapTo(window(), QPoint()).y();

    typeInto(QStringLiteral("hostField"), QStringLiteral("db1"));
    // Confirms that the badge has come up; without it the header's height below would be compared
    // with nothing changed.
    ASSERT_TRUE(child(QStringLiteral("serverBadge"))->isVisible());
    auto *menu = qobject_cast<QAbstractButton *>(tlsMenu);
    QTest::mouseClick(menu, Qt::LeftButton);
    QMenu *modes = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (modes = tlsMenu->findChild<QMenu *>()) && modes->isVisible(); }));
    // Takes the third mode, so the menu needs at least three entries. Triggering the action runs
    // it without a click in the popup.
    modes->actions().at(2)->trigger();
    QTest::qWait(0);
    EXPECT_EQ(header->height(), headerHeight) << "the header grew with the badge";
    EXPECT_EQ(tlsMenu->geometry(), menuRect) << "the menu moved with the description";
    // Measured in window coordinates, so a shift shows even when the checkbox keeps its place
    // within its parent.
    EXPECT_EQ(keychain->mapTo(window(), QPoint()).y(), keychainTop);
}

}
