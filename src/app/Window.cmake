# SPDX-License-Identifier: GPL-3.0-or-later
# The main window and its parts, as a library the tests link, and the
# executable tolvane: the library plus main().

add_library(tolvane_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandInputGuard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FindBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HistoryComboBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultCellDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1Desktop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VersionBox.cpp
  ${CMAKE_SOURCE_DIR}/resources/tolvane.qrc)
target_link_libraries(tolvane_window PUBLIC
  tolvane_query tolvane_rows tolvane_settings tolvane_about tolvane_io tolvane_snmp tolvane_mib
  tolvane_core Qt6::Widgets)
target_include_directories(tolvane_window PUBLIC ${CMAKE_SOURCE_DIR}/src)

add_executable(tolvane ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(tolvane PRIVATE tolvane_window tolvane_version_note)
install(TARGETS tolvane RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/resources/tolvane.desktop DESTINATION share/applications)
foreach(size 16 32 48 64 128)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/tolvane-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tolvane.png)
endforeach()
