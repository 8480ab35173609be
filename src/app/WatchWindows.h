// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Watch windows of the main window: one per agent (host, port and
// version), opened at the place the settings file keeps for them, and the
// saved watch lists they are saved to and reopened from. The main list's
// Watch and the Table View's both come through Watch().
//
//   windows->Watch(agent, {object, ...}); // opens the agent's window or adds to it

#include "io/WatchList.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class TDesktop;
class TResultListModel;
class TSettingsDocument;
class TWatchWindow;

// The port Get and Walk ask at, and so the one a saved list reopens at.
constexpr int32_t WatchAgentPort = 161;

// The agent a watched object is read from, and how it is asked.
struct TWatchAgent {
    std::string Host;
    int32_t Port = WatchAgentPort;
    int32_t SnmpVersion = 0; // the version field: 0 for version 1, 1 for 2c
    std::string Community;

    // The same address and port ("host" and "host:161" are one), the same
    // version.
    bool SameAgent(const TWatchAgent& other) const;
};

class TWatchWindows : public QObject {
    Q_OBJECT

public:
    // settings: the main window's document, where the place and the saved
    // lists go; desktop: the main window's seam, asked each time as a test
    // may replace it.
    TWatchWindows(TSettingsDocument& settings, std::function<TDesktop&()> desktop,
                  QWidget* owner);
    ~TWatchWindows() override;

    // Adds the objects the agent's window does not watch yet, opening it
    // when there is none, and brings it to the front.
    TWatchWindow* Watch(const TWatchAgent& agent, const std::vector<TWatchObject>& objects);
    // The rows of the model, by their places, that can be watched (counters,
    // gauges, integers, time ticks), as watched objects.
    static std::vector<TWatchObject> WatchedRows(const TResultListModel& model,
                                                 const std::vector<int>& rows);

    std::vector<TWatchWindow*> Windows() const;
    // Asks for a name and saves the window's list under it, without its
    // community.
    void SaveList(TWatchWindow& window);
    // Asks which saved list to open and opens it for the agent it names,
    // with this community.
    void OpenList(const std::string& community);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TOpen {
        TWatchAgent Agent;
        QPointer<TWatchWindow> Window;
        std::string ListName;
    };

    TSettingsDocument& FSettings;
    std::function<TDesktop&()> FDesktop;
    QWidget* FOwner;
    std::vector<TOpen> FOpen;

    TOpen* Find(const TWatchAgent& agent);
    TOpen* Find(const TWatchWindow* window);
    TWatchWindow* Open(const TWatchAgent& agent, const TWatchList& list);
};
