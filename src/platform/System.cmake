# The Qt-free system facts of the About report, the embedded version note and
# the desktop seam (dialogs, browser).

add_library(tolvane_sysfacts STATIC ${CMAKE_CURRENT_LIST_DIR}/SystemFacts.cpp)
target_link_libraries(tolvane_sysfacts PUBLIC tolvane_core)

# Linked as an object file into every executable that must carry the version
# (tolvane, and the tests that read it back). The numbers come from the
# top-level project(VERSION ...) and nowhere else.
add_library(tolvane_version_note OBJECT ${CMAKE_CURRENT_LIST_DIR}/VersionNote.cpp)
target_include_directories(tolvane_version_note PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(tolvane_version_note PRIVATE
  TOLVANE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  TOLVANE_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  TOLVANE_VERSION_RELEASE=${PROJECT_VERSION_PATCH}
  TOLVANE_VERSION_BUILD=${PROJECT_VERSION_TWEAK})

add_library(tolvane_desktop STATIC ${CMAKE_CURRENT_LIST_DIR}/Desktop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowFrame.cpp)
target_link_libraries(tolvane_desktop PUBLIC Qt6::Widgets Qt6::Gui)
target_include_directories(tolvane_desktop PUBLIC ${CMAKE_SOURCE_DIR}/src)
