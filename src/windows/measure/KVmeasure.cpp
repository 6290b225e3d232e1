/*
 * Walks a folder on a second thread and shows the running counts, then the finished figures, which
 * can be entered into the server. measure() resets the window, starts the thread and blocks in
 * showModal; the thread touches no widget but queues its progress and its result to the window's
 * thread. stopWalk is the one way to end a walk, and every path that closes or reuses the window
 * goes through it. cancel_ is shared between the two threads, while walking_ and result_ belong to
 * the window's thread.
 */
#include "windows/measure/KVmeasure.h"

#include "server/MeasuredFigures.h"
#include "settings/InputFile.h"
#include "settings/KeyTables.h"
#include "settings/VisibleText.h"
#include "widgets/Controls.h"
#include "widgets/EventGuard.h"
#include "widgets/MessageBox.h"
#include "widgets/OpenDialog.h"

#include <QBoxLayout>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

#include <chrono>

namespace {

namespace m = mq::texts::measure;

QString number(std::uint64_t value) {
    return QString::number(static_cast<qulonglong>(value));
}

// Bytes as whole MB (1048576 bytes), rounded to nearest as the raw capacity is.
QString megabytes(std::uint64_t bytes) {
    // Bit 19 is worth half a MB, so adding it rounds to nearest: 1572864 bytes give 1 + 1 = 2, and
    // 1572863 give 1 + 0 = 1. Unlike adding half a MB before the shift, this cannot overflow for a
    // huge count.
    return number((bytes >> 20) + ((bytes >> 19) & 1));
}

} // namespace

TFormMeasure::TFormMeasure(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    setObjectName("FormMeasure");
    // The length is passed along, so the conversion does not rely on a terminating zero.
    // FormCreate loads the form's texts later.
    setWindowTitle(QString::fromUtf8(m::Caption.english.data(), static_cast<int>(m::Caption.english.size())));
    buildControls();
}

// Destroying a std::thread that is still joinable ends the program, and the walk uses members of
// this window, so the thread must be joined before they go.
TFormMeasure::~TFormMeasure() {
    stopWalk();
}

void TFormMeasure::buildControls() {
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    LabelFolder = label("LabelFolder");
    LabelFolder->setWordWrap(true);
    LabelCounted = label("LabelCounted");
    LabelRate = label("LabelRate");
    LabelReading = label("LabelReading");
    GridFigures = new QTableWidget(0, 2, this);
    GridFigures->setObjectName("GridFigures");
    GridFigures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridFigures->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridFigures->verticalHeader()->hide();
    GridFigures->setWordWrap(false);
    GroupCapacity = new QGroupBox("Raw capacity from", this);
    GroupCapacity->setObjectName("GroupCapacity");
    RBtnFromSize = new QRadioButton(GroupCapacity);
    RBtnFromSize->setObjectName("RBtnFromSize");
    RBtnFromSize->setChecked(true);
    RBtnFromUsed = new QRadioButton(GroupCapacity);
    RBtnFromUsed->setObjectName("RBtnFromUsed");
    auto* radios = new QVBoxLayout(GroupCapacity);
    radios->addWidget(RBtnFromSize);
    radios->addWidget(RBtnFromUsed);
    BtnMeasureUse = new QPushButton("&Use these", this);
    BtnMeasureUse->setObjectName("BtnMeasureUse");
    BtnMeasureCancel = new QPushButton("Cancel", this);
    BtnMeasureCancel->setObjectName("BtnMeasureCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnMeasureUse);
    buttons->addWidget(BtnMeasureCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelFolder);
    layout->addWidget(LabelCounted);
    layout->addWidget(LabelRate);
    layout->addWidget(LabelReading);
    layout->addWidget(GridFigures, 1);
    layout->addWidget(GroupCapacity);
    layout->addLayout(buttons);

    mq::ui::onClick(BtnMeasureUse, [this] { BtnMeasureUseClick(); });
    mq::ui::onClick(BtnMeasureCancel, [this] { BtnMeasureCancelClick(); });
}

void TFormMeasure::FormCreate() {
    loadTexts(mq::texts::FormMeasure);
}

QString TFormMeasure::text(const mq::TextKey& key) const {
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    return QString::fromStdString(settings.text(key.key, key.english));
}

// The order matters: an earlier thread is joined before the members it uses are reset and before
// walker_ is assigned again, which would end the program if it were still joinable.
void TFormMeasure::measure(const std::string& folder) {
    stopWalk();
    folder_ = folder;
    result_.reset();
    // stopWalk has just set this to true; left so, the new walk would start out cancelled.
    cancel_ = false;
    startedAt_ =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    LabelFolder->setText(text(m::Folder).arg(QString::fromStdString(mq::visibleText(folder))));
    // Empty progress puts zeros in the labels, so nothing of an earlier walk is seen before the
    // first report arrives.
    showProgress({});
    // This undoes what showResult leaves behind, since the same window can measure again: progress
    // labels back, figures and their buttons away.
    for (QWidget* w : {static_cast<QWidget*>(LabelCounted), static_cast<QWidget*>(LabelRate),
                       static_cast<QWidget*>(LabelReading)})
        w->show();
    GridFigures->hide();
    GroupCapacity->hide();
    BtnMeasureUse->hide();
    BtnMeasureCancel->setText(text(m::Cancel));
    setEnterButton(BtnMeasureCancel);
    resize(QSize(fontMetrics().averageCharWidth() * 70, sizeHint().height()));

    mq::server::MeasureOptions options;
    // The walk gets only the address of the flag. That holds because the thread is always joined
    // before the window is destroyed.
    options.cancel = &cancel_;
    options.afterListing = afterListing;
    QPointer<TFormMeasure> self(this);
    // Widgets may be touched only on their own thread, so each report is queued there with its own
    // copy of the progress. A report delivered when no walk is running is dropped.
    options.progress = [self](const mq::server::MeasureProgress& p) {
        QMetaObject::invokeMethod(
            self,
            [self, p] {
                if (self && self->walking_) self->showProgress(p);
            },
            Qt::QueuedConnection);
    };
    // A plain bool is enough, because walking_ is read and written only on the window's thread, in
    // the queued functions too.
    walking_ = true;
    walker_ = std::thread([this, self, options] {
        std::optional<mq::server::FolderMeasure> result;
        QString error;
        // An exception that left the thread function would end the program. Its text is carried
        // over instead, and an empty result tells the receiver that the measurement failed.
        try {
            result = mq::server::measureFolder(folder_, options);
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
        }
        QMetaObject::invokeMethod(
            self,
            [self, result = std::move(result), error] {
                // After a cancel walking_ is false, so a result that was already queued is
                // ignored. Otherwise the thread has nothing left to do but return, and stopWalk
                // joins it almost at once.
                if (!self || !self->walking_) return;
                self->stopWalk();
                if (!result) {
                    mq::ui::showBox(self, mq::ui::BoxKind::Error, self->text(m::CannotMeasure).arg(error));
                    self->close();
                    return;
                }
                self->result_ = std::move(result);
                self->showResult();
            },
            Qt::QueuedConnection);
    });
    // The queued reports and the result are handled while this call runs, after walker_ has been
    // assigned. The stopWalk behind it makes sure that no thread outlives the call.
    showModal();
    stopWalk();
}

// The flag is set before the join, so the wait is for the walk to notice it and not for the whole
// folder. Calling this again, or with no walk running, does no harm. It must not be called on the
// walking thread, which cannot join itself.
void TFormMeasure::stopWalk() {
    cancel_ = true;
    if (walker_.joinable()) walker_.join();
    walking_ = false;
}

void TFormMeasure::showProgress(const mq::server::MeasureProgress& p) {
    LabelCounted->setText(text(m::Counted).arg(number(p.files), megabytes(p.bytes)));
    // With no time elapsed the rate is 0, which avoids a division by zero. The fraction is cut off
    // for display: 100 files in 3 seconds show as 33.
    const double rate = p.seconds > 0 ? static_cast<double>(p.files) / p.seconds : 0;
    LabelRate->setText(text(m::Rate).arg(number(static_cast<std::uint64_t>(rate))));
    // A long path keeps its end, which tells folders apart; the whole path is the label's tip.
    const QString reading = QString::fromStdString(p.folder);
    // The path gets what the window's width leaves after the label's own words and a margin of two
    // characters, but at least 20 average characters, so a narrow window still shows some of it.
    const int room = std::max(width() - 2 * fontMetrics().averageCharWidth() -
                                  fontMetrics().horizontalAdvance(text(m::Reading).arg(QString())),
                              fontMetrics().averageCharWidth() * 20);
    LabelReading->setText(text(m::Reading).arg(fontMetrics().elidedText(reading, Qt::ElideLeft, room)));
    LabelReading->setToolTip(reading);
    LabelReading->setAccessibleDescription(reading);
}

// result_ must hold a value here; the queued result handler stores it just before the call.
void TFormMeasure::showResult() {
    const mq::server::FolderMeasure& r = *result_;
    LabelCounted->hide();
    LabelRate->hide();
    LabelReading->hide();
    std::vector<std::pair<QString, QString>> rows{
        {text(m::Files), number(r.files)},
        {text(m::Bytes), number(r.bytes)},
        {text(m::AverageKb), r.average ? number(r.average->rounded) : QString("-")},
        {text(m::Folders), number(r.folders)},
        {text(m::HardLinks), number(r.extraLinks)},
        {text(m::Symlinks), number(r.symlinks)},
        {text(m::Specials), number(r.specials)},
        {text(m::Mounts), number(r.mountsSkipped)},
        {text(m::CapacityMb), megabytes(r.capacityBytes)},
        {text(m::FreeMb), megabytes(r.freeBytes)},
    };
    // Each block size adds two rows, with the size put into the name. Slack is cut to whole kb, so
    // 1536 bytes show as 1.
    for (const mq::server::BlockUse& b : r.blocks) {
        rows.emplace_back(text(m::Blocks).arg(b.blockKb), number(b.blocks));
        rows.emplace_back(text(m::SlackKb).arg(b.blockKb), number(b.slackBytes / 1024));
    }
    rows.emplace_back(text(m::Unread), number(r.unread()));
    for (const mq::server::MeasureProblem& p : r.problems) {
        const mq::TextKey& kind = p.kind == mq::server::MeasureProblem::Kind::RefusedFolder ? m::RefusedFolder
                                  : p.kind == mq::server::MeasureProblem::Kind::RefusedFile ? m::RefusedFile
                                  : p.kind == mq::server::MeasureProblem::Kind::Vanished    ? m::Vanished
                                                                                            : m::Failed;
        // The path is visible text already: its control bytes and those that are not UTF-8 as \xNN.
        rows.emplace_back(text(kind), QString::fromStdString(p.path + " (" + p.reason() + ")"));
    }
    // The seconds stand in the name column, to one decimal, and the value stays empty.
    rows.emplace_back(text(m::Seconds).arg(r.seconds, 0, 'f', 1), QString());
    GridFigures->setHorizontalHeaderLabels({text(m::Figure), text(m::Value)});
    GridFigures->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        auto* name = new QTableWidgetItem(rows[static_cast<std::size_t>(i)].first);
        auto* value = new QTableWidgetItem(rows[static_cast<std::size_t>(i)].second);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GridFigures->setItem(i, 0, name);
        GridFigures->setItem(i, 1, value);
    }
    GridFigures->resizeColumnsToContents();
    GridFigures->resizeRowsToContents();
    GridFigures->show();
    // Both choices show the figure as measured, before it is fitted to the field's range, so the
    // user compares the real capacities. BtnMeasureUseClick reports a value that had to be
    // changed.
    RBtnFromSize->setText(
        text(m::FromSize)
            .arg(number(
                mq::server::measuredFigures(r, mq::server::CapacityFrom::FileSystemSize).rawMb.measured)));
    RBtnFromUsed->setText(
        text(m::FromUsed)
            .arg(number(mq::server::measuredFigures(r, mq::server::CapacityFrom::UsedBytes).rawMb.measured)));
    GroupCapacity->show();
    BtnMeasureUse->show();
    BtnMeasureCancel->setText(text(m::Close));
    setEnterButton(BtnMeasureUse);
    BtnMeasureUse->setFocus();
    // Tall and wide enough for every row and both columns, so that no figure is cut.
    int columns = GridFigures->verticalScrollBar()->sizeHint().width() + 2 * GridFigures->frameWidth() + 8;
    for (int c = 0; c < 2; ++c)
        columns += GridFigures->columnWidth(c);
    int rowsHeight = GridFigures->horizontalHeader()->height() + 2 * GridFigures->frameWidth() + 4;
    for (int i = 0; i < GridFigures->rowCount(); ++i)
        rowsHeight += GridFigures->rowHeight(i);
    // Within the screen: the rows that do not fit scroll.
    const QRect screenArea = screen()->availableGeometry();
    // Twelve text lines of height are kept for the rest of the window. With a text height of 16
    // and 1040 available, the grid's minimum stops at 1040 - 192 = 848.
    GridFigures->setMinimumSize(columns,
                                std::min(rowsHeight, screenArea.height() - 12 * fontMetrics().height()));
    // The height follows the new content, while the width may grow but does not shrink. The window
    // is then centred again for its new size.
    resize(sizeHint().expandedTo(QSize(size().width(), 0)));
    move(screenArea.center() - QPoint(width() / 2, height() / 2));
}

// One button serves both stages: it cancels a running walk, and once the figures are shown, when
// stopWalk has nothing to do, it just closes.
void TFormMeasure::BtnMeasureCancelClick() {
    stopWalk();
    close();
}

bool TFormMeasure::FormCloseQuery() {
    stopWalk(); // closing the window while it walks is Cancel
    return true;
}

void TFormMeasure::BtnMeasureUseClick() {
    if (!result_) return;
    // The figures are worked out anew here, because the choice of capacity may have changed since
    // they were shown.
    const auto figures = mq::server::measuredFigures(
        *result_, RBtnFromUsed->isChecked() ? mq::server::CapacityFrom::UsedBytes
                                            : mq::server::CapacityFrom::FileSystemSize);
    act([&] {
        mq::server::enterMeasuredFigures(server(), figures, mq::server::measuredComment(folder_, startedAt_));
    });
    QStringList notes;
    // Only a field whose value had to be changed adds a note. If a field took 1 to 100, a measured
    // 150 would be noted with both limits and the 100 entered.
    const auto note = [&](const mq::TextKey& field, const mq::server::MeasuredField& f) {
        if (f.clamped())
            notes << text(m::Clamped)
                         .arg(text(field), number(f.measured), QString::number(f.minimum),
                              QString::number(f.maximum), QString::number(f.value));
    };
    note(m::TotalFiles, figures.totalFiles);
    // A measurement without an average gets a note of its own, as there is no figure to compare
    // with a range.
    if (figures.averageKb)
        note(m::AverageKb, *figures.averageKb);
    else
        notes << text(m::NoAverage);
    note(m::RawCapacity, figures.rawMb);
    if (!notes.isEmpty()) mq::ui::showBox(this, mq::ui::BoxKind::Information, notes.join("\n\n"));
    close();
}

namespace mq::ui {

void measureFolderCommand(QWidget* opener, WindowRegistry& forms, AppState& state) {
    const SettingsReader settings(state.SettingsPath, state.SettingsCache);
    QString caption = QString::fromStdString(settings.text(m::Command.key, m::Command.english));
    // The menu text becomes a dialog title: the shortcut mark and the trailing dots go, so
    // "&Measure a folder..." turns into "Measure a folder".
    caption.remove('&');
    while (caption.endsWith('.'))
        caption.chop(1);
    QString chosen;
    if (!chooseFolderDialog(opener, caption.trimmed(), chosen,
                            QFile::decodeName(state.Session.folder().c_str())))
        return;
    // Names are decoded for the dialog and encoded again here, so the walk gets the path in the
    // file system's own encoding. If the registry has no such window, nothing happens.
    if (TFormMeasure* window = forms.FormMeasure) window->measure(QFile::encodeName(chosen).toStdString());
}

} // namespace mq::ui
