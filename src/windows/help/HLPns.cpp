/*
 * Describes one help window to HelpForm, which builds it from the caption, size and lines given
 * here, and runs loadTexts over its key table in FormCreate. Each time it is shown, it also ties
 * itself to the modal window then active.
 */
#include "windows/help/HLPns.h"

#include "settings/KeyTables.h"
#include "widgets/Modality.h"

TFormHelpNS::TFormHelpNS(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_)
    : HelpForm(forms_, state_, {"FormHelpNS", "Help: Filesize/Namespaces", 371, 163, "Memo"},
               {
                   "Filenumbers and Namespaces have a major impact on the DET requirements. ",
                   "The total amount of memory needed is depending on the number of ",
                   "NameSpaces loaded and if suballocation is enabled. ",
                   "The program can be configured to have several NameSpaces running on ",
                   "different numbers of files and if these have been suballocated or not. ",
                   "Example: ",
                   "Three volumes: 1xDOS and OS2; 1xMAC; 1xNFS with SubAllocation. ",
                   "The DOS files should be entered seperately in the \"Total Files\" Client section.",
                   "OS2 files will get the same amount because they are on the same volume ",
                   "(\"Files\" same number as \"Total DOS Files\", no SubAllocation). ",
                   "The MAC files are seperate from DOS files so they have a seperate \"Files\" ",
                   "value. The NFS files are similar to MAC files but with SubAllocation enabled.",
               }),
      Memo(memo()) {}

void TFormHelpNS::FormCreate() {
    loadTexts(mq::texts::FormHelpNS);
}

// The modal window can be a different one from one showing to the next, so the tie is made here
// and not once in the constructor.
void TFormHelpNS::FormShow() {
    mq::ui::belongToActiveModal(this);
}
