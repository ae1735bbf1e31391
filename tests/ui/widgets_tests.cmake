# The widget and canvas layer, on the offscreen platform.
add_executable(widgets_tests
  canvas_test.cpp
  controls_test.cpp
  draw_grid_test.cpp
  editor_test_main.cpp
)
target_link_libraries(widgets_tests PRIVATE kestrom_widgets Qt6::Test GTest::gtest)
gtest_discover_tests(widgets_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/screen-1024x768.json"
  DISCOVERY_TIMEOUT 60)
