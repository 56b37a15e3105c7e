/*
 * Exercises the frame shared by sheets through a small probe subclass: its header and buttons, its
 * keyboard handling, its closing and its error row. The parameterised tests run once for each of
 * two button layouts, and each opens its sheet through the fixture, which waits until the window
 * is active. The probe counts presses of the primary button and calls of the dismissing() hook, so
 * a test can tell which path a key, click or close() took. The error test instead links a sheet to
 * a view model and follows its size as the message comes and goes.
 */
#include "viewmodel/ViewModelFixture.h"

#include "views/common/ErrorRow.h"
#include "views/common/SheetFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// The two shapes sheets take: a manager ("Add…" then "Done") and an add
// sheet ("Cancel" then the acting button), each with a field in the body.
class ProbeSheet : public SheetFrame {
public:
    enum class Shape { manager, addSheet };

    ProbeSheet(Shape shape, QWidget *parent = nullptr)
        : SheetFrame(QSize(420, 300), QStringLiteral("Add Index"), QStringLiteral("sales.orders"), parent)
        , field(new QLineEdit(this))
    {
        // The order of the calls matters: buttons appear from left to right as they are added, so
        // the manager adds its primary button first and the add sheet its dismiss button first.
        if (shape == Shape::manager) {
            QObject::connect(addPrimaryButton(QStringLiteral("Add Index")), &QPushButton::clicked, this,
                             [this] { ++primaryPresses; });
            addDismissButton(QStringLiteral("Done"));
        } else {
            addDismissButton(QStringLiteral("Cancel"));
            QObject::connect(addPrimaryButton(QStringLiteral("Create")), &QPushButton::clicked, this,
                             [this] { ++primaryPresses; });
        }
        addScrollingForm(QMargins(16, 16, 16, 16), 14)->addWidget(field);
    }

    using SheetFrame::showErrorsOf;

    // Owned through Qt's parent-child tree, so the pointer is valid only as long as the sheet.
    QLineEdit *field;
    int primaryPresses = 0;
    int dismissals = 0;

protected:
    // A count rather than a flag, so that a hook called twice for one dismissal would show.
    void dismissing() override { ++dismissals; }
};

struct ShapeCase {
    const char *name;
    ProbeSheet::Shape shape;
    QStringList buttonsInOrder;
};

// gtest finds this overload by argument-dependent lookup and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const ShapeCase &shape, std::ostream *os)
{
    *os << shape.name;
}

class SheetFrameTest : public ViewModelFixture, public ::testing::WithParamInterface<ShapeCase> {
protected:
    void SetUp() override { m_vm = newViewModel(); }
    void TearDown() override
    {
        // The sheet goes before the view model, and both go before the stores, which belong to the
        // base fixture.
        m_sheet.reset();
        m_vm.reset();
    }

    ProbeSheet *open(ProbeSheet::Shape shape)
    {
        // Replaces and destroys a sheet opened earlier, so pointers from a previous call become
        // invalid.
        m_sheet = std::make_unique<ProbeSheet>(shape);
        m_sheet->open();
        // Keyboard shortcuts work only in the active window.
        m_sheet->activateWindow();
        // gtest's ASSERT macros return without a value and cannot be used in a function that
        // returns a pointer, hence EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_sheet.get()));
        return m_sheet.get();
    }

    QWidget *focus() const
    {
        // Qt returns null when no widget has the focus; the key then goes to the sheet itself.
        // Callers ask again before each key, since a key press may move the focus.
        QWidget *focused = QApplication::focusWidget();
        return focused ? focused : m_sheet.get();
    }

    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<ProbeSheet> m_sheet;
};

}

TEST_P(SheetFrameTest, HeaderShowsTitlesAndButtonsInOrder)
{
    ProbeSheet *sheet = open(GetParam().shape);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Add Index"));
    EXPECT_EQ(sheet->subtitleText(), QStringLiteral("sales.orders"));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->size(), QSize(420, 300));
    // Equal minimum and maximum sizes mean that the user cannot resize the sheet.
    EXPECT_EQ(sheet->minimumSize(), sheet->maximumSize());

    // findChildren follows the object tree, not the screen, so the buttons are sorted by their
    // horizontal position in the window.
    QList<QPushButton *> buttons = sheet->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton *a, QPushButton *b) { return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x(); });
    QStringList texts;
    for (QPushButton *button : buttons) {
        texts.append(button->text());
        // A push button inside a QDialog is autoDefault unless told otherwise, and Return in a
        // field would then press it.
        EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->text().toStdString();
    }
    EXPECT_EQ(texts, GetParam().buttonsInOrder);
    // The buttons sit right of the titles, inside the sheet.
    for (QPushButton *button : buttons)
        EXPECT_LE(button->mapTo(sheet, QPoint(button->width(), 0)).x(), sheet->width());
}

TEST_P(SheetFrameTest, KeysPressOnlyTheDismissButton)
{
    ProbeSheet *sheet = open(GetParam().shape);
    QSignalSpy finished(sheet, &QDialog::finished);
    sheet->field->setFocus();

    // QDialog rejects on a plain Escape by default, so the sheet has to keep this key from closing
    // it.
    QTest::keyClick(focus(), Qt::Key_Escape);
    QTest::keyClick(focus(), Qt::Key_Return);
    QTest::keyClick(focus(), Qt::Key_Enter);
    // Lets queued events run first, so that a delayed close or press would show in the checks
    // below.
    QApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->primaryPresses, 0);
    EXPECT_EQ(sheet->dismissals, 0);

    // Control+Escape goes through the dismiss button: one rejection and one hook call, with the
    // primary button untouched.
    QTest::keyClick(focus(), Qt::Key_Escape, Qt::ControlModifier);
    QTRY_COMPARE(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->dismissals, 1);
    EXPECT_EQ(sheet->primaryPresses, 0);
}

TEST_P(SheetFrameTest, CloseButtonActsAsDismissButton)
{
    ProbeSheet *sheet = open(GetParam().shape);
    // While the dismiss button is disabled, close() is refused and returns false, and the hook is
    // not called.
    sheet->dismissButton()->setEnabled(false);
    EXPECT_FALSE(sheet->close());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->dismissals, 0);

    sheet->dismissButton()->setEnabled(true);
    EXPECT_TRUE(sheet->close());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->dismissals, 1);

    // The new sheet starts with its counts at zero. The old pointer dangles from here on, so the
    // lines below use m_sheet.
    open(GetParam().shape);
    QTest::mouseClick(m_sheet->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(m_sheet->isVisible());
    EXPECT_EQ(m_sheet->dismissals, 1);
}

// The last argument names each instance after its case; gtest accepts only letters, digits and
// underscores in such names.
INSTANTIATE_TEST_SUITE_P(Shapes, SheetFrameTest,
                         ::testing::Values(ShapeCase{"manager", ProbeSheet::Shape::manager,
                                                     {QStringLiteral("Add Index"), QStringLiteral("Done")}},
                                           ShapeCase{"addSheet", ProbeSheet::Shape::addSheet,
                                                     {QStringLiteral("Cancel"), QStringLiteral("Create")}}),
                         [](const ::testing::TestParamInfo<ShapeCase> &info) { return std::string(info.param.name); });

// Has no parameter, so its test runs once, with the add sheet's layout.
class SheetFrameErrorTest : public ViewModelFixture {};

TEST_F(SheetFrameErrorTest, ErrorRowFollowsTheViewModelAndGrowsTheSheet)
{
    std::unique_ptr<AppViewModel> vm = newViewModel();
    vm->setErrorMessage(QStringLiteral("left over from before"));
    // Declared after the view model it will follow, so it is destroyed first.
    ProbeSheet sheet(ProbeSheet::Shape::addSheet);
    // The second argument is the size to take while an error is shown: 60 pixels taller than the
    // normal 420 by 300.
    sheet.showErrorsOf(*vm, QSize(420, 360));
    sheet.open();
    // An earlier error never opens with the sheet.
    EXPECT_FALSE(vm->errorMessage().has_value());
    EXPECT_FALSE(sheet.showsBanner());
    EXPECT_EQ(sheet.size(), QSize(420, 300));

    // The angle brackets check that the row keeps the message as given.
    const QString message = QStringLiteral("Duplicate key name 'idx_<b>'");
    vm->setErrorMessage(message);
    EXPECT_TRUE(sheet.showsBanner());
    EXPECT_EQ(sheet.errorRow()->text(), message);
    // Waits for the size, which may follow the message with a delay, whereas the banner must be
    // there at once.
    QTRY_COMPARE(sheet.size(), QSize(420, 360));
    // Under the divider, over the body.
    EXPECT_LT(sheet.errorRow()->mapTo(&sheet, QPoint()).y(), sheet.field->mapTo(&sheet, QPoint()).y());

    vm->setErrorMessage(std::nullopt);
    EXPECT_FALSE(sheet.showsBanner());
    QTRY_COMPARE(sheet.size(), QSize(420, 300));
}
