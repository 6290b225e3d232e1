#pragma once

#include "model/Configuration.h"
#include "server/Options.h"
#include "widgets/Controls.h"
#include "windows/Form.h"

#include <cstdint>
#include <filesystem>
#include <optional>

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

// The calculator: the view of one server configuration for the edition chosen in the main window.
// Every input, sub-total and result is one of its controls; the figures of the last calculation
// are published for the report.
class TFormKV : public mq::ui::Form {
public:
    TFormKV(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;

    // The edition: the main window sets both before it shows the calculator; setting only stores.
    std::int32_t osFlag() const { return OSFlag; }
    void setOsFlag(std::int32_t osFlag) { OSFlag = osFlag; }
    std::int32_t baseCoreOS() const { return BaseCoreOS; }
    void setBaseCoreOS(std::int32_t baseCoreOS) { BaseCoreOS = baseCoreOS; }

    // Whether the disks have CD support.
    bool cdSupport() const;

    // The sub-totals that the sizing dialogs hand over when they close. Each sets its field's text,
    // which runs the field's change action when the text really changes.
    void receiveModulesTotal(const QString& text);
    void receiveProductsTotal(const QString& text);
    void receiveDirectoryTotal(const QString& text);
    void receiveMirroredTotal(const QString& text);

    // The configuration as "Calculate" would read it now.
    mq::CalcInputs readInputs() const;

    // The twenty figures, read-only: those of the last calculation, or 0 before the first one.
    const mq::Figures& figures() const { return figures_; }
    float FileCacheMem() const { return figures_.FileCacheMem; }
    float BlockSize() const { return figures_.BlockSize; }
    float UsableDiskMB() const { return figures_.UsableDiskMB; }
    float TotalDiskBlocks() const { return figures_.TotalDiskBlocks; }
    float DiskBlocksMB() const { return figures_.DiskBlocksMB; }
    float MediaMem() const { return figures_.MediaMem; }
    float DETcompMem() const { return figures_.DETcompMem; }
    float DETsuballocMem() const { return figures_.DETsuballocMem; }
    float DETtotalMem() const { return figures_.DETtotalMem; }
    float CacheFATmem() const { return figures_.CacheFATmem; }
    float CDTotalMem() const { return figures_.CDTotalMem; }
    float CDFAT() const { return figures_.CDFAT; }
    float CDDET() const { return figures_.CDDET; }
    float TotalSRVkb() const { return figures_.TotalSRVkb; }
    float NSDETmac() const { return figures_.NSDETmac; }
    float NSDETos2() const { return figures_.NSDETos2; }
    float NSDETnfs() const { return figures_.NSDETnfs; }
    float NSTotalMem() const { return figures_.NSTotalMem; }
    float AvgFileNumber() const { return figures_.AvgFileNumber; }
    float AvgFileSize() const { return figures_.AvgFileSize; }

    // Server files. Reading checks the whole file and builds its server; on success the next show
    // enters it, once the show has reset the window: the fields as a user types them, the dialogs
    // as the user left them. A file that cannot be read or built shows an error naming it, its line
    // and its key, and changes nothing. Opening does not calculate.
    bool readServer(const std::filesystem::path& file);
    // Saves to the file the server came from or was last saved to; the first time, as saveServerAs.
    void saveServer();
    // Asks for a file and saves there.
    void saveServerAs();
    // The file of the server on display; empty for a server begun from the main window.
    const std::filesystem::path& serverFile() const { return serverFile_; }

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

private:
    // The edition as the setters above store it.
    std::int32_t OSFlag = 0;
    std::int32_t BaseCoreOS = 0;
    mq::ui::SpinEdit* EClients;
    mq::ui::SpinEdit* ETotalFiles;
    mq::ui::Edit* EZlmTotalMem;
    mq::ui::Edit* EProductTotalMem;
    mq::ui::Edit* ETdsTotalMem;
    mq::ui::Edit* EMrxTotalMem;

    void buildDiskAndNameSpaces();
    void buildOthers();
    void buildServerCommands();
    void loadServer(const mq::server::ServerRequest& request);
    // The server as a file holds it. Throws mq::server::UsageError.
    mq::server::Given serverOptions() const;
    bool saveTo(const std::filesystem::path& file);
    void rememberServer(const std::filesystem::path& file);
    void connectHandlers();
    const mq::Edition& edition() const;
    void applyEdition(const mq::Edition& edition);
    void nameSpaceCleared(QCheckBox* box, float mq::Figures::*figure);
    void setOptivol(bool checked);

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
    // Clients and files; the two fields are public above.
    QGroupBox* GroupClient;
    QLabel* Label7;
    QLabel* Label6;
    QPushButton* BtnFilecache;
    QPushButton* BtnFilesize;
    // Sub-totals of the sizing dialogs; their fields are public above.
    QGroupBox* GroupZLM;
    QPushButton* BtnZLMs;
    QGroupBox* GroupProducts;
    QPushButton* BtnProducts;
    QGroupBox* GroupTDS;
    QPushButton* BtnTDS;
    QGroupBox* GroupMRX;
    QPushButton* BtnMRX;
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
    std::optional<mq::server::ServerRequest> pending_;
    std::filesystem::path pendingFile_;
    std::filesystem::path serverFile_;

    mq::Figures figures_;
};
