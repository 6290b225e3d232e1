#include "CalculatorWindows.h"

#include "model/Edition.h"
#include "widgets/EventGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace mq::test {

void CalculatorWindows::createWindows() {
    const auto create = [this](auto& window, auto*& entry) {
        using Window = typename std::remove_reference_t<decltype(window)>::element_type;
        window = std::make_unique<Window>(forms, state);
        entry = window.get();
        ui::runGuarded(nullptr, [&] { window->FormCreate(); });
    };
    create(kv, forms.FormKV);
    create(fileCache, forms.FormFileCache);
    create(zlm, forms.FormZLM);
    create(mrx, forms.FormMRX);
    create(tds, forms.FormTDS);
    create(avgFile, forms.FormAvgFile);
}

void CalculatorWindows::showCalculator(int osFlag) {
    const Edition& edition = *findEdition(osFlag);
    kv->setOsFlag(edition.osFlag);
    kv->setBaseCoreOS(edition.baseCoreOS);
    kv->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kv.get()));
}

void CalculatorWindows::closeCalculator() {
    click(widget<QPushButton>(kv, "BtnExitCalc"));
    ASSERT_FALSE(kv->isVisible());
}

void CalculatorWindows::type(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus()) << field->objectName().toStdString();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

void CalculatorWindows::leave(QWidget* field) {
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_FALSE(field->hasFocus()) << field->objectName().toStdString();
}

void CalculatorWindows::click(QAbstractButton* button) {
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

void CalculatorWindows::inDialog(QAbstractButton* opener, QWidget* dialog,
                                 const std::function<void()>& work) {
    bool ran = false;
    QTimer::singleShot(0, dialog, [&] {
        ran = true;
        EXPECT_TRUE(dialog->isVisible() && dialog->isModal());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        work();
        if (dialog->isVisible()) {
            ADD_FAILURE() << dialog->objectName().toStdString() << " stayed open";
            dialog->close();
        }
    });
    click(opener);
    EXPECT_TRUE(ran) << dialog->objectName().toStdString() << " was not shown";
    // The window manager's part: the window that opened the dialog is active again.
    opener->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(opener->window()));
}

CalcInputs CalculatorWindows::shownInputs(int osFlag) {
    const Edition& edition = *findEdition(osFlag);
    CalcInputs in;
    in.osFlag = edition.osFlag;
    in.baseCoreOS = edition.baseCoreOS;
    in.directoryText = std::string(edition.directoryText);
    in.mirroredText = std::string(edition.mirroredText);
    return in;
}

} // namespace mq::test
