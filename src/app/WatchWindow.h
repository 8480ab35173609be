// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Watch window of one agent: the watched objects with their last values,
// changes and rates, and a live graph of the last hour. Polls run on a
// thread of their own (TWatchWorker); each finished poll comes back by a
// queued signal, and the list and the graph are redrawn once for it.
//
//   auto* watch = new TWatchWindow(list, desktop);  // TWatchList: agent and objects
//   watch->AddObject(object);                       // more rows, while it polls
//   watch->show();

#include "app/WatchSeries.h"

#include <QObject>
#include <QWidget>
#include <memory>

class QCheckBox;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QSpinBox;
class QTableWidget;
class QThread;
class QTimer;
class QValueAxis;
class TDesktop;
class TWatchPoller;

Q_DECLARE_METATYPE(TWatchCycle)
Q_DECLARE_METATYPE(TWatchObject)

// Lives on the poll thread: a timer, and the poller it drives.
class TWatchWorker : public QObject {
    Q_OBJECT
public:
    TWatchWorker(const TWatchList& list, int32_t port, int32_t timeoutMs);
    ~TWatchWorker() override;
    TWatchPoller& Poller() { return *FPoller; }

public slots:
    void Start(int intervalSeconds);
    void SetInterval(int intervalSeconds);
    void AddObject(const TWatchObject& object);
    void PollNow();

signals:
    void Polled(const TWatchCycle& cycle);

private:
    std::unique_ptr<TWatchPoller> FPoller;
    QTimer* FTimer = nullptr;
};

class TWatchWindow : public QWidget {
    Q_OBJECT
public:
    // port and timeoutMs stand for the agent's port and the wait for each
    // reply; polling starts at once.
    TWatchWindow(const TWatchList& list, TDesktop& desktop, int32_t port = 161,
                 int32_t timeoutMs = 5000, QWidget* parent = nullptr);
    ~TWatchWindow() override;

    // The seam the main window's Watch command calls for each row it adds.
    void AddObject(const TWatchObject& object);
    // The list as it stands, to be saved and reopened.
    TWatchList List() const;

    void SetInterval(int seconds);
    void SetBitsPerSecond(bool bits);
    void SetPaused(bool paused);
    const TWatchHistory& History() const { return FHistory; }

    // The series as CSV, and the graph as an image of the given size.
    std::string Csv() const;
    QImage RenderGraph(QSize size);
    // The chart's plot area and axes, for readers of a rendered graph.
    QChart& Chart() { return *FChart; }

public slots:
    void TakeCycle(const TWatchCycle& cycle);

signals:
    // Its Save List button: the owner of the saved lists asks for a name.
    void SaveListRequested();

private:
    struct TLine {
        QColor Color;
        std::vector<QLineSeries*> Segments; // one per stretch without a gap
    };

    TWatchList FList;
    TDesktop& FDesktop;
    TWatchHistory FHistory;
    std::vector<TLine> FLines;
    QThread* FThread = nullptr;
    TWatchWorker* FWorker = nullptr;
    QTableWidget* FTable = nullptr;
    QSpinBox* FInterval = nullptr;
    QCheckBox* FBits = nullptr;
    QCheckBox* FPause = nullptr;
    QChart* FChart = nullptr;
    QChartView* FChartView = nullptr;
    QDateTimeAxis* FTimeAxis = nullptr;
    QValueAxis* FValueAxis = nullptr;

    void AddRow(const TWatchObject& object);
    void ShowPoint(int row, const TWatchPoint& point, const TWatchCycle& cycle);
    void Redraw();
    QLineSeries* Segment(size_t object, size_t index);
    double Scale(size_t object) const;
    QString LineName(size_t object) const;
    void ExportCsv();
    void SavePng();
    QString AskFileName(const QString& filter);
};
