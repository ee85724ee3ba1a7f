# The program's layers, one static library each, linked in the direction of
# the layers (base <- engine <- model; base <- localisation; base <- ui; ...).
#
# How an upward include fails to build: a layer never sees src/ as a whole.
# Each layer gets an include root of its own under the build tree,
# layers/<name>/, holding symbolic links to just its own source folders, and
# publishes that root to the layers that link it. A file therefore finds
# "base/Text.h" or "engine/Common.h" only when its layer is, or uses, base or
# engine; an include of a higher layer finds no file. (Includes with "../"
# step around this and are not used.)
#
#   norvaxa_add_layer(<name> SOURCES <files...> [USES <layers...>]
#                     [FOLDERS <folders...>] [LIBS <libraries...>])
#
# makes the library norvaxa_<name> from SOURCES (relative to the calling
# folder), reachable as "<folder>/..." for each of FOLDERS (default: <name>),
# linked to norvaxa_<used> for each of USES and to LIBS.
function(norvaxa_add_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;USES;FOLDERS;LIBS" ${ARGN})
  if(NOT ARG_FOLDERS)
    set(ARG_FOLDERS ${name})
  endif()
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARG_FOLDERS)
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  add_library(norvaxa_${name} STATIC ${ARG_SOURCES})
  target_include_directories(norvaxa_${name} PUBLIC ${root})
  foreach(used IN LISTS ARG_USES)
    target_link_libraries(norvaxa_${name} PUBLIC norvaxa_${used})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(norvaxa_${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()
