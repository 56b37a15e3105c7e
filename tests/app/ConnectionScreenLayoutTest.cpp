#include "app/AppDelegate.h"
#include "app/ApplicationInfo.h"
#include "app/ContentView.h"
#include "app/MainWindow.h"
#include "app/SQLVexelApp.h"
#include "app/WorkspaceSceneView.h"
#include "support/TempAppStores.h"
#include "views/common/ElidedLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What a dark desktop theme hands the application: dark surfaces, light
// text, and no placeholder colour of its own (the toolkit's default then
// equals the text colour).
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
        palette.setColor(group, QPalette::PlaceholderText, text);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Light, window.lighter(130));
        palette.setColor(group, QPalette::Midlight, window.lighter(115));
        palette.setColor(group, QPalette::Mid, window.darker(110));
        palette.setColor(group, QPalette::Dark, window.darker(130));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::Highlight, QColor(0x35, 0x84, 0xE4));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return palette;
}

// Where the pictures go: SQLVEXEL_SCREENSHOT_DIR when set (to look at them),
// else a temporary folder.
QString screenshotPath(const QString &name)
{
    static QTemporaryDir fallback;
    const QString dir = qEnvironmentVariable("SQLVEXEL_SCREENSHOT_DIR", fallback.path());
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// The workspace window at its minimum size on the connection screen, with a
// saved connection whose name is far too long for the list.
class ConnectionScreenWindow : public ::testing::Test {
protected:
    void SetUp() override { open(false); }

    void open(bool dark)
    {
        m_savedPalette = QApplication::palette();
        if (dark)
            QApplication::setPalette(darkDesktopPalette());
        SavedConnection longName;
        longName.name = longConnectionName;
        longName.host = QStringLiteral("db-replica-7.example.org");
        longName.user = QStringLiteral("report");
        temp.stores().connections.saveConnection(longName);
        app = std::make_unique<SQLVexelApp>(temp.preferences(), temp.stores(), ApplicationInfo::mainBundle());
        window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        AppDelegate::configureMainWindow(window());
        window()->resize(window()->minimumSize());
        QTRY_COMPARE(window()->size(), QSize(1120, 620));
    }

    void TearDown() override
    {
        app.reset();
        QApplication::setPalette(m_savedPalette);
    }

    MainWindow *window() const { return app->window(); }
    QWidget *screen() const { return window()->contentView()->scene()->connectionView(); }

    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        T *found = screen()->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    void typeInto(const QString &field, const QString &text) const
    {
        QLineEdit *edit = child<QLineEdit>(field);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    // The widget's rectangle in window coordinates, as far as it is not
    // hidden by the scroll areas it sits in.
    QRect visibleRectInWindow(QWidget *widget) const
    {
        QRect rect = widget->visibleRegion().boundingRect();
        return rect.isEmpty() ? QRect() : QRect(widget->mapTo(window(), rect.topLeft()), rect.size());
    }

    static inline const QString longConnectionName =
        QStringLiteral("Production reporting replica in the Frankfurt data centre (read only)");

    TempAppStores temp;
    std::unique_ptr<SQLVexelApp> app;
    QPalette m_savedPalette;
};

class ConnectionScreenAppearance : public ConnectionScreenWindow, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { open(GetParam()); }
};

TEST_P(ConnectionScreenAppearance, ButtonsStayInsideTheWindowAtTheMinimumSize)
{
    typeInto(QStringLiteral("hostField"), QStringLiteral("db1.example.org"));
    // The form scrolls between the card's header and its buttons.
    auto *scroller = child<QAbstractScrollArea>(QStringLiteral("formScroller"));
    QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
    const QRect windowRect = window()->rect();
    for (const QString &name : {QStringLiteral("testConnectionButton"), QStringLiteral("saveButton"),
                                QStringLiteral("connectButton")}) {
        QPushButton *button = child<QPushButton>(name);
        const QRect shown = visibleRectInWindow(button);
        EXPECT_EQ(shown.size(), button->size()) << name.toStdString() << " is cut or scrolled away";
        EXPECT_TRUE(windowRect.contains(shown)) << name.toStdString();
    }
    const QString file = screenshotPath(GetParam() ? QStringLiteral("connection-screen-dark.png")
                                                   : QStringLiteral("connection-screen-light.png"));
    EXPECT_TRUE(window()->grab().save(file)) << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ConnectionScreenAppearance, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Dark" : "Light");
                         });

TEST_F(ConnectionScreenWindow, LongNamesAreElidedAndKeptWholeInTheTooltip)
{
    auto *title = child<ElidedLabel>(QStringLiteral("rowTitle"));
    const QString shown = title->shownText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_TRUE(longConnectionName.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(title->fontMetrics().horizontalAdvance(shown), title->contentsRect().width());
    EXPECT_EQ(title->text(), longConnectionName);
    EXPECT_TRUE(title->parentWidget()->toolTip().contains(QStringLiteral("Frankfurt data centre (read only)")));
    EXPECT_TRUE(child<ElidedLabel>(QStringLiteral("rowSubtitle"))->shownText().endsWith(QStringLiteral("…")));
}

TEST_F(ConnectionScreenWindow, NothingMovesWhenTheBadgeOrTheTlsModeChanges)
{
    QWidget *header = child(QStringLiteral("editorHeader"));
    QWidget *tlsMenu = child(QStringLiteral("tlsModeMenu"));
    QWidget *keychain = child(QStringLiteral("keychainCheckbox"));
    QTest::qWait(0);
    const int headerHeight = header->height();
    const QRect menuRect = tlsMenu->geometry();
    const int keychainTop = keychain->mapTo(window(), QPoint()).y();

    typeInto(QStringLiteral("hostField"), QStringLiteral("db1"));
    ASSERT_TRUE(child(QStringLiteral("serverBadge"))->isVisible());
    auto *menu = qobject_cast<QAbstractButton *>(tlsMenu);
    QTest::mouseClick(menu, Qt::LeftButton);
    QMenu *modes = nullptr;
    QTRY_VERIFY((modes = tlsMenu->findChild<QMenu *>()) && modes->isVisible());
    modes->actions().at(2)->trigger();
    QTest::qWait(0);
    EXPECT_EQ(header->height(), headerHeight) << "the header grew with the badge";
    EXPECT_EQ(tlsMenu->geometry(), menuRect) << "the menu moved with the description";
    EXPECT_EQ(keychain->mapTo(window(), QPoint()).y(), keychainTop);
}

}
