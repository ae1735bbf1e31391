# The screenshot tour: the editor driven through the four pages on the sample project.
add_executable(screenshot_tour ${PROJECT_SOURCE_DIR}/tools/screenshot_tour.cpp)
target_link_libraries(screenshot_tour PRIVATE kestrom_editor Qt6::Test)
