#pragma once

#include "server/Options.h"
#include "server/ServerDocument.h"

#include <cstddef>

namespace mq::server {

// The binding between the options and the server document, in both directions. Each part of the
// server (the calculator, the modules dialog, the products window, the directory and the
// mirrored-server dialogs) has one pair in server/SchemaSections.h: how its options are entered
// into a document, and which options describe what a document holds.

// Builds the server from the given options the way a user enters it: the edition, a show of the
// calculator, its fields (CD support first, which checks OPTIVOL), then each sizing dialog that was
// used, worked and closed so that it hands its total over, then the sub-total texts typed into the
// calculator. A sizing file may give a sub-total's text beside its dialog's options: the dialog as
// the user left it, and the text the calculator's field holds (typed over, or handed over before
// the dialog changed again); elsewhere the two exclude each other. Throws UsageError naming the
// option at fault.
ServerDocument buildServer(const Given& given);
// The same into `server`, which is first made a fresh document again: a batch reuses one document
// and so builds none per server. When it throws, `server` is left part built.
void buildServer(const Given& given, ServerDocument& server);

// The options that describe the server, as a server file holds them. The calculator's fields are
// given as they are; a sizing dialog by its inputs when it differs from a server without them, and
// a sub-total by its text when its field holds another text than the options give it. Throws
// UsageError only for a server that options cannot hold: a value outside its option's range, an
// edition outside the table. The options may build a server that calculates to other figures
// (see serverOptions).
Given describeServer(const ServerDocument& server);

// describeServer, checked: the options are built into a server again and calculated, and a server
// that would calculate to other figures throws UsageError.
Given serverOptions(const ServerDocument& server);

// How many servers have been described in this process: the work that an unsaved-changes mark must
// not do at every keystroke.
std::size_t describedServers();

} // namespace mq::server
