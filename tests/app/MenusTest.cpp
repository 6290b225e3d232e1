// The menus and the windows' letters: in every shipped language, no two items of one menu and no
// two controls of one window share a mnemonic letter, so that each is reached by its letter; and
// every context menu shows the keys of its commands.
#include "app/AppTest.h"

#include "app/About.h"
#include "app/MQUIL.h"
#include "support/ShippedLanguages.h"
#include "windows/stats/KVstats.h"
#include "windows/table/WindowTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <map>
#include <string>
#include <vector>

namespace {

using Language = mq::test::ShippedLanguage;
using mq::test::widget;

// The letter a text's "&" marks, lower case; none for a text without one ("&&" is an ampersand).
QString mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// Collects the letters of one menu or window; a letter met twice is a fault naming both texts.
class Letters {
public:
    explicit Letters(std::string where) : where_(std::move(where)) {}
    void add(const QString& text) {
        const QString letter = mnemonic(text);
        if (letter.isEmpty()) return;
        auto [at, fresh] = seen_.emplace(letter, text);
        if (!fresh && at->second != text)
            faults_.push_back(where_ + ": \"" + at->second.toStdString() + "\" and \"" + text.toStdString() +
                              "\" share '" + letter.toStdString() + "'");
    }
    std::vector<std::string> faults() const { return faults_; }

private:
    std::string where_;
    std::map<QString, QString> seen_;
    std::vector<std::string> faults_;
};

void checkMenu(const std::string& where, const QList<QAction*>& actions, std::vector<std::string>& faults) {
    Letters letters(where);
    for (QAction* action : actions)
        if (!action->isSeparator() && action->isVisible()) letters.add(action->text());
    for (const std::string& fault : letters.faults())
        faults.push_back(fault);
}

// The controls of a window that are on display together: the current page of a tab widget only.
void checkWindow(QWidget* window, const std::string& where, std::vector<std::string>& faults) {
    Letters letters(where);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) letters.add(button->text());
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) letters.add(label->text());
        if (auto* group = qobject_cast<QGroupBox*>(w)) letters.add(group->title());
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                letters.add(tabs->tabText(i));
    }
    for (const std::string& fault : letters.faults())
        faults.push_back(fault);
}

class Mnemonics : public mq::test::AppTest, public testing::WithParamInterface<Language> {};
class ContextMenus : public mq::test::AppTest {};

TEST_P(Mnemonics, NoTwoItemsOfAMenuOrAWindowShareALetter) {
    useSettings(mq::test::settingsWith("Language=ENGLISH", mq::test::settingLine(GetParam())));
    startUp();
    mq::app::buildEveryWindow(forms, state);
    std::vector<std::string> faults;
    std::vector<QWidget*> windows{forms.MainForm, forms.AboutBox};
    for (const mq::ui::WindowEntry& entry : mq::ui::windowTable())
        windows.push_back(entry.build(forms, state));
    for (QWidget* window : windows) {
        const std::string name = window->objectName().toStdString();
        window->show();
        // Every page of a tab widget with what stands around it.
        if (auto* tabs = window->findChild<QTabWidget*>()) {
            for (int page = 0; page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                checkWindow(window, name + " page " + std::to_string(page), faults);
            }
        } else {
            checkWindow(window, name, faults);
        }
        // The menu bar's menus and their menus; the context menus of the window and its controls.
        if (auto* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
            checkMenu(name + " menu bar", bar->actions(), faults);
        for (QMenu* menu : window->findChildren<QMenu*>())
            checkMenu(name + " menu " + menu->objectName().toStdString(), menu->actions(), faults);
        if (window->contextMenuPolicy() != Qt::NoContextMenu &&
            window->contextMenuPolicy() != Qt::PreventContextMenu)
            checkMenu(name + " context menu", window->actions(), faults);
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->contextMenuPolicy() == Qt::ActionsContextMenu)
                checkMenu(name + "/" + w->objectName().toStdString() + " context menu", w->actions(), faults);
        window->hide();
    }
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

// The context menus as a right click opens them: each command with a key shows it.
TEST_F(ContextMenus, ShowEachCommandsKey) {
    startUp();
    std::vector<std::string> faults;
    const auto check = [&](const std::string& where, const QList<QAction*>& actions) {
        int keys = 0;
        for (QAction* action : actions) {
            if (action->isSeparator() || action->shortcut().isEmpty()) continue;
            ++keys;
            if (!action->isShortcutVisibleInContextMenu())
                faults.push_back(where + ": \"" + action->text().toStdString() + "\" hides its key");
        }
        if (keys == 0) faults.push_back(where + ": no command with a key");
    };
    std::vector<QWidget*> windows;
    for (const mq::ui::WindowEntry& entry : mq::ui::windowTable())
        windows.push_back(entry.build(forms, state));
    for (QWidget* window : windows) {
        if (window->contextMenuPolicy() == Qt::CustomContextMenu ||
            window->contextMenuPolicy() == Qt::ActionsContextMenu)
            check(window->objectName().toStdString(), window->actions());
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->contextMenuPolicy() == Qt::ActionsContextMenu)
                check(window->objectName().toStdString() + "/" + w->objectName().toStdString(), w->actions());
    }
    // The report's menu is made at the click, with the text view's own commands.
    TFormStats* stats = forms.FormStats;
    stats->show();
    auto* memo = widget<QPlainTextEdit>(stats, "Memo");
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        opened = menu != nullptr;
        if (!menu) return;
        check("FormStats/Memo", menu->actions());
        menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                            memo->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(memo->viewport(), &click);
    EXPECT_TRUE(opened);
    stats->hide();
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, Mnemonics, testing::ValuesIn(mq::test::kShippedLanguages),
                         [](const testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
