# The editor's windows: the main window, the settings window and the open dialog.
add_library(kestrom_editor STATIC
  Unit1.cpp
  Unit2.cpp
  open_dialog.cpp
)
target_link_libraries(kestrom_editor PUBLIC kestrom_widgets kestrom_imageio kestrom_codegen kestrom_model Qt6::Widgets)
