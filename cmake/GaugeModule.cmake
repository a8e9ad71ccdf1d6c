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

# The files a resource script reads: every file it includes with
# #include "..." (followed into those files too), found beside the script,
# from the source tree's top or among the generated headers of
# `generated_dir`. windres writes no dependency list, so these become the
# script's OBJECT_DEPENDS (with the pictures): an edit to frame/version.rc,
# a resource_ids.h or a generated NAME_version.h rebuilds the module.
function(resource_script_inputs script generated_dir out)
  set(found "")
  set(pending ${script})
  while(pending)
    list(POP_FRONT pending file)
    get_filename_component(dir ${file} DIRECTORY)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      foreach(base ${dir} ${CMAKE_SOURCE_DIR} ${generated_dir})
        if(EXISTS ${base}/${name})
          get_filename_component(path ${base}/${name} ABSOLUTE)
          if(NOT path IN_LIST found)
            list(APPEND found ${path})
            list(APPEND pending ${path})
          endif()
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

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
  set_property(SOURCE ${GM_RESOURCES} APPEND PROPERTY OBJECT_DEPENDS ${PICTURE_FILES})
  foreach(script ${GM_RESOURCES})
    get_filename_component(script ${script} ABSOLUTE)
    resource_script_inputs(${script} ${CMAKE_CURRENT_BINARY_DIR} inputs)
    set_property(SOURCE ${script} APPEND PROPERTY OBJECT_DEPENDS ${inputs})
    # A script or header that comes to include another file is read again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script} ${inputs})
  endforeach()
  add_dependencies(${GM_NAME} gauge_pictures)
endfunction()
