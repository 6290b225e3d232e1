#pragma once

#include "server/ServerDocument.h"
#include "widgets/Controls.h"
#include "windows/Form.h"

#include <filesystem>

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
class FileType;
}

// The calculator: the view of the server document for the edition chosen in the main window. Its
// controls show the document and forward the user's actions to it; it opens the sizing dialogs,
// which hand their totals over through the document.
class TFormKV : public mq::ui::Form {
public:
    TFormKV(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;

    // Server files. Reading checks the whole file and builds its server, which the calculator shows
    // as it was saved (at its next show when it is hidden); first, unsaved changes of the server on
    // display are settled.
    // A file that cannot be read or built shows an error naming it, its line and its key, and
    // changes nothing. Opening does not calculate.
    bool readServer(const std::filesystem::path& file);
    // Saves to the file the server came from or was last saved to; the first time, as saveServerAs.
    bool saveServer();
    // Asks for a file and saves there.
    bool saveServerAs();
    // Asks whether to save a server from a file that has changed since it was opened or saved:
    // false when the user cancels (or a save fails), true when it may go.
    bool settleChanges();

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

private:
    void buildDiskAndNameSpaces();
    void buildOthers();
    void buildServerCommands();
    void connectHandlers();
    void connectFields();
    mq::server::ServerDocument& server() { return state.Server; }
    void showDocument() override;
    void showEdition(const mq::Edition& edition);
    void showTitle(const mq::Edition& edition);
    bool saveTo(const std::filesystem::path& file);
    void rememberServer(const std::filesystem::path& file);
    QString saveFolder() const;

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

    // Server files: the commands (keys and the window's context menu) and the file type offered.
    QAction* SaveServer1;
    QAction* SaveServerAs1;
    QAction* Growth1;  // what if the server grows (windows/growth)
    QAction* Compare1; // compare with another server file (windows/compare)
    mq::ui::FileType* ServerFiles;
    // The folder of the last save, for the next save dialog of a server without a file.
    QString lastFolder_;
    // The next show shows the server just opened instead of resetting the inputs.
    bool showOpened_ = false;
};
