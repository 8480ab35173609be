// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Export and Copy: the result list in, the whole output out.
//
// The list is the column captions (MIB, Name, OID, Type, Value on the main
// window) and the rows, each a caption (the first column) and its sub-texts.
// Every text is an octet string; every line of every output ends with CR LF
// and nothing is written before the first line (no byte-order mark).
//
// The Build* functions are pure; the Write* functions write the same bytes,
// handing them to the file in large pieces as they are made, and the file
// appears whole or not at all (see FileWrite.h): a failure raises
// EFCreateError "Cannot create file \"%s\". %s" and leaves any previous file
// as it was.
//
// The window's export handler only runs its save dialog and calls
// ExportRowsToFile with the chosen name; its copy handler puts
// CopyRowsText on the clipboard.

#include "core/ResultRow.h"

#include <string>
#include <vector>

using TColumnCaptions = std::vector<std::string>;

// The header line (captions joined by the delimiter, never quoted), then per
// row its caption (never quoted), the delimiter and JoinDelimited of its
// sub-texts. A row writes the sub-texts it has, however many.
std::string BuildDelimitedText(const TColumnCaptions& captions, const TResultRows& rows,
                               char delimiter);

// The HTML page: a table with one header cell per caption and, when there are
// rows and columns, one line per cell text. Only "&", "<" and ">" are
// replaced. The page declares the charset UTF-8, the encoding of the
// program's texts. Every row has one cell per column: one with fewer than
// (columns - 1) sub-texts gets empty cells for those it lacks.
std::string BuildHtmlPage(const TColumnCaptions& captions, const TResultRows& rows);

// The XML form, UTF-8 with its declaration:
//   <Rows>
//   <Columns><Column>MIB</Column>...</Columns>
//   <Row><Cell column="MIB">...</Cell><Cell column="Name">...</Cell>...</Row>
//   </Rows>
// one element per line. Cell texts escape "&", "<", ">", '"' and every
// control character XML allows (TAB, LF, CR) as references, so a parser gives
// back the exact text. A text that XML 1.0 cannot hold at all (other control
// characters, NUL, bytes that are not UTF-8) is written as the hexadecimal of
// its octets with the attribute encoding="hex" on its element; a caption of
// that kind goes into the column attribute as hexadecimal with
// columnEncoding="hex" beside it. Sub-texts beyond the captions get no column
// attribute.
std::string BuildXmlDocument(const TColumnCaptions& captions, const TResultRows& rows);

void WriteDelimitedFile(const TColumnCaptions& captions, const TResultRows& rows,
                        const std::string& fileName, char delimiter);
void WriteHtmlFile(const TColumnCaptions& captions, const TResultRows& rows,
                   const std::string& fileName);
void WriteXmlFile(const TColumnCaptions& captions, const TResultRows& rows,
                  const std::string& fileName);

// The extension of a file name: from its last "." to the end, or empty when
// there is no "." after the last "/".
std::string FileExtension(const std::string& fileName);

// Writes the rows in the form the file name's extension asks for: ".TXT"
// tab-delimited, ".CSV" comma-delimited, ".HTM" the HTML page, ".XML" the XML
// form, compared after upper-casing a to z. Any other extension raises the
// silent EAbort("Invalid file extension selected.") and writes nothing.
void ExportRowsToFile(const TColumnCaptions& captions, const TResultRows& rows,
                      const std::string& fileName);
// The extensions ExportRowsToFile writes, lower case, in the order the save
// dialog offers them: ".csv", ".txt", ".htm", ".xml".
std::vector<std::string> ExportExtensions();
// The save dialog's entry for each of them, in the same order:
// "Comma Separated (*.csv)", "Text (Tab Delimited)(*.txt)", ...
std::vector<std::string> ExportCaptions();

// The clipboard text of Copy: one line per selected row, in list order, its
// caption, a comma and JoinDelimited of its sub-texts with comma. selected[i]
// tells whether row i is selected (missing entries are not). As the list
// walk always has, it stops once as many rows were copied as are selected,
// and so after the first row when nothing is: the text is then empty.
std::string CopyRowsText(const TResultRows& rows, const std::vector<bool>& selected);
