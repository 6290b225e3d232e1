#pragma once

#include "server/ServerDocument.h"
#include "widgets/Controls.h"
#include "windows/Form.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace mq {
struct Edition;
}
namespace mq::ui {
class ServerCommands;
}

// The calculator: the view of the server document for the edition chosen in the main window. Its
// controls show the document and forward the user's actions to it; it opens the sizing dialogs,
// which hand their totals over through the document.
class TFormKV : public mq::ui::Form {
public:
    TFormKV(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;

    // Shows the server of the session as it is (opened, or new), without the reset of a show:
    // modally, unless the calculator is on screen already.
    void showServer();
    // The commands on the server as a whole (new, open, save, close), in the context menu.
    mq::ui::ServerCommands& commands() { return *Commands; }

    void BtnCalcClick();
    void BtnDetailsClick();
    void BtnExitCalcClick();
    void BtnHelpClick();
    void BtnNSClearClick();
    void BtnNSHelpClick();
    void CBoxNSOSClick();
    void CBoxNSMacClick();
    void CBoxNSNFSClick();
    void BtnCDClearClick();
    void CBoxCDSupportClick();
    void BtnFilecacheClick();
    void BtnFilesizeClick();
    void BtnZLMsClick();
    void BtnProductsClick();
    void BtnTDSClick();
    void BtnMRXClick();

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void changeEvent(QEvent* event) override;

private:
    void buildDiskAndNameSpaces();
    void buildOthers();
    void buildServerCommands();
    void connectHandlers();
    void connectFields();
    void showDocument() override;
    void showEdition(const mq::Edition& edition);
    void showTitle(const mq::Edition& edition);
    void showContextMenu(const QPoint& at);

    // General disk values.
    QGroupBox* GroupDisk;
    QLabel* Label1;
    mq::ui::SpinEdit* ERawDisk;
    mq::ui::RadioGroup* RGBlocksize;
    QCheckBox* CBoxDuplexMirror;
    QCheckBox* CBoxCompression;
    QCheckBox* CBoxSuballocation;
    QCheckBox* CBoxCDSupport;
    // Name spaces.
    QGroupBox* GroupNS;
    QGroupBox* GroupNSos2;
    QCheckBox* CBoxNSOS;
    mq::ui::SpinEdit* EOS2Files;
    QCheckBox* CBoxSaOS;
    QGroupBox* GroupNSMac;
    QCheckBox* CBoxNSMac;
    mq::ui::SpinEdit* EMacFiles;
    QCheckBox* CBoxSaMAC;
    QGroupBox* GroupNSnfs;
    QCheckBox* CBoxNSNFS;
    mq::ui::SpinEdit* ENFSFiles;
    QCheckBox* CBoxSaNFS;
    QToolButton* BtnNSClear;
    QToolButton* BtnNSHelp;
    // Optical volumes.
    QGroupBox* GroupCD;
    QToolButton* BtnCDClear;
    QLabel* Label8;
    QLabel* Label11;
    mq::ui::SpinEdit* ECDTotalFiles;
    mq::ui::SpinEdit* ECDdiskCapacity;
    // Clients and files.
    QGroupBox* GroupClient;
    QLabel* Label7;
    mq::ui::SpinEdit* EClients;
    QLabel* Label6;
    mq::ui::SpinEdit* ETotalFiles;
    QPushButton* BtnFilecache;
    QPushButton* BtnFilesize;
    // Sub-totals of the sizing dialogs.
    QGroupBox* GroupZLM;
    QPushButton* BtnZLMs;
    mq::ui::Edit* EZlmTotalMem;
    QGroupBox* GroupProducts;
    QPushButton* BtnProducts;
    mq::ui::Edit* EProductTotalMem;
    QGroupBox* GroupTDS;
    QPushButton* BtnTDS;
    mq::ui::Edit* ETdsTotalMem;
    QGroupBox* GroupMRX;
    QPushButton* BtnMRX;
    mq::ui::Edit* EMrxTotalMem;
    // Results.
    QGroupBox* GroupSrvMem;
    QLabel* Label4;
    mq::ui::Edit* ETotalMemKB;
    QLabel* Label5;
    mq::ui::Edit* ETotalMemMB;
    // The two framed panels at the top right.
    mq::ui::Bevel* Panel1;
    QPushButton* BtnExitCalc;
    QPushButton* BtnHelp;
    mq::ui::Bevel* Panel2;
    QPushButton* BtnDetails;
    QPushButton* BtnCalc;

    // The commands on keys and in the window's context menu: the server as a whole, then the
    // planning views.
    mq::ui::ServerCommands* Commands;
    QAction* Growth1;  // what if the server grows (windows/growth)
    QAction* Compare1; // compare with another server file (windows/compare)
    QAction* Measure1; // measure a folder for the file figures (windows/measure)
};
