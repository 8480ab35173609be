// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/MibSettings.h"

#include <QDir>
#include <algorithm>

// Turns the MIB paths and the pane's place into two sections under the settings root and back
// again. Both directions look sections up by the same tag constants, so a changed name makes
// stored settings unreadable. Writing trusts its input, while reading checks each value and leaves
// out what fails, so a damaged section costs only its own settings.
const char* const MibFoldersName = "MibFolders";
const char* const MibTreeName = "MibTree";

namespace {

const QString PathTag = QStringLiteral("Path");
const QString PaneTag = QStringLiteral("Pane");
const QString PaneName = QStringLiteral("MibTreeDock");

// A missing attribute reads as empty text, which toInt rejects, so absent, malformed and
// out-of-range values all give nullopt. A null element behaves the same way.
std::optional<int> NumberIn(const QDomElement& element, const char* name, int low, int high) {
    bool ok = false;
    const int number = element.attribute(QLatin1String(name)).toInt(&ok);
    if (!ok || number < low || number > high) return std::nullopt;
    return number;
}

} // namespace

void AppendMibSections(QDomDocument& document, QDomElement& root, const TMibSettings& settings) {
    if (!settings.Paths.empty()) {
        QDomElement folders = document.createElement(QLatin1String(MibFoldersName));
        for (const QString& path : settings.Paths) {
            QDomElement entry = document.createElement(PathTag);
            entry.setAttribute(QStringLiteral("Name"), path);
            folders.appendChild(entry);
        }
        root.appendChild(folders);
    }
    // With no pane set no section is written, and reading then gives an empty Pane again.
    if (settings.Pane) {
        QDomElement tree = document.createElement(QLatin1String(MibTreeName));
        QDomElement pane = document.createElement(PaneTag);
        pane.setAttribute(QStringLiteral("Name"), PaneName);
        pane.setAttribute(QStringLiteral("Area"), settings.Pane->Area);
        pane.setAttribute(QStringLiteral("Width"), settings.Pane->Width);
        pane.setAttribute(QStringLiteral("Visible"), settings.Pane->Visible ? 1 : 0);
        tree.appendChild(pane);
        root.appendChild(tree);
    }
}

TMibSettings ReadMibSettings(const QDomElement& root) {
    TMibSettings settings;
    const QDomElement folders = root.firstChildElement(QLatin1String(MibFoldersName));
    for (QDomElement entry = folders.firstChildElement(PathTag);
         !entry.isNull() && settings.Paths.size() < MaxMibPaths; entry = entry.nextSiblingElement(PathTag)) {
        const QString path = entry.attribute(QStringLiteral("Name"));
        // Paths compare as exact text and the first occurrence keeps its place: "/a", "b", "/a"
        // gives just "/a". Dropped entries don't count towards MaxMibPaths.
        if (QDir::isAbsolutePath(path) && std::ranges::find(settings.Paths, path) == settings.Paths.end()) settings.Paths.push_back(path);
    }
    const QDomElement pane =
        root.firstChildElement(QLatin1String(MibTreeName)).firstChildElement(PaneTag);
    const auto area = NumberIn(pane, "Area", 1, 8);
    const auto width = NumberIn(pane, "Width", 20, 10000);
    const auto visible = NumberIn(pane, "Visible", 0, 1);
    // The range 1 to 8 still lets through 3, 5, 6 and 7, which are no single dock area. One bad
    // number drops the whole pane.
    if (!pane.isNull() && area && (*area == 1 || *area == 2 || *area == 4 || *area == 8) && width && visible)
        settings.Pane = TMibPanePlace{*area, *width, *visible == 1};
    return settings;
}
