# add_gauge_module(NAME <file name without .gau> SOURCES ... RESOURCES ...)
#
# A gauge module is a 32-bit DLL named NAME.gau with no run-time library:
# its own entry routine, the frame's code and the gauge's records, exporting
# ImportTable and Linkage only, loadable from Windows 95 on.

# Compiler settings every module's code shares: instructions of the original
# Pentium and its x87 unit only (no MMX, SSE, cmov or fcomi), so that the
# modules run on every x86 processor with a floating-point unit. Rounding
# arithmetic goes through frame/double_arithmetic.h, which makes it IEEE
# double whatever state the host leaves the x87 unit in.
add_library(gauge_module_options INTERFACE)
target_include_directories(gauge_module_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(gauge_module_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:
    -O2 -march=pentium -mfpmath=387 -mno-mmx -mno-sse -ffreestanding -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
    -fno-tree-loop-distribute-patterns -fno-ident
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=
    -Wall -Wextra -Werror -Wno-missing-field-initializers>)
target_link_options(gauge_module_options INTERFACE
  -nostdlib -s
  -Wl,--entry,_ModuleEntry@12
  -Wl,--no-insert-timestamp
  -Wl,--major-os-version,4 -Wl,--minor-os-version,0
  -Wl,--major-subsystem-version,4 -Wl,--minor-subsystem-version,0
  -Wl,--dynamicbase -Wl,--subsystem,windows)
# No libgcc: a helper it would bring in (64-bit division, say) fails the link
# instead of slipping instructions past the processor the modules target.

function(add_gauge_module)
  cmake_parse_arguments(GM "" "NAME;RESOURCES" "SOURCES" ${ARGN})
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${GM_NAME}.def)
  file(WRITE ${def}.in
    "LIBRARY \"${GM_NAME}.gau\"\nEXPORTS\n  ImportTable @1 DATA\n  Linkage @2 DATA\n")
  configure_file(${def}.in ${def} COPYONLY)
  add_library(${GM_NAME} MODULE ${GM_SOURCES} ${GM_RESOURCES} $<TARGET_OBJECTS:gauge_frame> ${def})
  target_link_libraries(${GM_NAME} PRIVATE gauge_module_options)
  set_target_properties(${GM_NAME} PROPERTIES
    PREFIX "" SUFFIX ".gau"
    LIBRARY_OUTPUT_DIRECTORY ${GAUGE_OUTPUT_DIR})
  target_include_directories(${GM_NAME} PRIVATE ${PICTURE_DIR})
  # The resource compiler's includes are not scanned: the pictures, the
  # version header a release setting rewrites and the shared version
  # script are named here, so that a change of any of them rebuilds the
  # module.
  # (The test fixtures have no version header or identifiers of their own.)
  get_filename_component(resource_dir ${GM_RESOURCES} DIRECTORY)
  set(resource_includes ${PICTURE_FILES} ${CMAKE_SOURCE_DIR}/frame/version.rc)
  foreach(include ${CMAKE_CURRENT_BINARY_DIR}/${GM_NAME}_version.h
                  ${CMAKE_CURRENT_SOURCE_DIR}/${resource_dir}/resource_ids.h)
    if(EXISTS ${include})
      list(APPEND resource_includes ${include})
    endif()
  endforeach()
  set_property(SOURCE ${GM_RESOURCES} APPEND PROPERTY OBJECT_DEPENDS ${resource_includes})
  add_dependencies(${GM_NAME} gauge_pictures)
endfunction()
