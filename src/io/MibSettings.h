// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIB folders and files the user added, and the place of the MIB tree
// pane, in two sections of the settings file that earlier versions of the
// program do not read:
//
//   <MibFolders><Path Name="/home/ann/vendor-mibs"/><Path Name="/tmp/X-MIB.txt"/></MibFolders>
//   <MibTree><Pane Name="MibTreeDock" Area="1" Width="260" Visible="1"/></MibTree>
//
// Paths are keys, so the close-time merge matches them by Name. Area is the
// dock area (Qt::DockWidgetArea: 1 left, 2 right, 4 top, 8 bottom). The file
// is outside input: a path that is not absolute, and a pane whose numbers
// are out of range, are left out.

#include <QDomDocument>
#include <QString>
#include <optional>
#include <vector>

constexpr size_t MaxMibPaths = 1000;

struct TMibPanePlace {
    int Area = 1;
    int Width = 260;
    bool Visible = false;
    bool operator==(const TMibPanePlace&) const = default;
};

struct TMibSettings {
    std::vector<QString> Paths;
    std::optional<TMibPanePlace> Pane; // none until the pane was first opened
    bool operator==(const TMibSettings&) const = default;
};

extern const char* const MibFoldersName;
extern const char* const MibTreeName;

// The sections to write; an empty one is not written.
void AppendMibSections(QDomDocument& document, QDomElement& root, const TMibSettings& settings);
TMibSettings ReadMibSettings(const QDomElement& root);
