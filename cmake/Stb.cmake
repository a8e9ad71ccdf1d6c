# The stb headers from libstb-dev, used unchanged: one interface target for
# every program that includes them, each as <stb_NAME.h>.
if(NOT TARGET stb)
  add_library(stb INTERFACE)
  target_include_directories(stb SYSTEM INTERFACE /usr/include/stb)
endif()
