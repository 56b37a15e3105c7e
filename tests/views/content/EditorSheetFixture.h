#pragma once

#include "SaveProbe.h"
#include "support/TypedText.h"

#include "viewmodel/ViewModelFixture.h"

#include "views/content/EditorSheet.h"
#include "views/content/ErrorBanner.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

// An editor sheet on a view model over temporary stores, opened the way a
// host opens it and driven with real keys and clicks.
template <typename Sheet, typename Value>
class EditorSheetFixture : public ViewModelFixture {
protected:
    void SetUp() override { m_vm = newViewModel(); }

    void TearDown() override
    {
        m_sheet.reset();
        m_vm.reset();
    }

    Sheet *open(typename Sheet::Setup setup)
    {
        if (!setup.onSubmit)
            setup.onSubmit = m_saves.action();
        m_sheet = std::make_unique<Sheet>(*m_vm, std::move(setup));
        reopen();
        return m_sheet.get();
    }

    void reopen()
    {
        m_sheet->open();
        // Keyboard shortcuts work only in the active window.
        m_sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_sheet.get()));
    }

    // Keys go where the user's focus is.
    QWidget *focus() const
    {
        QWidget *focused = QApplication::focusWidget();
        return focused ? focused : m_sheet.get();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(focus(), key, modifiers);
    }
    void submitByKey() const { press(Qt::Key_Return, Qt::ControlModifier); }
    void cancelByKey() const { press(Qt::Key_Escape, Qt::ControlModifier); }

    // Types into `target`; characters outside ASCII arrive as text, as an
    // input method delivers them.
    static void type(QWidget *target, const QString &text) { typeText(target, text); }

    bool bannerShown() const { return m_sheet->banner()->isVisibleTo(m_sheet.get()); }

    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<Sheet> m_sheet;
    SaveProbe<Value> m_saves;
};
