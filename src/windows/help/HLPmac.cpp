/*
 * Hands HelpForm the caption, size, memo name and text lines of one help window, and HelpForm
 * builds everything on screen from them. FormCreate then runs loadTexts over the key table for
 * this form.
 */
#include "windows/help/HLPmac.h"

#include "settings/KeyTables.h"

// The base class is constructed first, so the memo already exists, with these lines in it, when
// memo() is read for Memo1.
TFormHLPmac::TFormHLPmac(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_)
    : HelpForm(forms_, state_, {"FormHLPmac", "Help: Korvane for Macintosh", 303, 140, "Memo1"},
               {
                   "Enter the appropiate values to calculate the requirements for ",
                   "Korvane for Macintosh services. Besides these values, make ",
                   "sure to have sufficient allocated short term memory as well as ",
                   "enough ECB buffers (min. 100). ",
                   "On a heavy loaded server it makes sense to increase the ",
                   "AllocShortTermMemory pool from 2MB to 3MB or more, as well ",
                   "as allocating more ECB buffers for better performance (300).",
                   "Korvane for Macintosh requires RECBASE to be loaded ",
                   "(that\u00b4s why RecBase is disabled on the ZLM section page).",
                   "ADSP is usually only used for 3270 emulations.",
                   "",
               }),
      Memo1(memo()) {}

void TFormHLPmac::FormCreate() {
    loadTexts(mq::texts::FormHLPmac);
}
