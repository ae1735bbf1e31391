# The editor's windows, driven with synthetic events on the offscreen platform
# with a screen of a fixed size.
add_executable(editor_tests
  editor_fixture.cpp
  editor_test_main.cpp
  error_report_test.cpp
  main_window_test.cpp
  tileset_import_window_test.cpp
  palette_field_view_test.cpp
  markup_view_test.cpp
  end_to_end_test.cpp
)
target_link_libraries(editor_tests PRIVATE kestrom_editor Qt6::Test GTest::gtest)
target_compile_definitions(editor_tests PRIVATE KESTROM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

set(_screen_1024 "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/screen-1024x768.json")
set(_screen_1280 "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/screen-1280x1024.json")
gtest_discover_tests(editor_tests
  PROPERTIES ENVIRONMENT "${_screen_1024}"
  DISCOVERY_TIMEOUT 60)
# The layout once more on a larger screen.
add_test(NAME MainWindowLayout.On1280x1024 COMMAND editor_tests --gtest_filter=MainWindowLayout.*)
set_tests_properties(MainWindowLayout.On1280x1024 PROPERTIES ENVIRONMENT "${_screen_1280}")
