# SPDX-License-Identifier: GPL-3.0-or-later
# The main window: its controls and commands driven through keys, menus and
# buttons against a scripted agent, and end to end against snmpd. Every Get
# goes to port 161, so these run in a private network namespace of their own.
find_package(Qt6 REQUIRED COMPONENTS Test)
tolvane_test(NAME test_oid_order SOURCES OidOrderTest.cpp LIBS tolvane_window)
tolvane_test(NAME test_window SOURCES WindowTest.cpp WindowTestSupport.cpp
  LIBS tolvane_window Qt6::Test QT NETNS SUPPORT)
tolvane_test(NAME test_window_e2e SOURCES WindowE2eTest.cpp WindowTestSupport.cpp
  LIBS tolvane_window Qt6::Test QT NETNS SUPPORT)
tolvane_test(NAME test_query_driver SOURCES QueryDriverTest.cpp
  LIBS tolvane_query NETNS SUPPORT)
tolvane_test(NAME test_window_placement SOURCES WindowPlacementTest.cpp WindowTestSupport.cpp
  LIBS tolvane_window Qt6::Test Qt6::Xml QT NETNS SUPPORT)
tolvane_test(NAME test_window_desktop SOURCES WindowDesktopTest.cpp WindowTestSupport.cpp
  LIBS tolvane_window Qt6::Test QT NETNS SUPPORT)
