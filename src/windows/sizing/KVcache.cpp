/*
 * Shows the file cache per client and sends edits back to the server document, which holds the
 * value. A change in the field goes to typeFileCache, showDocument writes the document's text into
 * the field, and closing calls closeFileCache to settle the entry. The dialog keeps no copy of the
 * number outside its field.
 */
#include "windows/sizing/KVcache.h"

#include "model/Configuration.h"
#include "settings/KeyTables.h"
#include "widgets/Layout.h"
#include "widgets/Text.h"

#include <QPushButton>

using mq::ui::Rect;

namespace {
namespace design {
// Rects run left, top, width, height: the memo ends at 8 + 297 = 305 and the button at 230 + 75 =
// 305, which leaves a margin of 8 in the width of 313.
constexpr int Width = 313, Height = 185;
constexpr Rect Memo1{8, 8, 297, 133};
constexpr Rect Label1{8, 155, 130, 16};
constexpr Rect EFilecache{140, 152, 80, 21};
constexpr Rect BtnFCExit{230, 150, 75, 25};
} // namespace design

// Fills the memo at construction; FormCreate loads the dialog's texts afterwards.
const QStringList kBuiltInLines{
    "This calculation uses a default 400KB file cache per client ",
    "memory requirement. The decrease as the user community size ",
    "increases is based on assumptions regarding increased repetitive ",
    "use of shared data (temporal and spacial locality) within the ",
    "cache. Change of the formula happens at 100, 250 and 500 ",
    "users (divides the filecache by two) and has a major impact on ",
    "the total amount of memory.",
    "If you know how much each user might cache then you can ",
    "change the clients file cache value below.",
};
} // namespace

TFormFileCache::TFormFileCache(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    using namespace mq::ui;
    setObjectName("FormFileCache");
    setWindowTitle("Client FileCache");
    setClientSize(design::Width, design::Height);
    Memo1 = new Memo(this, "Memo1", kBuiltInLines);
    place(Memo1, design::Memo1);
    Memo1->setFitLines(true);
    setTextColor(Memo1, Qt::blue);
    Label1 = makeLabel(this, "Label1", "Filecache per client (kb):", design::Label1);
    EFilecache = makeSpinEdit(this, mq::fields::FileCache, design::EFilecache);
    BtnFCExit = makeNoFocusButton(this, "BtnFCExit", "Ok", design::BtnFCExit);
    setEnterButton(BtnFCExit);
    onClick(BtnFCExit, [this] { BtnFCExitClick(); });
    EFilecache->onChange([this] { act([&] { server().typeFileCache(EFilecache->text().toStdString()); }); });
}

void TFormFileCache::FormCreate() {
    loadTexts(mq::texts::FormFileCache);
}

void TFormFileCache::showDocument() {
    mq::ui::showText(EFilecache, server().fileCache().text());
}

// The dialog opens on its field, as the other dialogs do, not on its text.
void TFormFileCache::FormShow() {
    refresh();
    EFilecache->setFocus();
}

void TFormFileCache::FormClose() {
    act([&] { server().closeFileCache(); });
}

// Ok has no work of its own: the entry is settled in FormClose, so a step added here would be
// missed when the window is closed another way.
void TFormFileCache::BtnFCExitClick() {
    close();
}
