/*
 * Gives server file tests a fixture that works the real calculator window and its dialogs as a
 * user would, and a way to run the estimator program on the same file. SetUp starts the program
 * and replaces the file dialogs with responders that note each request and reply with the answer
 * the test has set. A test shows the calculator or opens a file through the menu, fills fields in,
 * calculates, and can compare the result with the estimator's JSON. The calculator and the
 * session's document are shared by all the helpers, so what one step enters is still there for the
 * next.
 */
#pragma once

#include "app/AppTest.h"

#include "app/MQUIL.h"
#include "support/UserActions.h"
#include "widgets/FileDialog.h"
#include "widgets/OpenDialog.h"
#include "windows/ServerCommands.h"
#include "windows/calculator/KVCalc.h"
#include "windows/products/KVprod.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVmrx.h"
#include "windows/sizing/KVtds.h"
#include "windows/sizing/KVzlm.h"

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#ifndef MEMQUILL_ESTIMATOR
#error "MEMQUILL_ESTIMATOR names the estimator program"
#endif

// Server files through the real windows: the main window, the calculator and its dialogs, with the
// file dialogs answered by the test.
namespace mq::test {

using mq::ui::BoxKind;
using testing::HasSubstr;

// The field or box of this name in the window, as the user types into it and leaves it, or clicks it.
inline void typeAndLeave(QWidget* window, const char* field, const char* text) {
    typeAndLeave(widget<QLineEdit>(window, field), text);
}
// A click toggles the box, so it must be unchecked before; a second call would clear it.
inline void check(QWidget* window, const char* box) {
    clickOn(widget<QCheckBox>(window, box));
}

// The figures and result texts that Calculate gives now.
struct Calculated {
    mq::Figures figures;
    QString kb, mb;
};

// Set saveAnswer or openAnswer before the action that brings up the file dialog: the responders
// read them at the moment they are asked.
class ServerFiles : public AppTest {
protected:
    void SetUp() override {
        startUp();
        // Only after startUp, which has to have created the windows.
        kv = forms.FormKV;
        // The request is noted before the answer is looked at, so a cancelled dialog counts in
        // saveRequests too. An empty saveAnswer stands for Cancel.
        mq::ui::setSaveResponder([this](const mq::ui::SaveRequest& request, QString& chosen) {
            saveRequests.push_back(request);
            if (saveAnswer.isEmpty()) return false;
            chosen = saveAnswer;
            return true;
        });
        mq::ui::setOpenResponder([this](const mq::ui::OpenRequest& request, QString& chosen) {
            openRequests.push_back(request);
            chosen = openAnswer;
            return !openAnswer.isEmpty();
        });
    }
    // The responders capture this fixture, so they are taken out before it is destroyed; a later
    // file dialog would otherwise call into a dead object.
    void TearDown() override {
        mq::ui::setSaveResponder(nullptr);
        mq::ui::setOpenResponder(nullptr);
    }

    void showCalculator(int osFlag, int baseCoreOS) {
        // The edition is put into the document before the window is shown, so the calculator comes
        // up with it. A failed ASSERT below leaves only this helper, and the test itself goes on.
        state.Session.document().selectEdition(osFlag, baseCoreOS);
        kv->showModeless();
        ASSERT_TRUE(QTest::qWaitForWindowActive(kv));
    }

    // The figures come from the session's document and the two totals from the text fields, so a
    // test can check the numbers and their display separately.
    Calculated calculate() {
        clickOn(widget<QPushButton>(kv, "BtnCalc"));
        return {state.Session.document().figures(), widget<QLineEdit>(kv, "ETotalMemKB")->text(),
                widget<QLineEdit>(kv, "ETotalMemMB")->text()};
    }

    // Everything a user can fill in for a mirrored multi-protocol server: the calculator, the
    // four sizing dialogs, the loaded modules and all four product pages.
    void fillEverything() {
        showCalculator(4, 10240);
        typeAndLeave(kv, "ERawDisk", "4096");
        // Items count from 0, so this is the third block size.
        clickOn(widget<mq::ui::RadioGroup>(kv, "RGBlocksize")->item(2));
        check(kv, "CBoxDuplexMirror");
        check(kv, "CBoxCompression");
        check(kv, "CBoxCDSupport");
        typeAndLeave(kv, "ECDTotalFiles", "5000");
        typeAndLeave(kv, "ECDdiskCapacity", "650");
        typeAndLeave(kv, "EClients", "120");
        typeAndLeave(kv, "ETotalFiles", "30000");
        check(kv, "CBoxNSMac");
        typeAndLeave(kv, "EMacFiles", "2000");
        check(kv, "CBoxSaMAC");
        inModalDialog(widget<QPushButton>(kv, "BtnFilecache"), forms.FormFileCache, [&] {
            // The field is typed into but not left: clicking Ok takes no focus, so the dialog has
            // to read a value still being typed.
            typeInto(widget<QLineEdit>(forms.FormFileCache, "EFilecache"), "300");
            clickOn(widget<QPushButton>(forms.FormFileCache, "BtnFCExit"));
        });
        inModalDialog(widget<QPushButton>(kv, "BtnFilesize"), forms.FormAvgFile, [&] {
            typeInto(widget<QLineEdit>(forms.FormAvgFile, "EAvgFilesize"), "20");
            clickOn(widget<QPushButton>(forms.FormAvgFile, "SpeedButton1"));
        });
        // Opened after CD support was checked above, which also checks CBoptivol, so that module
        // counts beside the two clicked here.
        inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), forms.FormZLM, [&] {
            check(forms.FormZLM, "CBkitman");
            check(forms.FormZLM, "CBfardesk");
            typeInto(widget<QLineEdit>(forms.FormZLM, "EotherZLM"), "250");
            clickOn(widget<QPushButton>(forms.FormZLM, "BtnZLMExit"));
        });
        // fillProducts ends by clicking BtnProdExit, which closes the dialog; without that click
        // the modal dialog would stay open.
        inModalDialog(widget<QPushButton>(kv, "BtnProducts"), forms.FormProd, [&] { fillProducts(); });
        inModalDialog(widget<QPushButton>(kv, "BtnTDS"), forms.FormTDS, [&] {
            typeAndLeave(forms.FormTDS, "EuserObj", "500");
            typeInto(widget<QLineEdit>(forms.FormTDS, "EotherObj"), "300");
            clickOn(widget<QPushButton>(forms.FormTDS, "BtnTDSok"));
        });
        inModalDialog(widget<QPushButton>(kv, "BtnMRX"), forms.FormMRX, [&] {
            typeInto(widget<QLineEdit>(forms.FormMRX, "EmrxIOmem"), "8");
            clickOn(widget<QPushButton>(forms.FormMRX, "BtnMRXok"));
        });
    }

    void fillProducts() {
        QWidget* prod = forms.FormProd;
        auto* pages = widget<QTabWidget>(prod, "TabBook");
        // Each page is brought to the front before its controls are used, since the controls of a
        // hidden tab page are not visible to click or type into.
        pages->setCurrentIndex(0);
        check(prod, "CBoxKVMacEnable");
        typeAndLeave(prod, "EMacAfpSess", "40");
        typeAndLeave(prod, "EMacAdsp", "3");
        pages->setCurrentIndex(1);
        check(prod, "CBoxQRXenabled");
        typeInto(widget<QLineEdit>(prod, "EPktRcvBuffers"), "100");
        clickOn(widget<mq::ui::RadioGroup>(prod, "RGbuffersize")->item(1));
        check(prod, "CBtcpip");
        check(prod, "CBppp");
        typeAndLeave(prod, "ELinkPPP", "2");
        check(prod, "CBsna");
        pages->setCurrentIndex(2);
        check(prod, "CBNMS");
        check(prod, "CBtrafAgent");
        check(prod, "CBKVC");
        check(prod, "CBVideo");
        typeAndLeave(prod, "EVideoClnts", "5");
        pages->setCurrentIndex(3);
        clickOn(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->item(1));
        clickOn(widget<mq::ui::RadioGroup>(prod, "RBtnAccessMode")->item(1));
        typeAndLeave(prod, "EUser", "50");
        typeAndLeave(prod, "EFileThreads", "4");
        typeAndLeave(prod, "ETcpThreads", "2");
        clickOn(widget<QPushButton>(prod, "BtnProdExit"));
    }

    // Needs openAnswer set to the file to open. The timer is queued before the menu action because
    // the calculator runs inside trigger, which returns only once it is closed; the timer then
    // fires in that inner event loop. Let whileOpen leave the server saved or unchanged, or
    // closing asks whether to save.
    void openThroughTheMenu(const std::function<void()>& whileOpen) {
        bool shown = false;
        QTimer::singleShot(0, kv, [&] {
            shown = kv->isVisible();
            if (shown) whileOpen();
            kv->close();
        });
        forms.MainForm->commands().OpenServer1->trigger();
        EXPECT_TRUE(shown) << "the calculator was not shown";
    }

    // Borrowed from forms, which keeps the window; the fixture does not delete it.
    TFormKV* kv = nullptr;
    QString saveAnswer, openAnswer;
    std::vector<mq::ui::SaveRequest> saveRequests;
    std::vector<mq::ui::OpenRequest> openRequests;
};

// What the estimator gives for a file: its JSON result.
inline QJsonObject estimated(const std::filesystem::path& file) {
    QProcess estimator;
    // The path is passed as an argument of its own, so spaces in it need no quoting.
    estimator.start(MEMQUILL_ESTIMATOR, {"--config", QString::fromStdString(file.string())});
    EXPECT_TRUE(estimator.waitForFinished(30000));
    EXPECT_EQ(estimator.exitCode(), 0) << estimator.readAllStandardError().toStdString();
    // The checks above do not stop the test: output that is no JSON gives an empty object, whose
    // values then read as 0 or empty text.
    return QJsonDocument::fromJson(estimator.readAllStandardOutput()).object();
}

} // namespace mq::test
