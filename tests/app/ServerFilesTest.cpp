#include "app/AppTest.h"

#include "app/MQUIL.h"
#include "settings/SafeFile.h"
#include "support/UserActions.h"
#include "widgets/FileDialog.h"
#include "widgets/OpenDialog.h"
#include "windows/calculator/KVCalc.h"
#include "windows/calculator/KVcache.h"
#include "windows/calculator/KVfile.h"
#include "windows/calculator/KVmrx.h"
#include "windows/calculator/KVtds.h"
#include "windows/calculator/KVzlm.h"
#include "windows/products/KVprod.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <stdexcept>

#ifndef MEMQUILL_ESTIMATOR
#error "MEMQUILL_ESTIMATOR names the estimator program"
#endif

namespace {

using mq::test::clickOn;
using mq::test::inModalDialog;
using mq::test::leaveField;
using mq::test::readFile;
using mq::test::typeInto;
using mq::test::widget;
using mq::ui::BoxKind;
using testing::HasSubstr;

void typeAndLeave(QWidget* window, const char* field, const char* text) {
    auto* edit = widget<QLineEdit>(window, field);
    typeInto(edit, text);
    leaveField(edit);
}

void check(QWidget* window, const char* box) {
    clickOn(widget<QCheckBox>(window, box));
}

// The figures and result texts that Calculate gives now.
struct Calculated {
    mq::Figures figures;
    QString kb, mb;
};

class ServerFiles : public mq::test::AppTest {
protected:
    void SetUp() override {
        startUp();
        kv = forms.FormKV;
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
    void TearDown() override {
        mq::ui::setSaveResponder(nullptr);
        mq::ui::setOpenResponder(nullptr);
    }

    void showCalculator(int osFlag, int baseCoreOS) {
        kv->setOsFlag(osFlag);
        kv->setBaseCoreOS(baseCoreOS);
        kv->showModeless();
        ASSERT_TRUE(QTest::qWaitForWindowActive(kv));
    }

    Calculated calculate() {
        clickOn(widget<QPushButton>(kv, "BtnCalc"));
        return {kv->figures(), widget<QLineEdit>(kv, "ETotalMemKB")->text(),
                widget<QLineEdit>(kv, "ETotalMemMB")->text()};
    }

    // Everything a user can fill in for a mirrored multi-protocol server: the calculator, the
    // four sizing dialogs, the loaded modules and all four product pages.
    void fillEverything() {
        showCalculator(4, 10240);
        typeAndLeave(kv, "ERawDisk", "4096");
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
            typeInto(widget<QLineEdit>(forms.FormFileCache, "EFilecache"), "300");
            clickOn(widget<QPushButton>(forms.FormFileCache, "BtnFCExit"));
        });
        inModalDialog(widget<QPushButton>(kv, "BtnFilesize"), forms.FormAvgFile, [&] {
            typeInto(widget<QLineEdit>(forms.FormAvgFile, "EAvgFilesize"), "20");
            clickOn(widget<QPushButton>(forms.FormAvgFile, "SpeedButton1"));
        });
        inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), forms.FormZLM, [&] {
            check(forms.FormZLM, "CBkitman");
            check(forms.FormZLM, "CBfardesk");
            typeInto(widget<QLineEdit>(forms.FormZLM, "EotherZLM"), "250");
            clickOn(widget<QPushButton>(forms.FormZLM, "BtnZLMExit"));
        });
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

    void openThroughTheMenu(const std::function<void()>& whileOpen) {
        bool shown = false;
        QTimer::singleShot(0, kv, [&] {
            shown = kv->isVisible();
            if (shown) whileOpen();
            kv->close();
        });
        forms.MainForm->OpenServer1Click();
        EXPECT_TRUE(shown) << "the calculator was not shown";
    }

    TFormKV* kv = nullptr;
    QString saveAnswer, openAnswer;
    std::vector<mq::ui::SaveRequest> saveRequests;
    std::vector<mq::ui::OpenRequest> openRequests;
};

// The estimator's total of a file: its ETotalMemKB text and the TotalSRVkb figure.
QJsonObject estimated(const std::filesystem::path& file) {
    QProcess estimator;
    estimator.start(MEMQUILL_ESTIMATOR, {"--config", QString::fromStdString(file.string())});
    EXPECT_TRUE(estimator.waitForFinished(30000));
    EXPECT_EQ(estimator.exitCode(), 0) << estimator.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(estimator.readAllStandardOutput()).object();
}

TEST_F(ServerFiles, SavedFromEveryWindowOpensToTheSameFiguresAndTheEstimatorsTotal) {
    fillEverything();
    const Calculated before = calculate();
    const auto file = dir.path() / "branch office.mqs";
    saveAnswer = QString::fromStdString(file.string());
    QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier); // no file yet: asks for one
    ASSERT_EQ(saveRequests.size(), 1u);
    EXPECT_THAT(saveRequests[0].filter.toStdString(), HasSubstr("(*.mqs)"));
    EXPECT_EQ(kv->serverFile(), file);
    const std::string saved = readFile(file);
    for (const char* line :
         {"edition = 4\n", "modules = kitman,fardesk\n", "router-protocols = tcp-ip,ppp,saa,sna\n",
          "router-extra-buffers = 100\n", "groupware-access = direct-mapped\n", "tds-users = 500\n",
          "mrx-mb = 8\n", "file-cache-kb = 300\n"})
        EXPECT_THAT(saved, HasSubstr(line));
    const mq::ModulesModel::Controls modules = forms.FormZLM->model().controls();
    const std::string productsTotal = forms.FormProd->model().controls().EProdTotalmem;
    kv->close();

    // The dialogs keep their state between shows: opening sets them as the file says.
    forms.FormTDS->BtnClrClick();

    openAnswer = saveAnswer;
    openThroughTheMenu([&] {
        EXPECT_EQ(kv->osFlag(), 4);
        EXPECT_EQ(widget<QLineEdit>(kv, "ETotalMemKB")->text(), "0") << "opening does not calculate";
        EXPECT_EQ(widget<QLineEdit>(kv, "EClients")->text(), "120");
        EXPECT_TRUE(widget<QCheckBox>(kv, "CBoxCDSupport")->isChecked());
        EXPECT_EQ(forms.FormZLM->model().controls().rows, modules.rows);
        EXPECT_EQ(forms.FormProd->model().controls().EProdTotalmem, productsTotal);
        EXPECT_EQ(forms.FormTDS->userObjects(), 500);
        const Calculated after = calculate();
        EXPECT_EQ(std::memcmp(&after.figures, &before.figures, sizeof(mq::Figures)), 0);
        EXPECT_EQ(after.kb, before.kb);
        EXPECT_EQ(after.mb, before.mb);
        // Saved again, it is the same file.
        QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(saveRequests.size(), 1u) << "Save writes to the opened file without asking";
        EXPECT_EQ(readFile(file), saved);
    });

    const QJsonObject estimate = estimated(file);
    EXPECT_EQ(estimate["ETotalMemKB"].toString(), before.kb);
    EXPECT_EQ(estimate["ETotalMemMB"].toString(), before.mb);
    EXPECT_EQ(static_cast<float>(estimate["TotalSRVkb"].toDouble()), before.figures.TotalSRVkb);
}

TEST_F(ServerFiles, AFileWrittenForTheEstimatorOpensFromTheCommandLinesWay) {
    const auto file = dir.write("hand.ini", "; by hand\n[server]\nedition = 6\nraw-mb = 1024\nclients = 30\n"
                                            "groupware-users = 20\nmodules-kb = 900\n");
    QString kb;
    bool shown = false;
    QTimer::singleShot(0, kv, [&] {
        shown = true;
        EXPECT_EQ(widget<QLineEdit>(kv, "EZlmTotalMem")->text(), "900");
        EXPECT_EQ(forms.FormProd->model().controls().RBtnPostora, 1);
        kb = calculate().kb;
        kv->close();
    });
    forms.MainForm->openServer(file);
    ASSERT_TRUE(shown);
    EXPECT_EQ(estimated(file)["ETotalMemKB"].toString(), kb);
}

struct BadCase {
    const char* name;
    const char* text;
    const char* message;
};
class BadServerFiles : public ServerFiles, public testing::WithParamInterface<BadCase> {};

TEST_P(BadServerFiles, ShowAnErrorNamingFileLineAndKeyAndChangeNothing) {
    showCalculator(3, 5120);
    typeAndLeave(kv, "EClients", "77");
    kv->close();
    const auto file = dir.write("bad.mqs", GetParam().text);
    const QString path = QString::fromStdString(file.string());
    expectBox(BoxKind::Error, "Cannot open the server file " + path + ": " + path + GetParam().message);
    openAnswer = QString::fromStdString(file.string());
    forms.MainForm->OpenServer1Click();
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_FALSE(kv->isVisible());
    EXPECT_EQ(kv->osFlag(), 3);
    EXPECT_TRUE(state.RecentServers.files().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadServerFiles,
    testing::Values(BadCase{"NotAServerFile", "just some notes\n", ": has no [server] section"},
                    BadCase{"UnknownKey", "[server]\nedition = 3\nspeed = 9\n", ":3: unknown key 'speed'"},
                    BadCase{"OutOfRange", "[server]\nedition = 3\nblock-kb = 3\n",
                            ":3: key 'block-kb' must lie between 4 and 64, not 3"},
                    BadCase{"NewerVersion", "[memquill]\nfile-version = 7\n[server]\nedition = 3\n",
                            ":2: the file was written by a newer Memquill (file version 7); this one reads "
                            "file version 1 and older"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(ServerFiles, AFailedSaveSaysWhyAndLeavesThePreviousFileWhole) {
    const auto file = dir.write("server.mqs", "[server]\nedition = 1\n");
    showCalculator(3, 5120);
    saveAnswer = QString::fromStdString(file.string());
    mq::fileSaveHook = [](const std::filesystem::path&) {
        throw std::runtime_error("No space left on device");
    };
    expectBox(BoxKind::Error, "Cannot save the server to " + saveAnswer + ": No space left on device");
    QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    mq::fileSaveHook = nullptr;
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(readFile(file), "[server]\nedition = 1\n");
    EXPECT_TRUE(kv->serverFile().empty());
    kv->close();
}

TEST_F(ServerFiles, TheRecentListOffersTheFilesOpenedAndSavedNewestFirst) {
    state.RecentServers = mq::server::RecentFiles(dir.path() / "config" / "recent-servers");
    showCalculator(3, 5120);
    for (const char* name : {"a.mqs", "b.mqs"}) {
        saveAnswer = QString::fromStdString((dir.path() / name).string());
        QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    kv->close();
    auto* file = widget<QMenu>(forms.MainForm, "File1");
    auto* recent = widget<QMenu>(forms.MainForm, "OpenRecent1");
    emit file->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions()[0]->text(), "&1 " + QString::fromStdString((dir.path() / "b.mqs").string()));
    EXPECT_TRUE(recent->isEnabled());

    // A file that has gone is said and leaves the list.
    std::filesystem::remove(dir.path() / "b.mqs");
    expectBox(BoxKind::Error, "Cannot open the server file " +
                                  QString::fromStdString((dir.path() / "b.mqs").string()) +
                                  ": No such file or directory");
    recent->actions()[0]->trigger();
    emit file->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 1);

    bool shown = false;
    QTimer::singleShot(0, kv, [&] {
        shown = kv->isVisible();
        kv->close();
    });
    recent->actions()[0]->trigger();
    EXPECT_TRUE(shown);
}

} // namespace
