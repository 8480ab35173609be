// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file: the main window's placement, its list's column widths
// and the histories of its combo boxes, kept in an XML file beside the
// executable (its path with ".XML" for its extension).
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

#include <QDomDocument>
#include <QString>

class QComboBox;
class QHeaderView;
class QWidget;

// The XML document that stays open from the load to the save.
class TSettingsDocument {
public:
    // Reads and parses the file unless the document is already active on this
    // path. A file that cannot be read, is not well-formed or nests elements
    // more than 64 levels deep is no settings file: it raises Exception and
    // leaves the document inactive, so that the save never overwrites it.
    void Activate(const QString& path);
    bool IsActive() const { return FActive; }
    const QString& Path() const { return FPath; }
    QDomDocument& Document() { return FDocument; }

    // Writes the document to its path, owner-only, in one operation; raises
    // EFCreateError when it cannot.
    void Write() const;

private:
    QDomDocument FDocument;
    QString FPath;
    bool FActive = false;
};

// The executable's path with its extension replaced by ".XML", or ".XML"
// appended when it has none.
QString SettingsFilePath(const QString& executablePath);

// Creates the file (a root "Tolvane" with the attribute Path) when it is
// missing, then applies it to the form step by step. Any failure ends the
// load silently; what was applied before it stays. A bad placement value
// ends only the placement: the histories are still read. Never raises.
// Without a versionBox, the Version element is neither read nor written.
void LoadSettings(TSettingsDocument& document, QWidget* form, QHeaderView* columns,
                  const QString& executablePath, QComboBox* versionBox = nullptr);

// Does nothing when the file is missing. Otherwise replaces the root's
// "Settings" and "Values" with the form's state of the moment, appended as
// its last two children, and writes the document even when a step failed;
// that failure is then raised. A document that cannot be read is not
// written, and the file stays as it was.
void SaveSettings(TSettingsDocument& document, QWidget* form, QHeaderView* columns,
                  const QString& executablePath, QComboBox* versionBox = nullptr);
