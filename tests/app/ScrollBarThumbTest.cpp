#include "ConnectedWindowTest.h"

#include "look/Appearance.h"
#include "support/TempDatabase.h"
#include "support/TestSavedConnection.h"
#include "support/TestServers.h"
#include "support/WidgetPictures.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>
#include <functional>

// Scroll bars whose content overflows only a little, as the eye reads them:
// the thumb sits at the top at first, stands out from its track, and goes
// down with the content when dragged down.
namespace {

QStyleOptionSlider thumbReadingOption(const QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return option;
}

QRect scrollBarPart(const QScrollBar *bar, QStyle::SubControl part)
{
    const QStyleOptionSlider option = thumbReadingOption(bar);
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// The middle grey distance from the window's colour down the centre line of
// the bar's picture, from row `top` to row `bottom`.
int medianStandOut(const QImage &picture, int top, int bottom, QRgb window)
{
    QList<int> distances;
    const int x = picture.width() / 2;
    for (int y = top; y <= bottom; ++y)
        distances.append(qAbs(qGray(picture.pixel(x, y)) - qGray(window)));
    if (distances.isEmpty())
        return 0;
    std::nth_element(distances.begin(), distances.begin() + distances.size() / 2, distances.end());
    return distances.at(distances.size() / 2);
}

struct ThumbReading {
    int standOutOfThumb = 0;
    int standOutOfTrack = 0;
};

// How much the thumb and the bare track each stand out from the window in
// the bar's picture, saved under `picture`.
ThumbReading readThumb(QScrollBar *bar, const QString &picture)
{
    const QImage image = bar->grab().toImage();
    image.save(WidgetPictures::path(picture));
    const QRect groove = scrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    const QRect thumb = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    const QRgb window = Appearance::windowBackground(bar->palette()).rgb();
    // The bare track is the longer of the stretches before and after the thumb.
    const bool bareAfter = groove.bottom() - thumb.bottom() >= thumb.top() - groove.top();
    const int bareTop = bareAfter ? thumb.bottom() + 1 : groove.top();
    const int bareBottom = bareAfter ? groove.bottom() : thumb.top() - 1;
    // Clear of the thumb's rounded ends and of the track's own edges.
    const int inset = 4;
    return {medianStandOut(image, thumb.top() + inset, thumb.bottom() - inset, window),
            medianStandOut(image, bareTop + inset, bareBottom - inset, window)};
}

void dragThumbDown(QScrollBar *bar, int distance)
{
    const QPoint start = scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    for (int step = 1; step <= distance; ++step)
        QTest::mouseMove(bar, start + QPoint(0, step));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(0, distance));
}

class ScrollBarThumbTest : public ConnectedWindowTest {
protected:
    void TearDown() override
    {
        ConnectedWindowTest::TearDown();
        QApplication::setPalette(m_desktopPalette);
    }

    // The window anew under a dark desktop palette, as the app starts under it.
    void reopenUnderDarkPalette()
    {
        m_app.reset();
        QApplication::setPalette(WidgetPictures::darkPalette(m_desktopPalette));
        ConnectedWindowTest::SetUp();
    }

    void resizeWindow(QSize size)
    {
        m_app->window()->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_app->window()->size() == size; }, patience));
        QCoreApplication::processEvents();
    }

    // The bar starts at the top with its thumb marked there; dragged down,
    // the content goes down (its top leaves the view) and the mark goes with
    // the thumb.
    void expectThumbFollowsDrag(QScrollBar *bar, const std::function<bool()> &topLeftView, const QString &picture)
    {
        ASSERT_TRUE(bar->isVisible());
        ASSERT_GT(bar->maximum(), bar->minimum());
        const QRect groove = scrollBarPart(bar, QStyle::SC_ScrollBarGroove);
        const QRect thumb = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        ASSERT_GT(thumb.height(), groove.height() / 2) << "the content overflows by more than a little";
        EXPECT_EQ(bar->value(), bar->minimum());
        EXPECT_EQ(thumb.top(), groove.top());
        expectThumbStandsOut(bar, picture + QStringLiteral("-top.png"));

        dragThumbDown(bar, groove.bottom() - thumb.bottom());
        EXPECT_GT(bar->value(), bar->minimum());
        EXPECT_GT(scrollBarPart(bar, QStyle::SC_ScrollBarSlider).top(), thumb.top());
        EXPECT_TRUE(topLeftView());
        expectThumbStandsOut(bar, picture + QStringLiteral("-dragged.png"));
    }

    void expectThumbStandsOut(QScrollBar *bar, const QString &picture)
    {
        const ThumbReading reading = readThumb(bar, picture);
        EXPECT_GE(reading.standOutOfThumb - reading.standOutOfTrack, 40)
            << "the bare track reads as the thumb: thumb " << reading.standOutOfThumb << ", track "
            << reading.standOutOfTrack;
        m_app->window()->grab().save(WidgetPictures::path(QStringLiteral("window-") + picture));
    }

    QPalette m_desktopPalette = QApplication::palette();
};

struct FormScrollCase {
    QSize window;
    bool dark;
    // Whether the form is taller than the room the window leaves it.
    bool overflows;
};

TEST_F(ScrollBarThumbTest, ConnectionFormThumbStartsAtTheTopAndFollowsTheDrag)
{
    const QList<FormScrollCase> cases{
        {QSize(1120, 620), false, true}, {QSize(1600, 1000), false, false}, {QSize(1120, 620), true, true}};
    for (const FormScrollCase &test : cases) {
        SCOPED_TRACE(testing::Message() << test.window.width() << (test.dark ? " dark" : " light"));
        if (test.dark)
            reopenUnderDarkPalette();
        resizeWindow(test.window);
        auto *form = scene()->connectionView()->findChild<QScrollArea *>(QStringLiteral("formScroller"));
        ASSERT_NE(form, nullptr);
        if (!test.overflows) {
            EXPECT_FALSE(form->verticalScrollBar()->isVisible());
            EXPECT_EQ(form->widget()->y(), 0);
            continue;
        }
        const QString picture =
            QStringLiteral("connection-form-%1-%2").arg(test.window.width()).arg(test.dark ? u"dark" : u"light");
        expectThumbFollowsDrag(form->verticalScrollBar(), [form] { return form->widget()->y() < 0; }, picture);
        form->verticalScrollBar()->setValue(0);
    }
}

struct SidebarScrollCase {
    QSize window;
    // Enough tables to overflow the list a little at that size.
    int tables;
};

class SidebarScrollBarThumbTest : public ScrollBarThumbTest, public testing::WithParamInterface<SidebarScrollCase> {};

TEST_P(SidebarScrollBarThumbTest, ThumbStartsAtTheTopAndFollowsTheDrag)
{
    TempDatabase database;
    QStringList tables;
    for (int i = 1; i <= GetParam().tables; ++i)
        tables.append(QStringLiteral("CREATE TABLE t%1 (id INT PRIMARY KEY)").arg(i, 2, 10, QLatin1Char('0')));
    database.exec(tables.join(u"; "));
    resizeWindow(GetParam().window);
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    SidebarItemList *list = sidebar()->itemList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() > GetParam().tables; }, patience));
    QCoreApplication::processEvents();
    const QString picture = QStringLiteral("sidebar-%1").arg(GetParam().window.width());
    expectThumbFollowsDrag(list->verticalScrollBar(), [list] { return list->indexAt(QPoint(1, 1)).row() > 0; },
                           picture);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, SidebarScrollBarThumbTest,
                         testing::Values(SidebarScrollCase{QSize(1120, 620), 17}, SidebarScrollCase{QSize(1200, 760), 21},
                                         SidebarScrollCase{QSize(1600, 1000), 29}),
                         [](const testing::TestParamInfo<SidebarScrollCase> &info) {
                             return std::to_string(info.param.window.width()) + "x"
                                 + std::to_string(info.param.window.height());
                         });

}
