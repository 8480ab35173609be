// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The find bar's search: the rows' octets themselves are searched, ASCII
// letter case ignored, a slice of rows at a time, so that a list of millions
// never holds the window; the next search cancels the one in progress.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

class TResultListModel;

class TRowFinder : public QObject {
    Q_OBJECT

public:
    TRowFinder(const TResultListModel& model, QObject* parent);

    // Looks for text (in the locale's encoding) from the shown row from on,
    // round to the row before it. The first slice runs at once, the rest on
    // later turns of the event loop; Found or NotFound ends the search.
    void Start(int from, const std::string& text);
    void Cancel();
    bool Running() const { return FTimer.isActive(); }
    // The most a slice may take.
    static constexpr std::chrono::milliseconds SliceTime{8};

signals:
    void Found(int row, int column);
    void NotFound();

private:
    void RunSlice();
    void Restart();

    const TResultListModel& FModel;
    QTimer FTimer;
    std::string FText;
    int FFrom = 0;
    // Rows searched so far, of FTotal, counted from FFrom.
    int FDone = 0;
    int FTotal = 0;
};
