# imageio tests: PNG reading, BMP writing and the import core; Qt's own BMP reader checks the bitmaps.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SPNG_FOR_TESTS REQUIRED IMPORTED_TARGET spng)
find_package(ZLIB REQUIRED)
include(GoogleTest)

add_executable(imageio_tests
  imageio_test_support.cpp
  png_reader_test.cpp
  bmp_file_test.cpp
  imageio_import_test.cpp
)
target_compile_definitions(imageio_tests PRIVATE KESTROM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(imageio_tests PRIVATE
  kestrom_imageio
  PkgConfig::SPNG_FOR_TESTS
  ZLIB::ZLIB
  Qt6::Gui
  GTest::gtest_main
)
gtest_discover_tests(imageio_tests)
