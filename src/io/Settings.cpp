// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/Settings.h"

#include "core/Exceptions.h"
#include "io/Delimited.h"
#include "io/FileWrite.h"
#include "io/UsmHosts.h"
#include "io/WatchLists.h"
#include "platform/WindowFrame.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QTextStream>
#include <QWidget>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString RootName = QStringLiteral("Tolvane");
const QString PathAttribute = QStringLiteral("Path");
const QString SettingsName = QStringLiteral("Settings");
const QString ValuesName = QStringLiteral("Values");
const QString VersionName = QStringLiteral("Version");
const QString WatchWindowName = QStringLiteral("WatchWindow");

enum TStoredState { StateNormal = 0, StateMinimized = 1, StateMaximized = 2 };

// The program's own file is three levels deep. A tree thousands of levels
// deep takes the DOM parser minutes to build and overflows the stack of its
// writer, so a document deeper than this is refused before it is built.
constexpr int MaxElementDepth = 64;

std::string Octets(const QString& text) {
    return text.toStdString();
}

[[noreturn]] void RaiseSettingsError(const QString& message) {
    throw Exception(Octets(message));
}

// What a file may hold: XML 1.0 has no place for most control characters,
// and one of them would make the file unreadable at the next start.
QString XmlSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        const char16_t code = c.unicode();
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD ||
                             (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD);
        if (allowed) out += c;
    }
    return out;
}

QDomElement Root(QDomDocument& document) {
    QDomElement root = document.documentElement();
    if (root.isNull()) RaiseSettingsError(QStringLiteral("The settings file has no root element"));
    return root;
}

// ---- reading values ----

QString ValueOf(const QDomElement& element) {
    QString text;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isText()) // CDATA is text too
            RaiseSettingsError(QStringLiteral("The settings element \"%1\" holds more than a text")
                                   .arg(element.tagName()));
        text += child.toText().data();
    }
    return text;
}

// Plain decimal, an optional sign, blanks around it allowed; anything else,
// empty text included, is no integer.
int DecimalValue(const QDomElement& element) {
    const std::string text = Octets(ValueOf(element).trimmed());
    const char* first = text.data();
    const char* const last = first + text.size();
    if (last - first > 1 && first[0] == '+' && first[1] >= '0' && first[1] <= '9') ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (text.empty() || error != std::errc() || end != last)
        RaiseSettingsError(QStringLiteral("The settings element \"%1\" does not hold an integer")
                               .arg(element.tagName()));
    return value;
}

int ReadInteger(const QDomElement& parent, const QString& name) {
    const QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        RaiseSettingsError(QStringLiteral("The settings element \"%1\" is missing").arg(name));
    return DecimalValue(child);
}

// ---- the form ----

void CollectComponents(QObject* parent, QList<QObject*>& components) {
    for (QObject* child : parent->children()) {
        components.append(child);
        CollectComponents(child, components);
    }
}

QList<QObject*> ComponentsOf(QWidget* form) {
    QList<QObject*> components;
    CollectComponents(form, components);
    return components;
}

QObject* FindComponent(const QList<QObject*>& components, const QString& name) {
    for (QObject* component : components)
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0) return component;
    return nullptr;
}

// The boxes whose histories the file keeps: those of exactly the combo-box
// class. A box of a class of its own (the version box) holds a choice, not a
// history, and a hand-edited "Values" child named after it is skipped.
QComboBox* HistoryBox(QObject* component) {
    if (!component || component->metaObject() != &QComboBox::staticMetaObject) return nullptr;
    return static_cast<QComboBox*>(component);
}

bool IsNormalState(Qt::WindowStates state) {
    return !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

int StoredState(Qt::WindowStates state) {
    if (state & Qt::WindowMinimized) return StateMinimized;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) return StateMaximized;
    return StateNormal;
}

void ApplyState(QWidget* form, int state) {
    switch (state) {
    case StateNormal:
        form->setWindowState(Qt::WindowNoState);
        break;
    case StateMinimized:
        form->setWindowState(Qt::WindowMinimized);
        break;
    case StateMaximized:
        form->setWindowState(Qt::WindowMaximized);
        break;
    default:
        // Only a hand-edited file holds another value; the window keeps its
        // state, and the rest of the file still counts.
        break;
    }
}

// ---- placement ----

// A window's outer frame in screen pixels, as the file stores it.
struct TOuterFrame {
    int Left;
    int Top;
    int Width;
    int Height;
};

struct TSpan {
    int Start;
    int Length;
};

// One axis of a frame brought onto the area's span: no longer than the area,
// no shorter than the window can be, and moved in from either edge it passes.
TSpan SpanOnArea(TSpan wanted, TSpan area, int minimum) {
    const int length = std::clamp(wanted.Length, std::min(minimum, area.Length), area.Length);
    return {std::clamp(wanted.Start, area.Start, area.Start + area.Length - length), length};
}

// The available area of the screen under the frame's middle, or of the
// window's own screen when no screen is there.
QRect AvailableArea(const QWidget* form, const TOuterFrame& frame) {
    const auto middle = [](int start, int length) {
        return static_cast<int>(std::clamp<qint64>(qint64(start) + length / 2,
                                                   std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
    };
    QScreen* screen = QGuiApplication::screenAt(
        QPoint(middle(frame.Left, frame.Width), middle(frame.Top, frame.Height)));
    if (!screen) screen = form->screen();
    return screen ? screen->availableGeometry() : QRect();
}

// Gives the form the outer frame, brought wholly onto the available area
// with a size the window can take. The frame the window manager adds is only
// known once it has framed the window, so the frame is placed again then.
void PlaceOuterFrame(QWidget* form, const TOuterFrame& wanted) {
    const QRect area = AvailableArea(form, wanted);
    if (area.isEmpty()) return;
    const QMargins frame = FrameMargins(*form);
    const QSize margins(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize minimum = form->minimumSizeHint().expandedTo(form->minimumSize()) + margins;
    const TSpan x =
        SpanOnArea({wanted.Left, wanted.Width}, {area.x(), area.width()}, minimum.width());
    const TSpan y =
        SpanOnArea({wanted.Top, wanted.Height}, {area.y(), area.height()}, minimum.height());
    // The client area, worked out from the frame: while the window manager
    // is still framing the window, the position Qt reports may not be its own.
    form->setGeometry(x.Start + frame.left(), y.Start + frame.top(), x.Length - margins.width(),
                      y.Length - margins.height());
}

// Left, Top, FWidth and FHeight are the outer frame; each is applied as it is
// read, so a later bad value leaves the earlier ones in place.
void ApplyPlacement(QWidget* form, const QDomElement& settings) {
    const QRect current = form->frameGeometry();
    TOuterFrame frame{current.x(), current.y(), current.width(), current.height()};
    const std::pair<const char*, int TOuterFrame::*> fields[] = {
        {"Left", &TOuterFrame::Left},
        {"Top", &TOuterFrame::Top},
        {"FWidth", &TOuterFrame::Width},
        {"FHeight", &TOuterFrame::Height},
    };
    for (const auto& [name, field] : fields) {
        frame.*field = ReadInteger(settings, QString::fromLatin1(name));
        PlaceOuterFrame(form, frame);
    }
    WhenFramed(*form, [form, frame] {
        if (IsNormalState(form->windowState())) PlaceOuterFrame(form, frame);
    });
}

QString ColumnName(int column) {
    return QStringLiteral("Col%1").arg(column);
}

// The header clamps a width to its minimum section size; a width that was
// stored is shown as it was, so the minimum gives way to it.
void RestoreColumnWidth(QHeaderView* columns, int column, int width) {
    if (width >= 0 && width < columns->minimumSectionSize()) columns->setMinimumSectionSize(width);
    columns->resizeSection(column, width);
}

// Any text but one of the box's items, an element that holds more than a
// text included, selects its first item.
void LoadVersion(QComboBox* versionBox, const QDomElement& settings) {
    QString text;
    try {
        text = ValueOf(settings.firstChildElement(VersionName));
    } catch (const Exception&) {
    }
    versionBox->setCurrentIndex(std::max(0, versionBox->findText(text, Qt::MatchExactly)));
}

void LoadPlacement(QWidget* form, QHeaderView* columns, const QDomElement& settings) {
    ApplyState(form, ReadInteger(settings, QStringLiteral("State")));
    if (IsNormalState(form->windowState())) ApplyPlacement(form, settings);
    const int columnCount = columns ? columns->count() : 0;
    for (int column = 0; column < columnCount; ++column) {
        const QDomElement width = settings.firstChildElement(ColumnName(column));
        if (!width.isNull()) RestoreColumnWidth(columns, column, DecimalValue(width));
    }
}

// A history's text content: a comment or an element a hand edit put inside
// it is skipped, never a reason to lose the history.
QString HistoryValueOf(const QDomElement& element) {
    QString text;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        if (child.isText()) text += child.toText().data(); // CDATA is text too
    return text;
}

QStringList HistoryItems(const QString& text) {
    QStringList items;
    for (const std::string& item : SplitDelimited(text.toStdString(), ','))
        items.append(QString::fromStdString(item));
    return items;
}

QString HistoryText(const QComboBox* box) {
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i)
        items.push_back(box->itemText(i).toStdString());
    return QString::fromStdString(JoinDelimited(items, ','));
}

void LoadHistories(QWidget* form, const QDomElement& values) {
    const QList<QObject*> components = ComponentsOf(form);
    for (QDomElement child = values.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        QComboBox* box = HistoryBox(FindComponent(components, child.tagName()));
        if (!box) continue;
        if (const QString value = HistoryValueOf(child); !value.isEmpty()) {
            box->clear();
            box->addItems(HistoryItems(value));
        }
        if (box->count() > 0) box->setCurrentIndex(0);
    }
}

void CreateSettingsFile(const QString& path, const QString& executablePath) {
    TSettingsDocument fresh;
    QDomDocument& document = fresh.Document();
    QDomElement root = document.createElement(RootName);
    root.setAttribute(PathAttribute, XmlSafe(executablePath));
    document.appendChild(root);
    WriteWholeFile(QFile::encodeName(path).toStdString(), document.toByteArray(-1).toStdString(),
                   TFileAccess::OwnerOnly);
}

// ---- writing ----

void AppendTextElement(QDomDocument& document, QDomElement& parent, const QString& name,
                       const QString& text) {
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(XmlSafe(text)));
    parent.appendChild(element);
}

// Every element of the name goes, not just the first: in a hand-edited file
// that holds two, the one left behind would come first and be read at the
// next start in place of what is written now.
void ReplaceChild(QDomElement& root, const QDomElement& replacement) {
    for (QDomElement old = root.firstChildElement(replacement.tagName()); !old.isNull();
         old = root.firstChildElement(replacement.tagName()))
        root.removeChild(old);
    root.appendChild(replacement);
}

// The names an outer frame is stored under, in the order written.
constexpr const char* FrameNames[] = {"Left", "Top", "FWidth", "FHeight"};

QDomElement WatchWindowElement(QDomDocument& document, const QRect& frame) {
    QDomElement section = document.createElement(WatchWindowName);
    const int values[] = {frame.x(), frame.y(), frame.width(), frame.height()};
    for (size_t i = 0; i < std::size(values); ++i)
        AppendTextElement(document, section, QString::fromLatin1(FrameNames[i]),
                          QString::number(values[i]));
    return section;
}

// A stored frame of no area is none.
std::optional<QRect> ReadWatchPlace(const QDomElement& section) {
    if (section.isNull()) return std::nullopt;
    int values[std::size(FrameNames)] = {};
    for (size_t i = 0; i < std::size(values); ++i)
        values[i] = ReadInteger(section, QString::fromLatin1(FrameNames[i]));
    if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

QDomElement SettingsElement(QDomDocument& document, QWidget* form, QHeaderView* columns,
                            const QComboBox* versionBox) {
    QDomElement settings = document.createElement(SettingsName);
    const QRect frame = form->frameGeometry();
    const auto add = [&](const QString& name, int value) {
        AppendTextElement(document, settings, name, QString::number(value));
    };
    add(QStringLiteral("Left"), frame.x());
    add(QStringLiteral("Top"), frame.y());
    add(QStringLiteral("FWidth"), frame.width());
    add(QStringLiteral("FHeight"), frame.height());
    add(QStringLiteral("State"), StoredState(form->windowState()));
    const int columnCount = columns ? columns->count() : 0;
    for (int column = 0; column < columnCount; ++column)
        add(ColumnName(column), columns->sectionSize(column));
    if (versionBox) AppendTextElement(document, settings, VersionName, versionBox->currentText());
    return settings;
}

QDomElement ValuesElement(QDomDocument& document, QWidget* form) {
    QDomElement values = document.createElement(ValuesName);
    for (QObject* component : ComponentsOf(form)) {
        const QComboBox* box = HistoryBox(component);
        if (!box || box->objectName().isEmpty()) continue; // nothing to name its element by
        AppendTextElement(document, values, box->objectName(), HistoryText(box));
    }
    return values;
}

// The window's own sections, as a save would write them, in a document of
// their own: the saved watch lists, version 3 users and the Watch window's
// place when there are any, then Settings and Values, which stay the last two
// as the older program reads them.
QDomDocument FormSections(QWidget* form, QHeaderView* columns, const QComboBox* versionBox,
                          const TSettingsDocument& document) {
    QDomDocument sections;
    QDomElement root = sections.createElement(RootName);
    sections.appendChild(root);
    if (!document.WatchLists().empty())
        root.appendChild(WatchListsElement(sections, document.WatchLists()));
    if (!document.UsmHosts().empty())
        root.appendChild(UsmHostsElement(sections, document.UsmHosts()));
    if (document.WatchPlace())
        root.appendChild(WatchWindowElement(sections, *document.WatchPlace()));
    if (!document.TablePlaces().empty())
        root.appendChild(TablePlacesElement(sections, document.TablePlaces()));
    AppendMibSections(sections, root, document.MibSettings());
    if (document.WritesQueryOptions())
        root.appendChild(QueryOptionsElement(sections, document.QueryOptions()));
    root.appendChild(SettingsElement(sections, form, columns, versionBox));
    root.appendChild(ValuesElement(sections, form));
    return sections;
}

// ---- two windows at once ----

// What a merge compares the window's sections with. The Query Options are
// in it even while unwritten, with the values the window had: an option it
// left at its default is then not its own change, and another window's
// stays.
QDomDocument MergeBaseline(const QDomDocument& sections, const TSettingsDocument& document) {
    QDomDocument baseline = sections.cloneNode(true).toDocument();
    QDomElement root = baseline.documentElement();
    if (root.firstChildElement(QLatin1String(QueryOptionsName)).isNull())
        root.insertBefore(QueryOptionsElement(baseline, document.QueryOptions()), {});
    return baseline;
}

// How a child of a section merges with what another window wrote to the file
// since this one read it. A value is taken whole: the window's own where it
// changed it, the file's otherwise. A history keeps the window's entries
// first, then those the other window added. A keyed section's children are
// matched by their Name attribute, and each is a value whose absence counts:
// one the window deleted stays deleted.
enum class TMergeKind { Value, History, Keyed };

// The root's sections that a window writes. An element a later part of the
// program adds to one of them merges by that section's kind; one that needs
// another kind or a place of its own is a new row here.
struct TSection {
    const char* Name;
    TMergeKind Kind;
};
constexpr TSection Sections[] = {
    {"WatchLists", TMergeKind::Keyed},
    {"MibFolders", TMergeKind::Keyed},
    {"MibTree", TMergeKind::Keyed},
    {"UsmHosts", TMergeKind::Keyed},
    {"WatchWindow", TMergeKind::Value},
    {"TableViews", TMergeKind::Keyed},
    {"QueryOptions", TMergeKind::Value},
    {"Settings", TMergeKind::Value},
    {"Values", TMergeKind::History},
};

// Histories are matched to their boxes ignoring case, so they merge so too.
Qt::CaseSensitivity NameCase(TMergeKind kind) {
    return kind == TMergeKind::History ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

QDomElement ChildNamed(const QDomElement& parent, const QString& name, Qt::CaseSensitivity match) {
    for (QDomElement child = parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        if (child.tagName().compare(name, match) == 0) return child;
    return {};
}

QString Markup(const QDomNode& node) {
    QString text;
    QTextStream out(&text);
    if (!node.isNull()) node.save(out, -1);
    return text;
}

QStringList HistoryEntries(const QDomElement& element) {
    const QString text = element.isNull() ? QString() : HistoryValueOf(element);
    return text.isEmpty() ? QStringList() : HistoryItems(text);
}

bool HoldsIgnoringCase(const QStringList& items, const QString& item) {
    return items.contains(item, Qt::CaseInsensitive); // as the boxes find an entry
}

// The four sides of one element: the window's now and at its load, the file's
// as the window read it and as it is now.
struct TVersions {
    QDomElement Ours, Base, Read, Theirs;
};

QDomElement MergeChild(QDomDocument& document, const TVersions& v, TMergeKind kind) {
    // Nobody else wrote it: the window's own, byte for byte as ever.
    if (Markup(v.Theirs) == Markup(v.Read) || v.Theirs.isNull())
        return document.importNode(v.Ours, true).toElement();
    if (kind == TMergeKind::Value) {
        const bool changedHere = Markup(v.Ours) != Markup(v.Base);
        return document.importNode(changedHere ? v.Ours : v.Theirs, true).toElement();
    }
    QStringList entries = HistoryEntries(v.Ours);
    // An entry the window had at its load and no longer has was deleted here.
    const QStringList known = HistoryEntries(v.Base);
    for (const QString& entry : HistoryEntries(v.Theirs))
        if (!HoldsIgnoringCase(entries, entry) && !HoldsIgnoringCase(known, entry))
            entries.append(entry);
    std::vector<std::string> items;
    for (const QString& entry : entries)
        items.push_back(entry.toStdString());
    QDomElement merged = document.createElement(v.Ours.tagName());
    merged.appendChild(
        document.createTextNode(XmlSafe(QString::fromStdString(JoinDelimited(items, ',')))));
    return merged;
}

QDomElement SectionOf(const QDomDocument& document, const QString& name) {
    return document.documentElement().firstChildElement(name);
}

// One section as the file is to hold it: the window's children merged one by
// one, then the elements of the file's section that this program does not
// write, as the file holds them.
QDomElement MergeSection(QDomDocument& document, const TSection& section, const QDomDocument& ours,
                         const QDomDocument& base, const QDomDocument& read) {
    const QString name = QString::fromLatin1(section.Name);
    const Qt::CaseSensitivity match = NameCase(section.Kind);
    const QDomElement own = SectionOf(ours, name);
    const QDomElement baseSection = SectionOf(base, name);
    const QDomElement readSection = SectionOf(read, name);
    const QDomElement theirs = SectionOf(document, name);
    QDomElement merged = document.createElement(name);
    for (QDomElement child = own.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        merged.appendChild(
            MergeChild(document,
                       {child, ChildNamed(baseSection, tag, match),
                        ChildNamed(readSection, tag, match), ChildNamed(theirs, tag, match)},
                       section.Kind));
    }
    for (QDomElement child = theirs.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        if (ChildNamed(own, child.tagName(), match).isNull())
            merged.appendChild(child.cloneNode(true));
    return merged;
}

QDomElement ChildKeyed(const QDomElement& parent, const QString& key) {
    for (QDomElement child = parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        if (child.attribute(QStringLiteral("Name")) == key) return child;
    return {};
}

// A keyed section: the window's children in its order, each its own where it
// changed it since its load, the file's otherwise (and gone where the other
// window deleted what this one left alone); then what the file holds that the
// window never had: another window's additions, and what this program did not
// read. What the window deleted is left out.
QDomElement MergeKeyedSection(QDomDocument& document, const QString& name, const QDomDocument& ours,
                              const QDomDocument& base, const QDomDocument& read) {
    const QDomElement own = SectionOf(ours, name);
    const QDomElement baseSection = SectionOf(base, name);
    const QDomElement readSection = SectionOf(read, name);
    const QDomElement theirs = SectionOf(document, name);
    QDomElement merged = document.createElement(name);
    const QString keyName = QStringLiteral("Name");
    for (QDomElement child = own.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString key = child.attribute(keyName);
        const TVersions v{child, ChildKeyed(baseSection, key), ChildKeyed(readSection, key),
                          ChildKeyed(theirs, key)};
        const bool deletedThere = v.Theirs.isNull() && !v.Read.isNull();
        if (deletedThere && Markup(v.Ours) == Markup(v.Base)) continue;
        merged.appendChild(MergeChild(document, v, TMergeKind::Value));
    }
    for (QDomElement child = theirs.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString key = child.attribute(keyName);
        if (ChildKeyed(own, key).isNull() && ChildKeyed(baseSection, key).isNull())
            merged.appendChild(child.cloneNode(true));
    }
    return merged;
}

void UpdateDocument(TSettingsDocument& document, const QString& path, const QDomDocument& ours) {
    document.Activate(path);
    // What the file holds now: another window may have written it since.
    document.Refresh();
    QDomDocument& dom = document.Document();
    QDomElement root = Root(dom);
    std::vector<QDomElement> merged;
    for (const TSection& section : Sections) {
        const QString name = QString::fromLatin1(section.Name);
        QDomElement one =
            section.Kind == TMergeKind::Keyed
                ? MergeKeyedSection(dom, name, ours, document.Baseline(), document.AsRead())
                : MergeSection(dom, section, ours, document.Baseline(), document.AsRead());
        // A file that never held the section is not given an empty one.
        if (one.hasChildNodes() || !SectionOf(dom, name).isNull()) merged.push_back(one);
    }
    for (const QDomElement& section : merged)
        ReplaceChild(root, section);
}

// ---- reading the file ----

// Walks the elements without building them, with the reader settings of the
// DOM parser: where this scan stops at a fault, so does the parser.
bool NestedTooDeeply(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxElementDepth) return true;
        if (token == QXmlStreamReader::EndElement) --depth;
    }
    return false;
}

// The parser decodes what the declaration names, and the document is always
// written as UTF-8: a declaration kept from a hand-edited file must say so,
// or the next start would read the UTF-8 bytes as what it named.
void DeclareUtf8(QDomDocument& document) {
    QDomProcessingInstruction declaration = document.firstChild().toProcessingInstruction();
    if (declaration.isNull() || declaration.target() != QLatin1String("xml")) return;
    static const QRegularExpression encoding(QStringLiteral(R"(encoding\s*=\s*(["'])[^"']*\1)"));
    declaration.setData(declaration.data().replace(encoding, QStringLiteral("encoding='UTF-8'")));
}

[[noreturn]] void RaiseCannotOpen(const QString& path, const QString& reason) {
    RaiseSettingsError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
}

// The file's bytes. Only a regular file is read, and the open never blocks:
// a FIFO in the file's place would otherwise hold the start forever.
QByteArray ReadSettingsBytes(const QString& path) {
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) RaiseCannotOpen(path, QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        RaiseCannotOpen(path, file.errorString());
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        RaiseCannotOpen(path, QStringLiteral("It is not a regular file"));
    return file.readAll();
}

QDomDocument ParseSettingsFile(const QString& path) {
    const QByteArray bytes = ReadSettingsBytes(path);
    if (NestedTooDeeply(bytes))
        RaiseSettingsError(QStringLiteral("The settings file \"%1\" is nested deeper than %2 "
                                          "elements")
                               .arg(path)
                               .arg(MaxElementDepth));
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(bytes, false, &error, &line, &column))
        RaiseSettingsError(QStringLiteral("The settings file \"%1\" is not well-formed: %2 "
                                          "(line %3, column %4)")
                               .arg(path, error)
                               .arg(line)
                               .arg(column));
    DeclareUtf8(document);
    return document;
}

QDomDocument Copy(const QDomDocument& document) {
    return document.cloneNode(true).toDocument();
}

// Where the file belongs is made when missing. Failures raise EFCreateError
// naming the file and the system's reason.
void MakeSettingsFile(const QString& path, const QString& executablePath) {
    const std::filesystem::path folder =
        std::filesystem::path(QFile::encodeName(path).toStdString()).parent_path();
    std::error_code error;
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error)
        throw EFCreateError(Octets(QStringLiteral("Cannot create file \"%1\". %2")
                                       .arg(path, QString::fromLocal8Bit(error.message()))));
    CreateSettingsFile(path, executablePath);
}

// Programs installed under these keep no file beside themselves, even where
// the folder would take one (root may write /usr/bin).
bool IsInstalled(const QString& executablePath) {
    for (const char* prefix : {"/usr/", "/bin/", "/sbin/"})
        if (executablePath.startsWith(QLatin1String(prefix))) return true;
    return false;
}

QString ConfigHome() {
    const auto absolute = [](const char* name) {
        const char* value = std::getenv(name);
        return value && value[0] == '/' ? QFile::decodeName(value) : QString();
    };
    if (const QString home = absolute("XDG_CONFIG_HOME"); !home.isEmpty()) return home;
    QString home = absolute("HOME");
    if (home.isEmpty())
        if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir)
            home = QFile::decodeName(user->pw_dir);
    return home + QStringLiteral("/.config");
}

bool FolderTakesFiles(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    return ::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

void TSettingsDocument::Activate(const QString& path) {
    if (FActive && FPath == path) return;
    FActive = false;
    FPath = path;
    FDocument.clear();
    FDocument = ParseSettingsFile(path);
    FRead = Copy(FDocument);
    FActive = true;
}

void TSettingsDocument::Refresh() {
    try {
        FDocument = ParseSettingsFile(FPath);
    } catch (const Exception&) {
        // Gone or unreadable since the load: what was read stands in for it.
    }
}

void TSettingsDocument::Remember(const QDomDocument& sections, bool written) {
    FBaseline = Copy(sections);
    if (written) FRead = Copy(FDocument);
}

void TSettingsDocument::Write() const {
    WriteWholeFile(QFile::encodeName(FPath).toStdString(), FDocument.toByteArray(-1).toStdString(),
                   TFileAccess::OwnerOnly);
}

void PlaceWindowFrame(QWidget* window, const QRect& outerFrame) {
    const TOuterFrame frame{outerFrame.x(), outerFrame.y(), outerFrame.width(),
                            outerFrame.height()};
    PlaceOuterFrame(window, frame);
    WhenFramed(*window, [window, frame] {
        if (IsNormalState(window->windowState())) PlaceOuterFrame(window, frame);
    });
}

QString SettingsFilePath(const QString& executablePath) {
    const qsizetype dot = executablePath.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = executablePath.lastIndexOf(QLatin1Char('/'));
    const bool hasExtension = dot >= 0 && dot > slash;
    return (hasExtension ? executablePath.left(dot) : executablePath) + QStringLiteral(".XML");
}

QString SettingsFileLocation(const QString& executablePath) {
    if (!IsInstalled(executablePath)) {
        const QString beside = SettingsFilePath(executablePath);
        struct stat status {};
        if (::lstat(QFile::encodeName(beside).constData(), &status) == 0) return beside;
        if (FolderTakesFiles(QFileInfo(beside).path())) return beside;
    }
    return ConfigHome() + QStringLiteral("/tolvane/tolvane.XML");
}

void LoadSettings(TSettingsDocument& document, QWidget* form, QHeaderView* columns,
                  const QString& executablePath, QComboBox* versionBox) {
    try {
        const QString path = SettingsFileLocation(executablePath);
        if (!QFileInfo::exists(path)) MakeSettingsFile(path, executablePath);
        if (!QFileInfo::exists(path)) return;
        document.Activate(path);
        QDomDocument& dom = document.Document();
        const QDomElement root = Root(dom);
        if (const QDomElement settings = root.firstChildElement(SettingsName); !settings.isNull()) {
            if (versionBox) LoadVersion(versionBox, settings);
            // A bad placement value ends the placement only: the histories
            // must still arrive, or the next close would write the empty
            // boxes over them.
            try {
                LoadPlacement(form, columns, settings);
            } catch (const Exception&) {
            }
        }
        if (const QDomElement values = root.firstChildElement(ValuesName); !values.isNull())
            LoadHistories(form, values);
        document.SetWatchLists(
            ReadWatchLists(root.firstChildElement(QLatin1String(WatchListsName))));
        document.SetMibSettings(ReadMibSettings(root));
        document.SetUsmHosts(ReadUsmHosts(root.firstChildElement(QLatin1String(UsmHostsName))));
        if (const auto place = ReadWatchPlace(root.firstChildElement(WatchWindowName)))
            document.SetWatchPlace(*place);
        document.TablePlaces() =
            ReadTablePlaces(root.firstChildElement(QLatin1String(TablePlacesName)));
        const QDomElement queryOptions = root.firstChildElement(QLatin1String(QueryOptionsName));
        document.SetQueryOptions(ReadQueryOptions(queryOptions), !queryOptions.isNull());
    } catch (const std::exception&) {
        // A settings file that cannot be used leaves the window as it is.
    }
    // What the window changes from here on is its own; the rest of the file
    // may meanwhile be another window's.
    if (document.IsActive())
        document.Remember(
            MergeBaseline(FormSections(form, columns, versionBox, document), document), false);
}

void SaveSettings(TSettingsDocument& document, QWidget* form, QHeaderView* columns,
                  const QString& executablePath, QComboBox* versionBox) {
    const QString path = SettingsFileLocation(executablePath);
    // A file the load could not make is made now, or the close says why.
    if (!QFileInfo::exists(path)) MakeSettingsFile(path, executablePath);
    const QDomDocument ours = FormSections(form, columns, versionBox, document);
    std::optional<Exception> stepFailure;
    try {
        UpdateDocument(document, path, ours);
    } catch (const Exception& failure) {
        stepFailure = failure;
    }
    // The document is written in whatever state the steps left it; one that
    // could not be read is not written, so the file stays as it was.
    const bool readable = document.IsActive() && document.Path() == path;
    if (!stepFailure) {
        if (readable) {
            document.Write();
            document.Remember(MergeBaseline(ours, document), true);
        }
        return;
    }
    try {
        if (readable) document.Write();
    } catch (const Exception&) {
        // The step's failure is the one that tells what went wrong.
    }
    throw *stepFailure;
}
