# imageio: PNG reading, BMP writing and the tileset import core, without Qt.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
find_package(ZLIB REQUIRED)

add_library(kestrom_imageio STATIC
  file_errors.cpp
  png_reader.cpp
  bmp_file.cpp
  tileset_import.cpp
)
# No Qt in this library, so nothing for moc to do.
set_target_properties(kestrom_imageio PROPERTIES AUTOMOC OFF)
target_link_libraries(kestrom_imageio
  PUBLIC kestrom_model
  PRIVATE PkgConfig::SPNG ZLIB::ZLIB
)

include(${PROJECT_SOURCE_DIR}/tools/sample_tileset.cmake)
