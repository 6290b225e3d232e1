#pragma once

#include "support/UiTest.h"
#include "windows/calculator/KVCalc.h"
#include "windows/calculator/KVcache.h"
#include "windows/calculator/KVfile.h"
#include "windows/calculator/KVmrx.h"
#include "windows/calculator/KVtds.h"
#include "windows/calculator/KVzlm.h"

#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QLineEdit;

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace mq::test {

// The calculator and its five dialogs, created as start-up creates them, with the shipped
// settings; and what a user does to them.
class CalculatorWindows : public UiTest {
protected:
    void SetUp() override { createWindows(); }

    void createWindows();
    // As an edition button of the main window does: the edition's values, then the show.
    void showCalculator(int osFlag);
    void closeCalculator();

    // Clicks into the field, replaces its text by typing, and leaves the focus there.
    static void type(QLineEdit* field, const QString& text);
    // Moves the focus on to the next control, as the Tab key does.
    static void leave(QWidget* field);
    static void click(QAbstractButton* button);
    // Clicks `opener`, which shows `dialog` modally, and runs `work` while the dialog is open;
    // `work` must close it.
    static void inDialog(QAbstractButton* opener, QWidget* dialog, const std::function<void()>& work);

    // The configuration that the calculator's show leaves for an edition.
    static CalcInputs shownInputs(int osFlag);

    // Declared in creation order, so that they are destroyed in reverse.
    std::unique_ptr<TFormKV> kv;
    std::unique_ptr<TFormFileCache> fileCache;
    std::unique_ptr<TFormZLM> zlm;
    std::unique_ptr<TFormMRX> mrx;
    std::unique_ptr<TFormTDS> tds;
    std::unique_ptr<TFormAvgFile> avgFile;
};

} // namespace mq::test
