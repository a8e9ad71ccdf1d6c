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

# The eleven bitmaps, drawn anew at every build from the drawing code.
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
