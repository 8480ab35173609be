// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file: the main window's placement, its list's column widths
// and the histories of its combo boxes, kept in an XML file beside the
// executable (its path with ".XML" for its extension), or for an installed
// copy in the user's configuration folder (see SettingsFileLocation).
//
//   <Tolvane Path="/usr/bin/tolvane"><Settings><Left>120</Left><Top>80</Top>
//   <FWidth>570</FWidth><FHeight>300</FHeight><State>0</State><Col0>75</Col0>...
//   <Col4>125</Col4><Version>2c</Version></Settings><Values><cbxHost>127.0.0.1,192.168.1.20</cbxHost>
//   <cbxCommunity>tarnel</cbxCommunity><cbxOID>...</cbxOID></Values></Tolvane>
//
// One run of tags, UTF-8, no declaration; one that a hand-edited file holds
// is kept, and names UTF-8 from the next save on, since that is what is
// written. Left, Top, FWidth and FHeight are the outer frame; State is
// 0 normal, 1 minimized, 2 maximized, and any other is ignored. A history is
// JoinDelimited of the box's items with comma, worked on as UTF-8 bytes.
// Version, last of Settings, is the text of the window's version box; it is
// read before the placement, so that a bad placement value never loses it,
// and a file without it, or with a text that is none of the box's items,
// selects the box's first item. Older files load as before.
// The file holds community strings, so it is created and always rewritten
// readable and writable by its owner alone (0600), and every write replaces
// it whole (see FileWrite.h).
//
// Two windows may have the file open at once. A close merges with what the
// file holds by then, element by element: a history keeps the window's own
// entries first, then those the other window added (duplicates dropped,
// letter case ignored, entries this window deleted left out); any other
// element is the window's own where it changed it since its load, the
// file's otherwise; elements this program does not write stay as the file
// holds them. Nobody else having written, the file is what the window alone
// would write.
//
// The window owns one TSettingsDocument from the load to the close. Its
// handlers call:
//   LoadSettings(FSettings, this, ListView1->header(),
//                QCoreApplication::applicationFilePath(), cbxVersion);
//   SaveSettings(FSettings, this, ListView1->header(),
//                QCoreApplication::applicationFilePath(), cbxVersion);
//
// Components are the form's descendants in QObject::children() order, walked
// depth first; that is their creation order as long as none is re-parented
// or restacked (raise(), lower(), stackUnder() move a widget among its
// siblings). Loading matches a "Values" child to the first component whose
// objectName equals its name ignoring case; saving writes one child per
// named component whose class is exactly QComboBox (so a dialog left parented
// to the form would add its boxes too).

#include "io/MibSettings.h"
#include "io/QueryOptions.h"
#include "io/UsmHosts.h"
#include "io/TablePlaces.h"
#include "io/WatchList.h"

#include <QDomDocument>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QComboBox;
class QHeaderView;
class QWidget;

// The XML document that stays open from the load to the save.
class TSettingsDocument {
public:
    // Reads and parses the file unless the document is already active on this
    // path. A file that cannot be read, is not a regular file (it is opened
    // without blocking), is not well-formed or nests elements more than 64
    // levels deep is no settings file: it raises Exception and leaves the
    // document inactive, so that the save never overwrites it.
    void Activate(const QString& path);
    // Reads the file again, as another window may have written it; one that
    // can no longer be read leaves the document as it is.
    void Refresh();
    // The window's own sections as of its load or its last save, and (once
    // written) the file as this window left it: what a merge compares with.
    void Remember(const QDomDocument& sections, bool written);
    const QDomDocument& Baseline() const { return FBaseline; }
    const QDomDocument& AsRead() const { return FRead; }
    bool IsActive() const { return FActive; }
    const QString& Path() const { return FPath; }
    QDomDocument& Document() { return FDocument; }

    // The saved watch lists (see WatchLists.h): what the load read, and what
    // the next save is to write. They merge by name with another window's.
    const std::vector<TWatchList>& WatchLists() const { return FWatchLists; }
    void SetWatchLists(std::vector<TWatchList> lists) { FWatchLists = std::move(lists); }
    // The user's MIB folders and files and the MIB tree's place (see MibSettings.h).
    const TMibSettings& MibSettings() const { return FMibSettings; }
    void SetMibSettings(TMibSettings settings) { FMibSettings = std::move(settings); }
    // The version 3 user of each host (see UsmHosts.h), merged by host.
    const std::vector<TUsmHost>& UsmHosts() const { return FUsmHosts; }
    void SetUsmHosts(std::vector<TUsmHost> hosts) { FUsmHosts = std::move(hosts); }
    // Where the Watch window was last placed (outer frame position, client
    // size), in a section of its own: <WatchWindow><Left>..<Top>..<FWidth>..
    // <FHeight>..</WatchWindow>. It merges as Settings does, element by
    // element; a file never given one gets none.
    const std::optional<QRect>& WatchPlace() const { return FWatchPlace; }
    void SetWatchPlace(const QRect& place) { FWatchPlace = place; }
    // The Table View windows' places (see TablePlaces.h), merged by name too.
    const std::vector<TTablePlace>& TablePlaces() const { return FTablePlaces; }
    std::vector<TTablePlace>& TablePlaces() { return FTablePlaces; }
    // The Query Options (see QueryOptions.h). Their section is written once
    // an option differs from its default, or the file held one: a file whose
    // user never set them stays as it was, and one set back to the defaults
    // says so.
    const TStoredQueryOptions& QueryOptions() const { return FQueryOptions; }
    void SetQueryOptions(const TStoredQueryOptions& options, bool kept = false) {
        FQueryOptions = options;
        FWritesQueryOptions = FWritesQueryOptions || kept || !options.IsDefault();
    }
    bool WritesQueryOptions() const { return FWritesQueryOptions; }

    // Writes the document to its path, owner-only, in one operation; raises
    // EFCreateError when it cannot.
    void Write() const;

private:
    QDomDocument FDocument;
    QDomDocument FRead;
    QDomDocument FBaseline;
    QString FPath;
    bool FActive = false;
    std::vector<TWatchList> FWatchLists;
    TMibSettings FMibSettings;
    std::vector<TUsmHost> FUsmHosts;
    std::optional<QRect> FWatchPlace;
    std::vector<TTablePlace> FTablePlaces;
    TStoredQueryOptions FQueryOptions;
    bool FWritesQueryOptions = false;
};

// Gives a window of the program the outer frame stored for it, brought onto
// the screen as the main window's placement is.
void PlaceWindowFrame(QWidget* window, const QRect& outerFrame);

// The executable's path with its extension replaced by ".XML", or ".XML"
// appended when it has none.
QString SettingsFilePath(const QString& executablePath);

// Where the settings file lives. A copy installed under /usr (or /bin, /sbin)
// keeps it in $XDG_CONFIG_HOME/tolvane/tolvane.XML (~/.config by default),
// root included. Any other copy keeps it beside the executable
// (SettingsFilePath) where one is there or the folder takes one, and in the
// configuration folder otherwise.
QString SettingsFileLocation(const QString& executablePath);

// Creates the file (a root "Tolvane" with the attribute Path, and the folders
// to it) when it is missing, then applies it to the form step by step. Any failure ends the
// load silently; what was applied before it stays. A bad placement value
// ends only the placement: the histories are still read. Never raises.
// Without a versionBox, the Version element is neither read nor written.
void LoadSettings(TSettingsDocument& document, QWidget* form, QHeaderView* columns,
                  const QString& executablePath, QComboBox* versionBox = nullptr);

// Creates the file when it is missing; where it cannot, raises
// EFCreateError naming the file and the reason. Then replaces the root's
// "Settings" and "Values" with the form's state of the moment merged with
// the file's (see above), appended as its last two children, and writes the
// document even when a step failed; that failure is then raised. A document
// that cannot be read is not written, and the file stays as it was.
void SaveSettings(TSettingsDocument& document, QWidget* form, QHeaderView* columns,
                  const QString& executablePath, QComboBox* versionBox = nullptr);
