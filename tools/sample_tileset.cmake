# The generator of the sample project's tileset picture: built with the editor, never run by the build.
add_executable(make_sample_tileset ${CMAKE_CURRENT_LIST_DIR}/make_sample_tileset.cpp)
set_target_properties(make_sample_tileset PROPERTIES AUTOMOC OFF)
target_link_libraries(make_sample_tileset PRIVATE PkgConfig::SPNG)
