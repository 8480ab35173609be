// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WatchWindows.h"

#include "app/ResultListModel.h"
#include "app/WatchObjects.h"
#include "app/WatchWindow.h"
#include "io/Settings.h"
#include "platform/Desktop.h"
#include "platform/UdpClient.h"
#include "snmp/SnmpVersion.h"

#include <QEvent>
#include <QInputDialog>

namespace {

// Keeps one Watch window per agent, both for rows picked from results and for saved lists. Watch
// and OpenList look for the agent's window with Find and add to it if there is one; otherwise Open
// builds a window, places it and records it in FOpen. Windows delete themselves on close, so an
// entry can outlast its window and is tested before use. The settings hold what outlives a window:
// the saved lists and the last place.
enum ListColumn { NameColumn = 1, OIDColumn = 2, TypeColumn = 3 };

// Each window opened while others are open sits this far down and right of
// the stored place, so none hides another.
constexpr int CascadeStep = 24;

// Reads UTF-8, the form toStdString writes in SaveList, so a saved name comes back as it was
// typed.
QString Text(const std::string& octets) {
    return QString::fromStdString(octets);
}

// Brings host and port to one form for comparing. An address that cannot be parsed is compared as
// written, so it does not stop a window from opening.
TAgentAddress AddressOf(const TWatchAgent& agent) {
    try {
        return ParseAgentAddress(agent.Host, agent.Port);
    } catch (const std::exception&) {
        return {agent.Host, agent.Port}; // the poll will say what is wrong with it
    }
}

} // namespace

// The community is not compared: rows read with another one join the window already open, which
// goes on polling with its own.
bool TWatchAgent::SameAgent(const TWatchAgent& other) const {
    const TAgentAddress mine = AddressOf(*this);
    const TAgentAddress theirs = AddressOf(other);
    return mine.Host == theirs.Host && mine.Port == theirs.Port &&
           SnmpVersion == other.SnmpVersion;
}

TWatchWindows::TWatchWindows(TSettingsDocument& settings, std::function<TDesktop&()> desktop,
                             QWidget* owner)
    : QObject(owner), FSettings(settings), FDesktop(std::move(desktop)), FOwner(owner) {}

TWatchWindows::~TWatchWindows() {
    // Each window joins its poll thread as it goes.
    for (TOpen& open : FOpen)
        if (open.Window) {
            // The windows have no parent, so they are deleted here. The filter goes first, so that
            // events sent while a window is torn down do not reach eventFilter.
            open.Window->removeEventFilter(this);
            delete open.Window.data();
        }
}

// Rows that WatchObjectOf makes no object of are left out. The result can be shorter than rows, or
// empty, and Watch answers an empty one with null.
std::vector<TWatchObject> TWatchWindows::WatchedRows(const TResultListModel& model,
                                                     const std::vector<int>& rows) {
    std::vector<TWatchObject> objects;
    for (const int row : rows)
        if (auto object = WatchObjectOf(model.CellText(row, NameColumn),
                                        model.CellText(row, OIDColumn),
                                        model.CellText(row, TypeColumn)))
            objects.push_back(std::move(*object));
    return objects;
}

std::vector<TWatchWindow*> TWatchWindows::Windows() const {
    std::vector<TWatchWindow*> windows;
    for (const TOpen& open : FOpen)
        if (open.Window) windows.push_back(open.Window);
    return windows;
}

TWatchWindows::TOpen* TWatchWindows::Find(const TWatchAgent& agent) {
    for (TOpen& open : FOpen)
        if (open.Window && open.Agent.SameAgent(agent)) return &open;
    return nullptr;
}

TWatchWindows::TOpen* TWatchWindows::Find(const TWatchWindow* window) {
    for (TOpen& open : FOpen)
        if (open.Window == window) return &open;
    return nullptr;
}

TWatchWindow* TWatchWindows::Watch(const TWatchAgent& agent,
                                   const std::vector<TWatchObject>& objects) {
    if (objects.empty()) return nullptr;
    // The poller speaks versions 1 and 2c only: a version 3 agent must not be
    // asked with a community in clear text instead of its user.
    if (agent.SnmpVersion != SnmpVersion1 && agent.SnmpVersion != SnmpVersion2c) {
        const auto box = PlainMessageBox(
            QMessageBox::Information, "Tolvane",
            "Watch polls agents in versions 1 and 2c; " + QString::fromStdString(agent.Host) +
                " was read in version 3, which Watch does not speak yet.",
            QMessageBox::Ok, FOwner);
        FDesktop().ExecDialog(*box);
        return nullptr;
    }
    TWatchWindow* window = nullptr;
    if (TOpen* open = Find(agent)) {
        window = open->Window;
        const TWatchList watched = window->List();
        for (const TWatchObject& object : objects) {
            // Objects are matched by OID alone: the same OID under another name adds no second
            // row, and the row already there keeps its history.
            const bool known = std::any_of(
                watched.Objects.begin(), watched.Objects.end(),
                [&object](const TWatchObject& other) { return other.Oid == object.Oid; });
            if (!known) window->AddObject(object);
        }
    } else {
        // Only the objects are set here; Open fills in host, version and community from the agent.
        TWatchList list;
        list.Objects = objects;
        window = Open(agent, list);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

TWatchWindow* TWatchWindows::Open(const TWatchAgent& agent, const TWatchList& list) {
    // Closed windows are dropped first because the size of FOpen sets the cascade below: with two
    // still open the new one sits 2 * 24 = 48 pixels down and right, and with none it takes the
    // stored place itself.
    std::erase_if(FOpen, [](const TOpen& open) { return !open.Window; });
    TWatchList started = list;
    // The agent's values replace the list's, since a saved list carries no community.
    started.Host = agent.Host;
    started.SnmpVersion = agent.SnmpVersion;
    started.Community = agent.Community;
    auto* window = new TWatchWindow(started, FDesktop(), agent.Port,
                                    FSettings.QueryOptions().WaitSeconds * 1000);
    // Closing deletes the window, and its destructor is what ends the polling.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The main window's close ends the program; a Watch window left open
    // does not hold it.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    if (const auto& place = FSettings.WatchPlace()) {
        const int step = CascadeStep * static_cast<int>(FOpen.size());
        PlaceWindowFrame(window, place->translated(step, step));
    }
    connect(window, &TWatchWindow::SaveListRequested, this, [this, window] { SaveList(*window); });
    window->installEventFilter(this);
    FOpen.push_back({agent, window, list.Name});
    return window;
}

bool TWatchWindows::eventFilter(QObject* watched, QEvent* event) {
    // The place the next window opens at is where the user last left one.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowStates state = window->windowState();
        if (window->isVisible() && !(state & (Qt::WindowMinimized | Qt::WindowMaximized |
                                              Qt::WindowFullScreen)))
            FSettings.SetWatchPlace(window->frameGeometry());
    }
    return QObject::eventFilter(watched, event);
}

void TWatchWindows::SaveList(TWatchWindow& window) {
    TOpen* open = Find(&window);
    if (!open) return;
    QInputDialog dialog(&window);
    dialog.setObjectName("SaveWatchList");
    dialog.setWindowTitle("Save Watch List");
    dialog.setLabelText("List name:");
    dialog.setTextValue(Text(open->ListName.empty() ? open->Agent.Host : open->ListName));
    if (FDesktop().ExecDialog(dialog) != QDialog::Accepted) return;
    // A name is one line: the file keeps no other.
    const std::string name = dialog.textValue().simplified().toStdString();
    // simplified() turns " core\n switch " into "core switch" and a name of blanks into nothing,
    // which is not saved.
    if (name.empty()) return;
    // List() returns a copy, so clearing the community below leaves the window polling with its
    // own.
    TWatchList list = window.List();
    list.Name = name;
    list.Community.clear(); // a credential: never in the file
    std::vector<TWatchList> lists = FSettings.WatchLists();
    // A list of the same name is replaced where it stands, which keeps names unique; OpenList
    // finds its choice by name.
    const auto same = std::find_if(lists.begin(), lists.end(),
                                   [&name](const TWatchList& saved) { return saved.Name == name; });
    if (same != lists.end())
        *same = std::move(list);
    else
        lists.push_back(std::move(list));
    FSettings.SetWatchLists(std::move(lists));
    // The next save from this window suggests this name instead of the host.
    open->ListName = name;
}

// The community comes from the caller, since SaveList leaves it out of what it stores.
void TWatchWindows::OpenList(const std::string& community) {
    const std::vector<TWatchList>& lists = FSettings.WatchLists();
    if (lists.empty()) {
        const auto box = PlainMessageBox(QMessageBox::Information, "Tolvane",
                                         "No watch list is saved.", QMessageBox::Ok, FOwner);
        FDesktop().ExecDialog(*box);
        return;
    }
    QStringList names;
    for (const TWatchList& list : lists)
        names << Text(list.Name);
    QInputDialog dialog(FOwner);
    dialog.setObjectName("OpenWatchList");
    dialog.setWindowTitle("Open Watch List");
    dialog.setLabelText("List:");
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(false);
    if (FDesktop().ExecDialog(dialog) != QDialog::Accepted) return;
    // names follows the order of lists, so a position in one is the index in the other.
    const qsizetype chosen = names.indexOf(dialog.textValue());
    if (chosen < 0) return;
    const TWatchList& list = lists[static_cast<size_t>(chosen)];
    const TWatchAgent agent{list.Host, WatchAgentPort, list.SnmpVersion, community};
    // A window already open gains only the objects it lacks and keeps its own interval. With none
    // open, Open is called directly: going through Watch would pass on the objects alone and lose
    // the list's interval and name.
    if (Find(agent)) {
        Watch(agent, list.Objects);
        return;
    }
    TWatchWindow* window = Open(agent, list);
    window->show();
    window->raise();
    window->activateWindow();
}
