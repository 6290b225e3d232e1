#pragma once

#include "app/Forms.h"
#include "windows/Form.h"

#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace mq::ui {
class Memo;
}

// The about box: the tool's name, its version and a few lines about it. Its texts come from the
// language section when it has them; the box has no probe key and never ends the tool.
class TAboutBox : public mq::ui::Form {
public:
    static constexpr const char* VersionMajor = "1";
    static constexpr const char* VersionMinor = "02";
    static constexpr const char* VersionDate = "970606";
    // "v1.02 (970606)"
    static QString versionText();

    TAboutBox(mq::ui::Forms& forms, mq::ui::AppState& state);
    void FormCreate() override;
    void BtnOkayClick();

private:
    void buildWidgets();

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    mq::ui::Memo* Memo;
    QPushButton* BtnOkay;
};
