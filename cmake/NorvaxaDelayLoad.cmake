# Delay-loaded system libraries.
#
#   norvaxa_delay_load(<target> <library>...)
#
# A library such as comctl32 costs its load and start-up (comctl32 registers
# all its window classes) in every process that imports it, even in one that
# never calls it: the program's second start only hands its command line to
# the running manager. A delay import binds the library at the first call of
# one of its functions instead.
#
# For each <library>, a delay-import library of the same name
# (lib<library>.a) is made at configure time from the toolchain's import
# library, with every function that one names, into a folder of the target's
# own that goes first in its library search path. Each -l<library> of the
# target's link, those its layers bring in included, then finds the
# delay-import library; its other libraries and other targets (the test
# programs) keep the ordinary import. The loader's helper (__delayLoadHelper2) comes with mingw-w64's
# runtime. A library that cannot be loaded at its first call raises a
# structured exception there, as a missing import would fail the start:
# only Windows' own libraries belong here. Variables (data exports) cannot be
# delay-imported; a program that used one would fail to link, not load early.
function(norvaxa_delay_load target)
  set(folder ${CMAKE_BINARY_DIR}/delayload/${target})
  file(MAKE_DIRECTORY ${folder})
  foreach(library IN LISTS ARGN)
    set(output ${folder}/lib${library}.a)
    find_library(NORVAXA_IMPORT_${library} NAMES lib${library}.a ${library} REQUIRED NO_CACHE)
    set(import ${NORVAXA_IMPORT_${library}})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${import})
    if(NOT EXISTS ${output} OR ${import} IS_NEWER_THAN ${output}
       OR ${CMAKE_CURRENT_FUNCTION_LIST_FILE} IS_NEWER_THAN ${output})
      execute_process(COMMAND ${NORVAXA_DLLTOOL} --identify ${import}
                      OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      # Functions have a code thunk (T) beside their import pointer; variables only the pointer.
      execute_process(COMMAND ${CMAKE_NM} -g --defined-only ${import}
                      OUTPUT_VARIABLE symbols ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
      string(REGEX MATCHALL "[0-9a-fA-F]+ T [^\n]+" functions "${symbols}")
      list(TRANSFORM functions REPLACE "^[0-9a-fA-F]+ T " "")
      list(REMOVE_DUPLICATES functions)
      list(JOIN functions "\n" exports)
      file(WRITE ${folder}/${library}.def "LIBRARY ${dll}\nEXPORTS\n${exports}\n")
      execute_process(COMMAND ${NORVAXA_DLLTOOL} --input-def ${folder}/${library}.def --dllname ${dll}
                              --output-delaylib ${output}
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${output})
  endforeach()
  target_link_directories(${target} BEFORE PRIVATE ${folder})
endfunction()
