# The widget and canvas layer: the controls the windows are built from, and the error report.
add_library(kestrom_widgets STATIC
  bit_btn.cpp
  canvas.cpp
  draw_grid.cpp
  error_report.cpp
  image.cpp
  number_box.cpp
  page_control.cpp
  speed_button.cpp
)
target_link_libraries(kestrom_widgets PUBLIC kestrom_model Qt6::Widgets)
