// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WatchWindow.h"

#include "app/WatchPoll.h"
#include "platform/Desktop.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>

#include <cmath>

namespace {

// Runs the live view of one agent: a worker on its own thread polls by timer and sends each
// finished cycle to the window, which appends it to the history, fills the table and rebuilds the
// graph from that history. An object's place in FList.Objects is also its table row, its history
// column and its index in FLines, so AddRow has to extend them in step. Calls to the worker's
// slots are queued by name and run between polls. The constructor builds the widgets and rows
// before it starts the thread; the destructor stops the poller and joins the thread.
enum Column { NameColumn, ValueColumn, TimeColumn, ChangeColumn, RateColumn, ColumnCount };

QString Local(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// Drops what is finer than a millisecond. The graph's time axis and the table both count from the
// epoch in this unit.
qint64 Milliseconds(TWatchClock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// Only a counter whose units read exactly "octets" can be shown in bits; a gauge, or a counter in
// another unit, keeps its own scale.
bool CountsOctets(const TWatchObject& object) {
    return IsCounterType(object.Type) && object.Units == "octets";
}

} // namespace

// Runs on the window's thread, before the worker is moved; the poller is not opened until Start.
TWatchWorker::TWatchWorker(const TWatchList& list, int32_t port, int32_t timeoutMs)
    : FPoller(std::make_unique<TWatchPoller>(list)) {
    FPoller->SetPort(port);
    FPoller->SetTimeout(timeoutMs);
}

// Defined here, where TWatchPoller is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
TWatchWorker::~TWatchWorker() = default;

// Has to run on the poll thread, which is why the window queues it: the timer made here then
// belongs to that thread and fires in its event loop. The first poll is made at once, not one
// interval later.
void TWatchWorker::Start(int intervalSeconds) {
    FTimer = new QTimer(this);
    connect(FTimer, &QTimer::timeout, this, &TWatchWorker::PollNow);
    FPoller->Open();
    SetInterval(intervalSeconds);
    PollNow();
}

// Starting a running timer restarts it, so after a change the next poll comes one full new
// interval later. Before Start there is no timer and the call does nothing.
void TWatchWorker::SetInterval(int intervalSeconds) {
    if (FTimer) FTimer->start(intervalSeconds * 1000);
}

void TWatchWorker::AddObject(const TWatchObject& object) {
    FPoller->AddObject(object);
}

// Poll holds this thread until the cycle is done, so a queued AddObject or SetInterval waits and
// cannot change the object list or the timer in the middle of a cycle. The signal crosses to the
// window's thread with its own copy of the cycle.
void TWatchWorker::PollNow() {
    emit Polled(FPoller->Poll());
}

TWatchWindow::TWatchWindow(const TWatchList& list, TDesktop& desktop, int32_t port,
                           int32_t timeoutMs, QWidget* parent)
    : QWidget(parent, Qt::Window), FList(list), FDesktop(desktop),
      FHistory(0, std::clamp(list.IntervalSeconds, WatchIntervalMin, WatchIntervalMax)) {
    // A queued call stores its arguments by metatype, so both types are registered before the
    // first cycle or object crosses threads.
    qRegisterMetaType<TWatchCycle>();
    qRegisterMetaType<TWatchObject>();
    // FList feeds the spin box, the worker and List(), so it needs the same clamped interval as
    // FHistory.
    FList.IntervalSeconds = std::clamp(list.IntervalSeconds, WatchIntervalMin, WatchIntervalMax);
    setObjectName("WatchWindow");
    setWindowTitle(QString("Watch %1").arg(Local(list.Host)));

    FTable = new QTableWidget(0, ColumnCount, this);
    FTable->setHorizontalHeaderLabels({"Name", "Value", "Time", "Change", "Rate"});
    FTable->verticalHeader()->hide();
    FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);

    FInterval = new QSpinBox(this);
    FInterval->setRange(WatchIntervalMin, WatchIntervalMax);
    FInterval->setSuffix(" s");
    FInterval->setValue(FList.IntervalSeconds);
    FBits = new QCheckBox("Bits per second", this);
    FPause = new QCheckBox("Pause", this);
    auto* resetZoom = new QPushButton("Reset zoom", this);
    auto* exportCsv = new QPushButton("Export CSV...", this);
    auto* savePng = new QPushButton("Save PNG...", this);
    auto* saveList = new QPushButton("Save List...", this);
    // The names tests find the window's parts by.
    FTable->setObjectName("WatchObjects");
    FInterval->setObjectName("WatchInterval");
    FPause->setObjectName("chkPause");
    resetZoom->setObjectName("btnResetZoom");
    saveList->setObjectName("btnSaveList");

    FChart = new QChart;
    FTimeAxis = new QDateTimeAxis;
    FTimeAxis->setFormat("HH:mm:ss");
    FValueAxis = new QValueAxis;
    FChart->addAxis(FTimeAxis, Qt::AlignBottom);
    FChart->addAxis(FValueAxis, Qt::AlignLeft);
    FChart->legend()->setAlignment(Qt::AlignBottom);
    FChartView = new QChartView(FChart, this);
    FChartView->setRubberBand(QChartView::RectangleRubberBand);
    FChartView->setRenderHint(QPainter::Antialiasing, false);
    FChartView->setObjectName("WatchGraph");

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel("Interval:", this));
    controls->addWidget(FInterval);
    controls->addWidget(FBits);
    controls->addWidget(FPause);
    controls->addWidget(resetZoom);
    controls->addStretch();
    controls->addWidget(exportCsv);
    controls->addWidget(savePng);
    controls->addWidget(saveList);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(FTable, 1);
    layout->addWidget(FChartView, 2);

    // Connected only after setValue above: SetInterval posts to FWorker, which does not exist yet
    // at this point.
    connect(FInterval, &QSpinBox::valueChanged, this, &TWatchWindow::SetInterval);
    connect(FBits, &QCheckBox::toggled, this, [this] { Redraw(); });
    // Pausing holds back the graph only; cycles still reach the history and the table. Clearing
    // the box redraws at once from what the history holds by then.
    connect(FPause, &QCheckBox::toggled, this, [this] { Redraw(); });
    connect(resetZoom, &QPushButton::clicked, this, [this] {
        FChart->zoomReset();
        Redraw();
    });
    connect(exportCsv, &QPushButton::clicked, this, &TWatchWindow::ExportCsv);
    connect(savePng, &QPushButton::clicked, this, &TWatchWindow::SavePng);
    connect(saveList, &QPushButton::clicked, this, &TWatchWindow::SaveListRequested);

    // Comes after the table, the chart and both axes, since AddRow uses them all.
    for (const TWatchObject& object : FList.Objects)
        AddRow(object);

    FThread = new QThread(this);
    // Made without a parent, because an object that has one cannot be moved to another thread. The
    // finished signal deletes it instead, as the thread ends, along with its timer and poller.
    FWorker = new TWatchWorker(FList, port, timeoutMs);
    FWorker->moveToThread(FThread);
    connect(FThread, &QThread::finished, FWorker, &QObject::deleteLater);
    connect(FWorker, &TWatchWorker::Polled, this, &TWatchWindow::TakeCycle);
    FThread->start();
    QMetaObject::invokeMethod(FWorker, "Start", Qt::QueuedConnection,
                              Q_ARG(int, FList.IntervalSeconds));
    resize(760, 560);
}

TWatchWindow::~TWatchWindow() {
    // A poll waiting for its reply ends at once.
    FWorker->Poller().RequestStop();
    // quit takes effect only once the running slot returns to the event loop, so the stop request
    // comes first; otherwise wait could last through a poll's timeouts. The wait itself is needed
    // because destroying a QThread that still runs aborts the program.
    FThread->quit();
    FThread->wait();
}

// The row is there at once, but the worker learns of the object only after the poll under way.
// Both sides append at the end, which keeps points and rows in the same order.
void TWatchWindow::AddObject(const TWatchObject& object) {
    FList.Objects.push_back(object);
    AddRow(object);
    QMetaObject::invokeMethod(FWorker, "AddObject", Qt::QueuedConnection,
                              Q_ARG(TWatchObject, object));
}

void TWatchWindow::AddRow(const TWatchObject& object) {
    const int row = FTable->rowCount();
    FTable->insertRow(row);
    FTable->setItem(row, NameColumn, new QTableWidgetItem(Local(object.Name)));
    // Every cell gets an item now, because ShowPoint writes into the items without checking for
    // null.
    for (int column = ValueColumn; column < ColumnCount; ++column)
        FTable->setItem(row, column, new QTableWidgetItem);
    FHistory.AddObject();
    static const QColor Palette[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                     QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                     QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                     QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};
    // Colours repeat after eight objects: the ninth has index 8, and 8 % 8 = 0 gives it the first
    // colour again.
    FLines.push_back({Palette[FLines.size() % std::size(Palette)], {}});
    // The first segment is made before there is any data: it carries the object's legend entry,
    // and Redraw names it through front().
    Segment(FLines.size() - 1, 0);
}

TWatchList TWatchWindow::List() const {
    return FList;
}

void TWatchWindow::SetInterval(int seconds) {
    seconds = std::clamp(seconds, WatchIntervalMin, WatchIntervalMax);
    FList.IntervalSeconds = seconds;
    // Setting the box emits valueChanged and enters this method again with the same number. That
    // inner call finds the box already right, so it goes no deeper.
    if (FInterval->value() != seconds) FInterval->setValue(seconds);
    FHistory.SetInterval(seconds);
    QMetaObject::invokeMethod(FWorker, "SetInterval", Qt::QueuedConnection, Q_ARG(int, seconds));
}

// Goes through the check box so that its toggled signal redraws the graph; setting the state it
// already has emits nothing.
void TWatchWindow::SetBitsPerSecond(bool bits) {
    FBits->setChecked(bits);
}

void TWatchWindow::SetPaused(bool paused) {
    FPause->setChecked(paused);
}

void TWatchWindow::TakeCycle(const TWatchCycle& cycle) {
    FHistory.Append(cycle);
    // A cycle can hold fewer points than there are rows: if it began with two objects and a third
    // was added meanwhile, the third row stays as it is until a later cycle.
    for (size_t i = 0; i < cycle.Points.size() && i < FLines.size(); ++i)
        ShowPoint(static_cast<int>(i), cycle.Points[i], cycle);
    Redraw();
}

void TWatchWindow::ShowPoint(int row, const TWatchPoint& point, const TWatchCycle& cycle) {
    const auto text = [this, row](int column, const QString& value) {
        FTable->item(row, column)->setText(value);
    };
    switch (point.State) {
    // Returns before the Time column is written, so that column keeps the time of the last reading
    // that was answered.
    case TWatchPointState::Gap:
        text(ValueColumn, cycle.Error.empty() ? "No answer" : Local(cycle.Error));
        text(ChangeColumn, {});
        text(RateColumn, {});
        return;
    case TWatchPointState::Discontinuity:
        text(ChangeColumn, "Discontinuity");
        text(RateColumn, {});
        break;
    case TWatchPointState::Pending:
        text(ChangeColumn, {});
        text(RateColumn, {});
        break;
    case TWatchPointState::Value:
        // With bits on, an octet counter's rate of 125 shows as "1000.00 /s". The change is not
        // scaled and stays in octets.
        if (point.HasRate) {
            text(ChangeColumn, QString::number(point.Change) + (point.Wrapped ? " (wrapped)" : ""));
            text(RateColumn, QString::number(point.Plotted * Scale(static_cast<size_t>(row)), 'f', 2) +
                                 " /s");
        }
        break;
    }
    text(ValueColumn, Local(point.Value));
    text(TimeColumn, QDateTime::fromMSecsSinceEpoch(Milliseconds(cycle.Time)).toString("HH:mm:ss"));
}

double TWatchWindow::Scale(size_t object) const {
    return FBits->isChecked() && CountsOctets(FList.Objects[object]) ? 8 : 1;
}

// A counter in octets reads "octets/s", or "bits/s" when scaled; a counter without units gets
// "/s", and a gauge without units only its name.
QString TWatchWindow::LineName(size_t object) const {
    const TWatchObject& watched = FList.Objects[object];
    QString units = Local(watched.Units);
    if (Scale(object) == 8)
        units = "bits";
    if (IsCounterType(watched.Type)) units = units.isEmpty() ? "/s" : units + "/s";
    return units.isEmpty() ? Local(watched.Name) : Local(watched.Name) + " (" + units + ")";
}

// Makes segments on demand up to index. The chart owns the series and Redraw empties spare ones
// instead of removing them, so the stored pointers stay good as long as the chart.
QLineSeries* TWatchWindow::Segment(size_t object, size_t index) {
    TLine& line = FLines[object];
    while (line.Segments.size() <= index) {
        auto* series = new QLineSeries;
        series->setPen(QPen(line.Color, 2));
        FChart->addSeries(series);
        series->attachAxis(FTimeAxis);
        series->attachAxis(FValueAxis);
        // One legend entry per object: the segments after the first share it.
        if (!line.Segments.empty())
            for (QLegendMarker* marker : FChart->legend()->markers(series))
                marker->setVisible(false);
        // Captures the index and not the line, since adding an object can move the elements of
        // FLines.
        connect(series, &QLineSeries::hovered, this, [this, object](const QPointF& at, bool on) {
            if (!on) return;
            QToolTip::showText(QCursor::pos(),
                               QString("%1\n%2\n%3")
                                   .arg(LineName(object),
                                        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(at.x()))
                                            .toString("HH:mm:ss"))
                                   .arg(at.y(), 0, 'f', 2));
        });
        line.Segments.push_back(series);
    }
    return line.Segments[index];
}

// One pass over the kept hour per object, each unbroken stretch a segment.
void TWatchWindow::Redraw() {
    if (FPause->isChecked()) return;
    // Starting from 0 and 1 keeps the value axis from having no height when there is no data or
    // when all values are zero.
    double low = 0;
    double high = 1;
    for (size_t o = 0; o < FLines.size(); ++o) {
        const double scale = Scale(o);
        // Readings 5, 7, gap, gap, 6 give the stretches {5, 7} and {6}: the second gap finds the
        // last stretch still empty and opens no other.
        std::vector<QList<QPointF>> stretches(1);
        for (size_t i = 0; i < FHistory.Size(); ++i) {
            const TWatchPointState state = FHistory.State(o, i);
            // A pending sample has no rate to draw, but it does not break the line by itself; the
            // points on either side are joined.
            if (state == TWatchPointState::Pending) continue;
            if (state != TWatchPointState::Value) {
                if (!stretches.back().isEmpty()) stretches.emplace_back();
                continue;
            }
            const double value = FHistory.Value(o, i) * scale;
            low = std::min(low, value);
            high = std::max(high, value);
            stretches.back().append(QPointF(static_cast<qreal>(Milliseconds(FHistory.Time(i))), value));
        }
        // Runs to the larger of the two counts, so segments left from a draw with more breaks are
        // emptied and no old line stays on the graph.
        for (size_t s = 0; s < std::max(stretches.size(), FLines[o].Segments.size()); ++s)
            Segment(o, s)->replace(s < stretches.size() ? stretches[s] : QList<QPointF>());
        FLines[o].Segments.front()->setName(LineName(o));
    }
    if (FChart->isZoomed()) return; // the user's view stays
    // The time axis ends at the newest sample, or at the present while there is none, and starts
    // one hour earlier.
    const qint64 newest =
        FHistory.Size() > 0 ? Milliseconds(FHistory.Time(FHistory.Size() - 1))
                            : QDateTime::currentMSecsSinceEpoch();
    FTimeAxis->setRange(QDateTime::fromMSecsSinceEpoch(newest - 3600 * 1000),
                        QDateTime::fromMSecsSinceEpoch(newest));
    // Leaves five percent of room at the top: a highest value of 200 gives an axis up to 210.
    FValueAxis->setRange(low, high * 1.05);
}

// Exports the values as the history keeps them; the bits setting scales only the graph and the
// table's rates.
std::string TWatchWindow::Csv() const {
    std::vector<std::string> names;
    for (const TWatchObject& object : FList.Objects)
        names.push_back(object.Name);
    return FHistory.Csv(names);
}

// Draws the chart's scene straight into the image, so the window need not be on screen. The view
// and the chart keep the new size afterwards.
QImage TWatchWindow::RenderGraph(QSize size) {
    FChartView->resize(size);
    FChart->resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    FChart->scene()->render(&painter, QRectF(QPointF(0, 0), size), FChart->geometry());
    return image;
}

// An empty name means the dialog was cancelled or nothing was selected; both callers then stop
// without a message.
QString TWatchWindow::AskFileName(const QString& filter) {
    QFileDialog dialog(this, "Save As");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    if (FDesktop.ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

void TWatchWindow::ExportCsv() {
    const QString name = AskFileName("CSV (*.csv)");
    if (name.isEmpty()) return;
    QFile file(name);
    const std::string text = Csv();
    // A short write counts as a failure just as a failed open does. Without the Text flag the
    // bytes go out as Csv made them.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        PlainMessageBox(QMessageBox::Critical, "Tolvane", "Cannot write " + name + ".",
                        QMessageBox::Ok, this)
            ->exec();
}

// Saves the view at its present size and zoom, where RenderGraph draws to a size it is given.
void TWatchWindow::SavePng() {
    const QString name = AskFileName("PNG (*.png)");
    if (name.isEmpty()) return;
    if (!FChartView->grab().save(name, "PNG"))
        PlainMessageBox(QMessageBox::Critical, "Tolvane", "Cannot write " + name + ".",
                        QMessageBox::Ok, this)
            ->exec();
}
