/*
 * Passes the caption, size and text lines of one help window to HelpForm, which does all the
 * building, and gives loadTexts its key table in FormCreate.
 */
#include "windows/help/HLPpq.h"

#include "settings/KeyTables.h"

// Memo1 is the same object that HelpForm created and keeps. It is a second pointer and not a
// second memo.
TFormHLPpq::TFormHLPpq(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_)
    : HelpForm(forms_, state_, {"FormHLPpq", "Help: Postora", 337, 155, "Memo1"},
               {
                   "Postora calculations are currently under investigation, ",
                   "so these values shown may change:",
                   " - Core engine components: 4mb; ",
                   " - Seekdex Indexing: 4mb;",
                   " - Active User: 44kb each",
                   " - TCP/File-Threads: 2mb each;",
                   " - Stack: 1.3mb;  ",
                   "Make sure you pay attention to the number of threads allocated for the ",
                   "Post Office agent. The value calculated is a more or less high-end ",
                   "value and assumes users being concurrently active at the same time.",
               }),
      Memo1(memo()) {}

void TFormHLPpq::FormCreate() {
    loadTexts(mq::texts::FormHLPpq);
}
