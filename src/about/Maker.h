// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything that names the program's maker, in one place. There is no real
// maker's server: the host is a reserved example name that resolves nowhere
// we could reach by accident.

inline constexpr char ProductNameText[] = "Tolvane";
inline constexpr char MakerHost[] = "www.example.com";
// Where the version check looks for the published version: scheme and host.
inline constexpr char MakerServerUrl[] = "http://www.example.com";
inline constexpr char VersionFilePath[] = "/products/versions/Tolvane.txt";
inline constexpr char MakerWebSiteAddress[] = "http://www.example.com/";
// The caption of the web-site command (acQuenmark): the web site's name.
inline constexpr char QuenmarkCaption[] = "www.example.com";
// The notice label's format; %s becomes the current year.
inline constexpr char MakerNoticeFormat[] = "Copyright \u00A9 %s Tolvane developers";
inline constexpr char MakerContactAddress[] = "tolvane@example.com";
