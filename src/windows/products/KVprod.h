#pragma once

#include "model/ProductsModel.h"
#include "widgets/Controls.h"
#include "windows/Form.h"

#include <QString>

#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace mq {
struct ProductsSnapshot;
}
namespace mq::ui {
class LabelEffect;
}
namespace mq {
class LayoutEditor;
}

// The products window: a notebook with one page per product group, each keeping a memory figure
// of its own, and the products total. A view of the server document's products; every close hands
// the total over. The window keeps its page for the whole run.
class TFormProd : public mq::ui::Form {
public:
    TFormProd(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;

    // The layout editor's strip and handlers.
    mq::LayoutEditor* layoutEditor() const { return Editor; }

    // Window.
    void BtnProdClearClick();
    void BtnProdExitClick();
    void Label1Click();
    // Macintosh services.
    void CBoxKVMacEnableClick();
    void BtnMacHelpClick();
    // Router.
    void CBoxQRXenabledClick();
    void CBsnaClick();
    void CBpppClick();
    void ELinkPPPChange();
    void RGbuffersizeClick();
    // Management agents.
    void CBVideoClick();
    void EVideoClntsChange();
    // Groupware server.
    void RBtnPostoraClick();
    void BtnPQHelpClick();

protected:
    void FormShow() override;
    void FormClose() override;
    void showDocument() override;

private:
    // Turns the notebook by `step` pages; the focus goes to the new page when it was on the old one.
    void turnPage(int step);
    void focusFirstOnPage();
    void buildWindow();
    void buildMacPage(QWidget* page);
    void buildRouterPage(QWidget* page);
    void buildAgentsPage(QWidget* page);
    void buildGroupwarePage(QWidget* page);
    void connectHandlers();

    // The window's controls, figures and rules: the products of the server document, with its
    // edition of the moment.
    mq::ProductsModel& products() { return server().products(); }

    // Window.
    QTabWidget* TabBook;
    mq::ui::Bevel* Bevel1;
    QLabel* Label1;
    mq::ui::Edit* EProdTotalmem;
    mq::ui::Bevel* Bevel2;
    QToolButton* BtnProdClear;
    QPushButton* BtnProdExit;
    // The layout editor's strip and handlers; made at window creation, owned by the window.
    mq::LayoutEditor* Editor = nullptr;

    // Page 0 "KV for Mac".
    QCheckBox* CBoxKVMacEnable;
    QToolButton* BtnMacHelp;
    mq::ui::SpinEdit* EMacAfpSess;
    mq::ui::SpinEdit* EMacConns;
    mq::ui::SpinEdit* EMacPSrv;
    mq::ui::SpinEdit* EMacPSpool;
    mq::ui::SpinEdit* EMacUserPrn;
    mq::ui::SpinEdit* EMacAdsp;
    mq::ui::SpinEdit* EMacAdspBusy;
    std::array<mq::ui::SpinEdit*, 7> macFields{}; // the seven above, in mq::kMacFields order
    std::array<QLabel*, 7> macLabels{};           // LabelMac1 .. LabelMac7, beside them
    QLabel* LabelMac8;
    mq::ui::Edit* EMacTotal;

    // Page 1 "QRX".
    QCheckBox* CBoxQRXenabled;
    QGroupBox* Protocols;
    QCheckBox* CBqnpqtp;
    QCheckBox* CBtcpip;
    QCheckBox* CBatalk;
    QCheckBox* CBframerelay;
    QCheckBox* CBlinkx25;
    QCheckBox* CBppp;
    QCheckBox* CBsaa;
    QCheckBox* CBsna;
    QCheckBox* CBdlsw;
    std::array<QCheckBox*, mq::kProtocolCount> protocolBoxes{}; // the nine above, in mq::Protocol order
    mq::ui::SpinEdit* ELinkPPP;
    mq::ui::Bevel* Bevel3; // the vertical line of the protocol group
    mq::ui::Bevel* Bevel4; // its horizontal line
    mq::ui::RadioGroup* RGbuffersize;
    QLabel* LabelTotBuffers;
    mq::ui::Edit* TotalRcvBuf;
    QLabel* Label3;
    mq::ui::SpinEdit* EPktRcvBuffers;

    // Page 2 "Agents".
    mq::ui::Bevel* Bevel5;
    QCheckBox* CBNMS;
    QCheckBox* CBnmsAgent;
    QCheckBox* CBtrafAgent;
    mq::ui::Bevel* Bevel6;
    QCheckBox* CBKVC;
    mq::ui::Bevel* Bevel7;
    QCheckBox* CBVideo;
    QLabel* Label7;
    mq::ui::SpinEdit* EVideoClnts;

    // Page 3 "Postora".
    mq::ui::RadioGroup* RBtnPostora;
    mq::ui::RadioGroup* RBtnAccessMode;
    QLabel* EUserLabel;
    mq::ui::SpinEdit* EUser;
    QLabel* Threads;
    QLabel* MLabel;
    mq::ui::SpinEdit* EFileThreads;
    QLabel* TCPLabel;
    mq::ui::SpinEdit* ETcpThreads;
    QLabel* ProcLabel;
    mq::ui::Edit* EditProcTyp;
    QLabel* RamLabel;
    mq::ui::Edit* EditRAM;
    mq::ui::LabelEffect* WarningLabel;
    QToolButton* BtnPQHelp;

    QString processor486_; // the suggestion for up to 250 users, in the user's language
};
