# The window layer draws text with FreeType, in the dialog font built into the
# plug-in (Debian's fonts-liberation2).
find_package(Freetype REQUIRED)
target_link_libraries(pr_platform PUBLIC Freetype::Freetype)
find_file(PANOREL_DIALOG_FONT_FILE LiberationSans-Regular.ttf
          PATHS /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation
          NO_DEFAULT_PATH REQUIRED)
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/window/font_data.cpp PROPERTIES
  COMPILE_DEFINITIONS "PANOREL_DIALOG_FONT=\"${PANOREL_DIALOG_FONT_FILE}\""
  OBJECT_DEPENDS ${PANOREL_DIALOG_FONT_FILE})
