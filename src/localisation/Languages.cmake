# Joins the per-language files languages/NN-Name.lng, in file-name order, into the one language
# file that the program embeds as its RCDATA resource "LANGUAGES".
#
# Included from a project: defines NORVAXA_LANGUAGES_FILE (the joined file in the build tree),
# NORVAXA_LANGUAGES_INDEX (the index of its sections),
# NORVAXA_LANGUAGES_DIR, NORVAXA_LANGUAGE_SOURCES and the target norvaxa_languages, and rebuilds
# the joined file whenever a language file changes (a new or removed file re-runs the configure
# step through CONFIGURE_DEPENDS).
#
# Run as a script (cmake -DLANGUAGES_DIR=... -DOUTPUT=... -P Languages.cmake) it does the joining.

if(CMAKE_SCRIPT_MODE_FILE)
    if(NOT LANGUAGES_DIR OR NOT OUTPUT)
        message(FATAL_ERROR "Languages.cmake needs -DLANGUAGES_DIR=<folder> and -DOUTPUT=<file>")
    endif()
    file(GLOB sources "${LANGUAGES_DIR}/*.lng")
    list(SORT sources)
    if(NOT sources)
        message(FATAL_ERROR "No language files in ${LANGUAGES_DIR}")
    endif()
    # Written beside the output and renamed at the end, so an interrupted run never leaves a
    # half-joined file that looks up to date.
    set(partial "${OUTPUT}.partial")
    file(WRITE "${partial}" "")
    foreach(source IN LISTS sources)
        # A byte-order mark inside the joined file would hide the section header after it.
        file(READ "${source}" head LIMIT 3 HEX)
        if(head STREQUAL "efbbbf")
            file(READ "${source}" content OFFSET 3)
        else()
            file(READ "${source}" content)
        endif()
        # Every file must end its last line, or it would run into the next file's header.
        string(LENGTH "${content}" length)
        if(length GREATER 0)
            math(EXPR last "${length} - 1")
            string(SUBSTRING "${content}" ${last} 1 tail)
            if(NOT tail STREQUAL "\n" AND NOT tail STREQUAL "\r")
                string(APPEND content "\n")
            endif()
        endif()
        file(APPEND "${partial}" "${content}")
    endforeach()
    file(RENAME "${partial}" "${OUTPUT}")
    return()
endif()

set(NORVAXA_LANGUAGES_DIR "${CMAKE_CURRENT_LIST_DIR}/languages")
set(NORVAXA_LANGUAGES_FILE "${CMAKE_BINARY_DIR}/Languages.txt")
file(GLOB NORVAXA_LANGUAGE_SOURCES CONFIGURE_DEPENDS "${NORVAXA_LANGUAGES_DIR}/*.lng")
list(SORT NORVAXA_LANGUAGE_SOURCES)

add_custom_command(
    OUTPUT "${NORVAXA_LANGUAGES_FILE}"
    COMMAND "${CMAKE_COMMAND}" "-DLANGUAGES_DIR=${NORVAXA_LANGUAGES_DIR}" "-DOUTPUT=${NORVAXA_LANGUAGES_FILE}"
            -P "${CMAKE_CURRENT_LIST_FILE}"
    DEPENDS ${NORVAXA_LANGUAGE_SOURCES} "${CMAKE_CURRENT_LIST_FILE}"
    COMMENT "Joining the language files"
    VERBATIM)
# The index of its sections (LanguageIndex.py), embedded beside it as "LANGUAGEINDEX".
set(NORVAXA_LANGUAGES_INDEX "${CMAKE_BINARY_DIR}/Languages.idx")
find_program(NORVAXA_PYTHON NAMES python3 REQUIRED)
add_custom_command(
    OUTPUT "${NORVAXA_LANGUAGES_INDEX}"
    COMMAND "${NORVAXA_PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/LanguageIndex.py" "${NORVAXA_LANGUAGES_FILE}"
            "${NORVAXA_LANGUAGES_INDEX}"
    DEPENDS "${NORVAXA_LANGUAGES_FILE}" "${CMAKE_CURRENT_LIST_DIR}/LanguageIndex.py"
    COMMENT "Indexing the language file"
    VERBATIM)
add_custom_target(norvaxa_languages DEPENDS "${NORVAXA_LANGUAGES_FILE}" "${NORVAXA_LANGUAGES_INDEX}")
