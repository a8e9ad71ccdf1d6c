# Tools that run during the build are built with the build machine's own
# compiler in a sub-build of their own, so no emulator runs in the build.
include(ExternalProject)

set(NATIVE_TOOLS_DIR ${CMAKE_BINARY_DIR}/native)
set(PICTURE_GENERATOR ${NATIVE_TOOLS_DIR}/picture_generator/picture_generator)

ExternalProject_Add(native_picture_generator
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/picture_generator
  BINARY_DIR ${NATIVE_TOOLS_DIR}/picture_generator
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${PICTURE_GENERATOR})

# The eleven bitmaps of the modules, drawn anew at every build from the
# drawing code.
set(PICTURE_DIR ${CMAKE_BINARY_DIR}/pictures)
set(PICTURE_FILES
  ${PICTURE_DIR}/vario10/1000.bmp ${PICTURE_DIR}/vario10/2000.bmp
  ${PICTURE_DIR}/altimeterkm/1000.bmp ${PICTURE_DIR}/altimeterkm/2000.bmp
  ${PICTURE_DIR}/altimeterkm/2003.bmp ${PICTURE_DIR}/altimeterkm/3000.bmp
  ${PICTURE_DIR}/altimeterkm/4000.bmp
  ${PICTURE_DIR}/airbrakelever/1000.bmp ${PICTURE_DIR}/airbrakelever/2000.bmp
  ${PICTURE_DIR}/airspeed160/1000.bmp ${PICTURE_DIR}/airspeed160/2000.bmp)
add_custom_command(
  OUTPUT ${PICTURE_FILES}
  COMMAND ${PICTURE_GENERATOR} ${PICTURE_DIR}
  DEPENDS native_picture_generator ${PICTURE_GENERATOR}
  COMMENT "Drawing the gauges' bitmaps")
add_custom_target(gauge_pictures DEPENDS ${PICTURE_FILES})

# The printed faces of the three transparent gauges, beside the modules, and
# the glider panel kit: a Panel folder to copy into an aircraft's folder.
set(PANEL_KIT_DIR ${CMAKE_BINARY_DIR}/panel/Panel)
set(FACE_FILES
  ${GAUGE_OUTPUT_DIR}/vario10_face.bmp ${GAUGE_OUTPUT_DIR}/airspeed160_face.bmp
  ${GAUGE_OUTPUT_DIR}/airbrakelever_face.bmp)
set(PANEL_KIT_FILES ${PANEL_KIT_DIR}/panel.cfg ${PANEL_KIT_DIR}/panel.bmp)
add_custom_command(
  OUTPUT ${FACE_FILES} ${PANEL_KIT_FILES}
  COMMAND ${PICTURE_GENERATOR} --faces ${GAUGE_OUTPUT_DIR} --panel ${PANEL_KIT_DIR}
  DEPENDS native_picture_generator ${PICTURE_GENERATOR}
  COMMENT "Drawing the printed faces and the panel kit")
add_custom_target(faces_and_panel_kit ALL DEPENDS ${FACE_FILES} ${PANEL_KIT_FILES})
